#include "sources/outlook/outlookprobes.h"

#include <exception>
#include <string>
#include <utility>

#include "core/settings/productregistry.h"
#include "core/text/versiontexts.h"
#include "platform/registry.h"
#include "scanning/scannersetup.h"
#include "store/tabs/tabfacts.h"

namespace ondo {

namespace {

constexpr int kNewestOutlook = 11;
constexpr int kOldestOutlook = 7;
constexpr const char* kUnknown = "Unknown";

bool CurrentUserKeyExists(const std::string& key) {
  try {
    platform::TRegistry reg(platform::KEY_READ);
    reg.SetRootKey(platform::HKEY_CURRENT_USER);
    return reg.KeyExists(key);
  } catch (const std::exception&) {
    return false;
  }
}

// The leading number of a version text ("11.0.8169" gives 11); 0 for a
// text that does not start with digits followed by "." or its end.
int MajorOfVersionText(const std::string& version) {
  const std::string head = version.substr(0, version.find('.'));
  if (head.empty() || head.size() > 4 || head.find_first_not_of("0123456789") != std::string::npos) return 0;
  return std::stoi(head);
}

}  // namespace

int GetOutlookMajorVersion() {
  platform::TRegistryReadBatch batch;
  for (int n = kNewestOutlook; n >= kOldestOutlook; --n)
    if (CurrentUserKeyExists("\\Software\\Microsoft\\Office\\" + std::to_string(n) + ".0\\Outlook\\Setup")) return n;
  const int major = MajorOfVersionText(GetMapiDllVersion());
  return major >= kOldestOutlook && major <= kNewestOutlook ? major : 0;
}

bool IsOutlookInstalled() { return GetOutlookMajorVersion() != 0; }

std::string GetOutlookMapiDllPath() {
  const std::string path = ReadRegStringQuietly(platform::HKEY_LOCAL_MACHINE,
                                                "\\SOFTWARE\\Clients\\Mail\\Microsoft Outlook", "DLLPathEx");
  return path.empty() ? kUnknown : path;
}

std::string GetMapiDllVersion() {
  const std::string path = GetOutlookMapiDllPath();
  return path == kUnknown ? kUnknown : FileVersionOf(path);
}

void InstallOutlookProbes() {
  SetOutlookInstalledProbe(IsOutlookInstalled);
  TSetupClientLink link = SetupClientLink();
  link.isOutlookInstalled = IsOutlookInstalled;
  SetSetupClientLink(std::move(link));
}

}  // namespace ondo
