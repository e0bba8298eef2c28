#include "core/settings/adminini.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <optional>
#include <set>

#include "core/logs/assertion.h"
#include "core/settings/productregistry.h"
#include "core/text/storeddates.h"
#include "platform/eventlog.h"
#include "platform/registry.h"

namespace ondo {
namespace {

using platform::ERegistryException;
using platform::RegRoot;
using platform::TRegistry;

std::atomic<std::thread::id> g_scannerThread{};
std::atomic<TAdminIni*> g_stateIni{nullptr};

void AssertNotScannerThread() { ONDO_ASSERT(std::this_thread::get_id() != g_scannerThread.load(), "AdminIni"); }

// Both thread checks before anything is read or written: never the scanner
// thread, and the owning thread whenever the ini takes part.
void AssertCaller(const TSafeIni& ini, const std::string& section) {
  AssertNotScannerThread();
  if (!section.empty()) ini.AssertOwningThread();
}

const std::string& Or(const std::string& given, const std::string& fallback) {
  return given.empty() ? fallback : given;
}

void LogWrongTypeOnce(RegRoot root, const std::string& path, const std::string& name) {
  static std::mutex mutex;
  static std::set<std::string> logged;
  std::string where = std::string(platform::RegRootName(root)) + path + "\\" + name;
  {
    std::lock_guard lock(mutex);
    if (!logged.insert(where).second) return;
  }
  platform::LogEvent(platform::EventType::Warning,
                     "Administrator value " + where + " has the wrong type and is ignored (NON CRASH)");
}

// Looks for the administrator value in HKCU and HKLM (HKLM first when the
// section is locked). An administrator key without the value hides nothing.
template <typename T, typename Read>
std::optional<T> FindAdminValue(const std::string& regSection, const std::string& regKey, Read read) {
  const bool locked = TAdminIni::SectionLocked(regSection);
  const RegRoot order[2] = {locked ? platform::HKEY_LOCAL_MACHINE : platform::HKEY_CURRENT_USER,
                            locked ? platform::HKEY_CURRENT_USER : platform::HKEY_LOCAL_MACHINE};
  const std::string path = AdminKeyPath(regSection);
  for (RegRoot root : order) {
    TRegistry reg(platform::KEY_READ);
    reg.SetRootKey(root);
    if (!reg.OpenKeyReadOnly(path) || !reg.ValueExists(regKey)) continue;
    try {
      if (std::optional<T> value = read(reg, regKey)) return value;
    } catch (const ERegistryException&) {
      LogWrongTypeOnce(root, path, regKey);
    }
  }
  return std::nullopt;
}

template <typename T, typename RegRead, typename IniRead>
T AdminRead(const TSafeIni& ini, const std::string& section, const std::string& key, const T& def, bool admin,
            const std::string& adminSection, const std::string& adminKey, RegRead regRead, IniRead iniRead) {
  AssertCaller(ini, section);
  if (admin) {
    if (std::optional<T> value = FindAdminValue<T>(Or(adminSection, section), Or(adminKey, key), regRead))
      return *value;
  }
  return section.empty() ? def : iniRead();
}

template <typename RegWrite, typename IniWrite>
void AdminWrite(const TSafeIni& ini, const std::string& section, const std::string& key, bool admin, const std::string& adminSection,
                const std::string& adminKey, RegWrite regWrite, IniWrite iniWrite) {
  AssertCaller(ini, section);
  const std::string& regSection = Or(adminSection, section);
  // The user's own value lives in the ini; only a registry-only setting has
  // no other place than the user's administrator key.
  if (admin && section.empty() && !TAdminIni::SectionLocked(regSection)) {
    TRegistry reg;
    reg.SetRootKey(platform::HKEY_CURRENT_USER);
    try {
      if (reg.OpenKey(AdminKeyPath(regSection), true)) regWrite(reg, Or(adminKey, key));
    } catch (const ERegistryException& e) {
      platform::LogEvent(platform::EventType::Warning,
                         std::string("Could not store an administrator value: ") + e.what() + " (NON CRASH)");
    }
  }
  if (!section.empty()) iniWrite();
}

std::optional<std::string> RegText(TRegistry& reg, const std::string& name) {
  auto type = reg.GetDataType(name);
  if (type != platform::TRegDataType::rdString && type != platform::TRegDataType::rdExpandString)
    throw ERegistryException("not a text value");
  return reg.ReadString(name);
}

}  // namespace

TAdminIni* StateIni() { return g_stateIni.load(); }
void SetStateIni(TAdminIni* ini) { g_stateIni.store(ini); }

void SetScannerThreadId(std::thread::id id) { g_scannerThread.store(id); }
std::thread::id ScannerThreadId() { return g_scannerThread.load(); }

std::string AdminKeyPath(const std::string& section) {
  std::string path = ProductKeyPath() + "\\Admin";
  if (!section.empty()) path += "\\" + section;
  return path;
}

std::string AdminLocksKeyPath() { return ProductKeyPath() + "\\AdminLocks"; }

std::string IndexedKeyName(int n, const std::string& name) {
  char number[16];
  std::snprintf(number, sizeof number, "%6.6d", n);
  return std::string(number) + "." + name;
}

bool TAdminIni::SectionLocked(const std::string& section) {
  TRegistry reg(platform::KEY_READ);
  reg.SetRootKey(platform::HKEY_LOCAL_MACHINE);
  if (section.empty() || !reg.OpenKeyReadOnly(AdminLocksKeyPath()) || !reg.ValueExists(section)) return false;
  try {
    return reg.ReadInteger(section) != 0;
  } catch (const ERegistryException&) {
    LogWrongTypeOnce(platform::HKEY_LOCAL_MACHINE, AdminLocksKeyPath(), section);
    return false;
  }
}

std::string TAdminIni::AdminReadString(const std::string& section, const std::string& key, const std::string& def,
                                       bool admin, const std::string& adminSection, const std::string& adminKey) {
  return AdminRead<std::string>(*this, section, key, def, admin, adminSection, adminKey, RegText,
                                [&] { return ReadString(section, key, def); });
}

int32_t TAdminIni::AdminReadInteger(const std::string& section, const std::string& key, int32_t def, bool admin,
                                    const std::string& adminSection, const std::string& adminKey) {
  return AdminRead<int32_t>(
      *this, section, key, def, admin, adminSection, adminKey,
      [](TRegistry& reg, const std::string& name) -> std::optional<int32_t> { return reg.ReadInteger(name); },
      [&] { return ReadInteger(section, key, def); });
}

bool TAdminIni::AdminReadBool(const std::string& section, const std::string& key, bool def, bool admin,
                              const std::string& adminSection, const std::string& adminKey) {
  return AdminRead<bool>(
      *this, section, key, def, admin, adminSection, adminKey,
      [](TRegistry& reg, const std::string& name) -> std::optional<bool> { return reg.ReadBool(name); },
      [&] { return ReadBool(section, key, def); });
}

double TAdminIni::AdminReadFloat(const std::string& section, const std::string& key, double def, bool admin,
                                 const std::string& adminSection, const std::string& adminKey) {
  return AdminRead<double>(
      *this, section, key, def, admin, adminSection, adminKey,
      [](TRegistry& reg, const std::string& name) -> std::optional<double> { return reg.ReadFloat(name); },
      [&] { return ReadFloat(section, key, def); });
}

QDateTime TAdminIni::AdminReadDateTime(const std::string& section, const std::string& key, const QDateTime& def,
                                       bool admin, const std::string& adminSection, const std::string& adminKey) {
  return AdminRead<QDateTime>(
      *this, section, key, def, admin, adminSection, adminKey,
      [](TRegistry& reg, const std::string& name) -> std::optional<QDateTime> {
        std::optional<std::string> text = RegText(reg, name);
        return ParseStoredDateTime(*text);
      },
      [&] { return ReadDateTime(section, key, def); });
}

void TAdminIni::AdminWriteString(const std::string& section, const std::string& key, const std::string& value,
                                 bool admin, const std::string& adminSection, const std::string& adminKey) {
  AdminWrite(
      *this, section, key, admin, adminSection, adminKey,
      [&](TRegistry& reg, const std::string& name) { reg.WriteString(name, value); },
      [&] { WriteString(section, key, value); });
}

void TAdminIni::AdminWriteInteger(const std::string& section, const std::string& key, int32_t value, bool admin,
                                  const std::string& adminSection, const std::string& adminKey) {
  AdminWrite(
      *this, section, key, admin, adminSection, adminKey,
      [&](TRegistry& reg, const std::string& name) { reg.WriteInteger(name, value); },
      [&] { WriteInteger(section, key, value); });
}

void TAdminIni::AdminWriteBool(const std::string& section, const std::string& key, bool value, bool admin,
                               const std::string& adminSection, const std::string& adminKey) {
  AdminWrite(
      *this, section, key, admin, adminSection, adminKey,
      [&](TRegistry& reg, const std::string& name) { reg.WriteBool(name, value); },
      [&] { WriteBool(section, key, value); });
}

void TAdminIni::AdminWriteFloat(const std::string& section, const std::string& key, double value, bool admin,
                                const std::string& adminSection, const std::string& adminKey) {
  AdminWrite(
      *this, section, key, admin, adminSection, adminKey,
      [&](TRegistry& reg, const std::string& name) { reg.WriteFloat(name, value); },
      [&] { WriteFloat(section, key, value); });
}

void TAdminIni::AdminWriteDateTime(const std::string& section, const std::string& key, const QDateTime& value,
                                   bool admin, const std::string& adminSection, const std::string& adminKey) {
  AdminWrite(
      *this, section, key, admin, adminSection, adminKey,
      [&](TRegistry& reg, const std::string& name) { reg.WriteString(name, FormatStoredDateTime(value)); },
      [&] { WriteDateTime(section, key, value); });
}

void TAdminIni::AdminEraseSection(const std::string& section, bool admin, const std::string& adminSection) {
  AssertCaller(*this, section);
  const std::string& regSection = Or(adminSection, section);
  if (admin && !SectionLocked(regSection)) {
    TRegistry reg;
    reg.SetRootKey(platform::HKEY_CURRENT_USER);
    reg.DeleteKey(AdminKeyPath(regSection));
  }
  if (!section.empty()) EraseSection(section);
}

void TAdminIni::AdminDeleteKey(const std::string& section, const std::string& key, bool admin,
                               const std::string& adminSection, const std::string& adminKey) {
  AssertCaller(*this, section);
  const std::string& regSection = Or(adminSection, section);
  if (admin && !SectionLocked(regSection)) {
    TRegistry reg;
    reg.SetRootKey(platform::HKEY_CURRENT_USER);
    if (reg.OpenKey(AdminKeyPath(regSection), false)) reg.DeleteValue(Or(adminKey, key));
  }
  if (!section.empty()) DeleteKey(section, key);
}

bool TAdminIni::AdminValueExists(const std::string& section, const std::string& key, bool admin,
                                 const std::string& adminSection, const std::string& adminKey) {
  AssertCaller(*this, section);
  if (admin) {
    auto any = [](TRegistry&, const std::string&) -> std::optional<bool> { return true; };
    if (FindAdminValue<bool>(Or(adminSection, section), Or(adminKey, key), any)) return true;
  }
  return !section.empty() && ValueExists(section, key);
}

bool TAdminIni::AdminSectionReadOnly(const std::string& section, bool admin, const std::string& adminSection) {
  AssertNotScannerThread();
  if (!admin) return false;
  const std::string& regSection = Or(adminSection, section);
  if (SectionLocked(regSection)) return true;
  TRegistry reg(platform::KEY_READ);
  reg.SetRootKey(platform::HKEY_CURRENT_USER);
  if (!reg.OpenKeyReadOnly(AdminKeyPath(regSection))) return false;
  reg.CloseKey();
  reg.SetAccess(platform::KEY_ALL_ACCESS);
  return !reg.OpenKey(AdminKeyPath(regSection), false);
}

void FillAdminLocks() {
  AssertNotScannerThread();
  TRegistry user(platform::KEY_READ);
  user.SetRootKey(platform::HKEY_CURRENT_USER);
  if (!user.OpenKeyReadOnly(AdminKeyPath())) return;
  TRegistry machine;
  machine.SetRootKey(platform::HKEY_LOCAL_MACHINE);
  try {
    if (!machine.OpenKey(AdminLocksKeyPath(), true)) return;
    for (const std::string& section : user.GetKeyNames())
      if (!machine.ValueExists(section)) machine.WriteInteger(section, 0);
  } catch (const ERegistryException& e) {
    platform::LogEvent(platform::EventType::Warning,
                       std::string("Could not fill the administrator locks: ") + e.what() + " (NON CRASH)");
  }
}

}  // namespace ondo
