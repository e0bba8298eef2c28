#include "sources/outlook/outlookprobes.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <exception>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/settings/productregistry.h"
#include "core/text/versiontexts.h"
#include "platform/mapi/mapilog.h"
#include "platform/registry.h"
#include "scanning/scanlog.h"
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

// "\Software\Microsoft\Office\" + n + ".0\Outlook\" + rest.
std::string OutlookKey(int n, const std::string& rest) {
  return "\\Software\\Microsoft\\Office\\" + std::to_string(n) + ".0\\Outlook\\" + rest;
}

std::atomic<bool> g_profilesSupported{false};

std::mutex& ProcessSourceLock() {
  static std::mutex lock;
  return lock;
}
std::function<std::vector<std::string>()>& ProcessSource() {
  static std::function<std::vector<std::string>()> source;
  return source;
}

std::vector<std::string> ProcNames() {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string pid = entry.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string name;
    std::getline(std::ifstream(entry.path() / "comm"), name);
    if (!name.empty()) names.push_back(name);
  }
  return names;
}

// A value of an opened key; nothing when it is missing or of another type.
template <class Read>
bool ReadValue(platform::RegRoot root, const std::string& key, const std::string& name, Read read) {
  try {
    platform::TRegistry reg(platform::KEY_READ);
    reg.SetRootKey(root);
    if (!reg.OpenKeyReadOnly(key)) return false;
    read(reg, name);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

int GetOutlookMajorVersion() {
  platform::TRegistryReadBatch batch;
  for (int n = kNewestOutlook; n >= kOldestOutlook; --n)
    if (CurrentUserKeyExists(OutlookKey(n, "Setup"))) return n;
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

bool IsOutlookRunning() {
  std::function<std::vector<std::string>()> source;
  {
    std::lock_guard<std::mutex> guard(ProcessSourceLock());
    source = ProcessSource();
  }
  for (std::string name : source ? source() : ProcNames()) {
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if (name.find("outlook.exe") != std::string::npos) return true;
  }
  return false;
}

void SetProcessNameSource(std::function<std::vector<std::string>()> source) {
  std::lock_guard<std::mutex> guard(ProcessSourceLock());
  ProcessSource() = std::move(source);
}

bool ReadOutlookMailSupport() {
  const int n = GetOutlookMajorVersion();
  if (n == 0) return false;
  bool supported = true;
  const bool opened = ReadValue(platform::HKEY_LOCAL_MACHINE, OutlookKey(n, "Setup"), "MailSupport",
                                [&](platform::TRegistry& reg, const std::string& name) {
                                  if (reg.ValueExists(name)) supported = reg.ReadInteger(name) == 1;
                                });
  return opened && supported;
}

bool IsOutlookMailSupportOn() { return g_profilesSupported.load(); }

void SetProfilesSupported(bool supported) { g_profilesSupported = supported; }

bool IsWordMailEditor() {
  const int n = GetOutlookMajorVersion();
  if (n == 0) return false;
  bool word = false;
  ReadValue(platform::HKEY_CURRENT_USER, OutlookKey(n, "Options\\Mail"), "EditorPreference",
            [&](platform::TRegistry& reg, const std::string& name) {
              word = reg.ValueExists(name) ? (reg.ReadInteger(name) & 1) != 0 : n > 9;
            });
  return word;
}

std::string GetOutlookInstallRoot() {
  const int n = GetOutlookMajorVersion();
  if (n == 0) return kUnknown;
  const std::string path = ReadRegStringQuietly(platform::HKEY_LOCAL_MACHINE, OutlookKey(n, "InstallRoot"), "Path");
  return path.empty() ? kUnknown : path;
}

std::string GetOutlookExeVersion() {
  const std::string root = GetOutlookInstallRoot();
  if (root == kUnknown) return kUnknown;
  const std::string version = ProductVersionOf(root + "OUTLOOK.EXE");
  return version.empty() ? kUnknown : version;
}

std::string GetOutlookMailClientDll() {
  std::string dll;
  const bool read = ReadValue(platform::HKEY_LOCAL_MACHINE, "\\SOFTWARE\\Clients\\Mail\\Microsoft Outlook", "DLLPath",
                              [&](platform::TRegistry& reg, const std::string& name) {
                                if (!reg.ValueExists(name)) throw std::runtime_error("missing");
                                dll = reg.ReadString(name);
                              });
  if (!read) return kUnknown;
  const std::string actual = GetOutlookMapiDllPath();
  if (actual != kUnknown) {
    const std::string file = actual.substr(actual.rfind('\\') + 1);
    if (file != dll) dll += " (actual: " + file + ")";
  }
  return dll;
}

bool HasOmiAccounts() {
  bool any = false;
  ReadValue(platform::HKEY_CURRENT_USER, "\\Software\\Microsoft\\Office\\Outlook\\OMI Account Manager\\Accounts", "",
            [&](platform::TRegistry& reg, const std::string&) { any = reg.HasSubKeys(); });
  return any;
}

int GetOutlookSaveLocation() {
  const int n = GetOutlookMajorVersion();
  int location = 16;
  if (n == 0) return location;
  ReadValue(platform::HKEY_CURRENT_USER, OutlookKey(n, "Options\\General"), "SAVE_LOC",
            [&](platform::TRegistry& reg, const std::string& name) {
              if (reg.ValueExists(name)) location = reg.ReadInteger(name);
            });
  return location;
}

void InstallOutlookProbes() {
  platform::mapi::SetMapiLogSink([](const std::string& line) { LogEmailScan(line, 1); });
  SetProfilesSupported(ReadOutlookMailSupport());
  SetOutlookInstalledProbe(IsOutlookInstalled);
  TSetupClientLink link = SetupClientLink();
  link.isOutlookInstalled = IsOutlookInstalled;
  SetSetupClientLink(std::move(link));
}

}  // namespace ondo
