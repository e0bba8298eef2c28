#include "sources/portal/toolbarversion.h"

#include <array>
#include <cctype>

#include "core/logs/usagelog.h"
#include "core/text/versiontexts.h"
#include "platform/registry.h"

namespace ondo {

namespace {

// The first four numbers of a version text ("6, 1, 2, 0" or "6.1.2.0");
// missing ones are 0.
std::array<long, 4> VersionNumbers(const std::string& text) {
  std::array<long, 4> numbers{};
  std::size_t index = 0;
  std::size_t at = 0;
  while (index < numbers.size() && at < text.size()) {
    while (at < text.size() && !std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
    long value = 0;
    bool any = false;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
      if (value < 100000000) value = value * 10 + (text[at] - '0');
      ++at;
      any = true;
    }
    if (any) numbers[index++] = value;
  }
  return numbers;
}

// A line that cannot be written is lost: the check goes on without it.
void InstallerLog(const std::string& line) {
  try {
    WriteLogLine(line, true, "installer.log", true, false);
  } catch (const std::exception&) {
  }
}

}  // namespace

bool ToolbarVersionAtLeast(const std::string& version, const std::string& required) {
  if (version == "Unknown") return true;
  return VersionNumbers(version) >= VersionNumbers(required);
}

bool CheckToolbarVersion() {
  std::string file;
  platform::TRegistry registry(platform::KEY_READ);
  registry.SetRootKey(platform::HKEY_CLASSES_ROOT);
  if (registry.OpenKeyReadOnly(std::string("\\CLSID\\") + kPortalToolbarClassId + "\\InprocServer32")) {
    file = registry.ReadString("");
  }
  std::string version = "0, 0, 0, 0";
  if (file.empty()) {
    InstallerLog("Tellan Toolbar not installed yet");
  } else {
    InstallerLog("Tellan Toolbar installed at " + file);
    version = ProductVersionOf(file);
    InstallerLog("Tellan Toolbar version " + version + " already installed");
  }
  return ToolbarVersionAtLeast(version, kRequiredToolbarVersion);
}

}  // namespace ondo
