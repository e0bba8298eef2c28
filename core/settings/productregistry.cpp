#include "core/settings/productregistry.h"

#include <map>
#include <mutex>
#include <optional>

#include "core/text/asciitext.h"
#include "core/processstate.h"
#include "platform/eventlog.h"

namespace ondo {
namespace {

using platform::ERegistryException;
using platform::RegRoot;
using platform::TRegistry;
using platform::TRegDataType;

RegRoot RootOf(bool currentUser) {
  return currentUser ? platform::HKEY_CURRENT_USER : platform::HKEY_LOCAL_MACHINE;
}

// Values of the machine's product key whose write was refused, for this run.
struct KeptValues {
  std::mutex mutex;
  std::map<std::string, std::string, std::less<>> strings;
  std::map<std::string, int32_t, std::less<>> integers;
};

KeptValues& Kept() {
  static KeptValues kept;
  return kept;
}

// A kept value belongs to one machine root and one product key: a run that
// switches either (another base name, another installation) does not see it.
std::string KeptName(const std::string& name) {
  return platform::RegistryHivePath(platform::HKEY_LOCAL_MACHINE) + "\n" + ProductKeyPath() + "\n" +
         LowerCaseText(name);
}

// Opens the product key of `root` for reading; false when it is missing.
bool OpenForReading(TRegistry& reg, RegRoot root, const std::string& keyPath) {
  reg.SetRootKey(root);
  return reg.OpenKeyReadOnly(keyPath);
}

void OpenForWriting(TRegistry& reg, RegRoot root, const std::string& keyPath) {
  reg.SetRootKey(root);
  if (!reg.OpenKey(keyPath, true))
    throw ERegistryException(std::string("Failed to create key ") + platform::RegRootName(root) + keyPath);
}

template <typename T, typename Read>
std::optional<T> ReadProductValue(const std::string& name, bool currentUser, Read read) {
  TRegistry reg(platform::KEY_READ);
  if (!OpenForReading(reg, RootOf(currentUser), ProductKeyPath()) || !reg.ValueExists(name)) return std::nullopt;
  try {
    return read(reg);
  } catch (const ERegistryException&) {
    return std::nullopt;
  }
}

template <typename Write>
bool WriteMachineValue(const std::string& name, Write write, const std::string& shown) {
  try {
    TRegistry reg;
    OpenForWriting(reg, platform::HKEY_LOCAL_MACHINE, ProductKeyPath());
    write(reg);
    return true;
  } catch (const ERegistryException& e) {
    platform::LogEvent(platform::EventType::Warning, "Could not store " + name + "=" + shown +
                                                         " for the machine, kept for this run: " + e.what() +
                                                         " (NON CRASH)");
    return false;
  }
}

}  // namespace

std::string ProductKeyPath() { return "\\Software\\" + BaseName(); }

std::string ReadProductRegString(const std::string& name, const std::string& def, bool currentUser) {
  if (!currentUser) {
    std::lock_guard lock(Kept().mutex);
    auto it = Kept().strings.find(KeptName(name));
    if (it != Kept().strings.end()) return it->second;
  }
  return ReadProductValue<std::string>(name, currentUser, [&](TRegistry& reg) -> std::optional<std::string> {
           if (reg.GetDataType(name) != TRegDataType::rdString &&
               reg.GetDataType(name) != TRegDataType::rdExpandString)
             return std::nullopt;
           return reg.ReadString(name);
         })
      .value_or(def);
}

int32_t ReadProductRegInteger(const std::string& name, int32_t def, bool currentUser) {
  if (!currentUser) {
    std::lock_guard lock(Kept().mutex);
    auto it = Kept().integers.find(KeptName(name));
    if (it != Kept().integers.end()) return it->second;
  }
  return ReadProductValue<int32_t>(name, currentUser, [&](TRegistry& reg) { return reg.ReadInteger(name); })
      .value_or(def);
}

void WriteProductRegString(const std::string& name, const std::string& value, bool currentUser) {
  TRegistry reg;
  OpenForWriting(reg, RootOf(currentUser), ProductKeyPath());
  reg.WriteString(name, value);
}

void WriteProductRegInteger(const std::string& name, int32_t value, bool currentUser) {
  TRegistry reg;
  OpenForWriting(reg, RootOf(currentUser), ProductKeyPath());
  reg.WriteInteger(name, value);
}

void DeleteProductRegValue(const std::string& name, bool currentUser) {
  TRegistry reg;
  OpenForWriting(reg, RootOf(currentUser), ProductKeyPath());
  reg.DeleteValue(name);
}

bool WriteMachineProductRegString(const std::string& name, const std::string& value) {
  if (WriteMachineValue(name, [&](TRegistry& reg) { reg.WriteString(name, value); }, value)) return true;
  std::lock_guard lock(Kept().mutex);
  Kept().strings[KeptName(name)] = value;
  return false;
}

bool WriteMachineProductRegInteger(const std::string& name, int32_t value) {
  if (WriteMachineValue(name, [&](TRegistry& reg) { reg.WriteInteger(name, value); }, std::to_string(value)))
    return true;
  std::lock_guard lock(Kept().mutex);
  Kept().integers[KeptName(name)] = value;
  return false;
}

bool IsAdminInstall() { return ReadProductRegString("AdminInstall", "No", false) == "Yes"; }

void WriteRegString(const std::string& keyPath, const std::string& name, const std::string& value,
                    bool currentUser) {
  TRegistry reg;
  OpenForWriting(reg, RootOf(currentUser), keyPath);
  reg.WriteString(name, value);
}

bool ReadRegMultiString(RegRoot root, const std::string& keyPath, const std::string& name,
                        std::vector<std::string>& list) {
  TRegistry reg(platform::KEY_READ);
  if (!OpenForReading(reg, root, keyPath) || !reg.ValueExists(name)) return false;
  list.clear();
  if (reg.GetDataType(name) != TRegDataType::rdMultiString) return false;
  std::vector<std::string> strings = reg.ReadMultiString(name);
  for (size_t i = 0; i < strings.size() && !strings[i].empty(); i += 2) {
    std::string target = i + 1 < strings.size() ? strings[i + 1] : std::string();
    list.push_back(target.empty() ? strings[i] : strings[i] + '\0' + target);
  }
  return true;
}

bool WriteRegMultiString(RegRoot root, const std::string& keyPath, const std::string& name,
                         const std::vector<std::string>& list) {
  TRegistry reg;
  reg.SetRootKey(root);
  if (!reg.OpenKey(keyPath, false)) return false;
  std::vector<std::string> strings;
  for (const std::string& entry : list) {
    size_t nul = entry.find('\0');
    strings.push_back(entry.substr(0, nul));
    strings.push_back(nul == std::string::npos ? std::string() : entry.substr(nul + 1));
  }
  try {
    reg.WriteMultiString(name, strings);
    return true;
  } catch (const ERegistryException&) {
    return false;
  }
}

std::string InstallFolderFromUninstallEntry() {
  TRegistry reg(platform::KEY_READ);
  if (!OpenForReading(reg, platform::HKEY_LOCAL_MACHINE,
                      "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + BaseName()))
    return {};
  std::string command;
  try {
    command = reg.ReadString("UninstallString");
  } catch (const ERegistryException&) {
    return {};
  }
  size_t option = command.find(" -uninstall");
  if (option != std::string::npos) {
    command.resize(option);
    if (command.size() >= 2 && command.front() == '"' && command.back() == '"')
      command = command.substr(1, command.size() - 2);
  }
  size_t slash = command.find_last_of('/');
  return slash == std::string::npos ? std::string() : command.substr(0, slash + 1);
}

std::string ReadRegStringQuietly(RegRoot root, const std::string& keyPath, const std::string& name) {
  try {
    TRegistry reg(platform::KEY_READ);
    if (!OpenForReading(reg, root, keyPath)) return {};
    return reg.ReadString(name);
  } catch (const std::exception&) {
    return {};
  }
}

int IEMajorVersion() {
  TRegistry reg(platform::KEY_READ);
  if (!OpenForReading(reg, platform::HKEY_LOCAL_MACHINE, "\\Software\\Microsoft\\Internet Explorer")) return 0;
  try {
    std::string version = reg.ReadString("Version");
    size_t dot = version.find('.');
    if (dot == std::string::npos || dot == 0) return 0;
    return std::stoi(version.substr(0, dot));
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace ondo
