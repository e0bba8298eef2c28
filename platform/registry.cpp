#include "platform/registry.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "platform/folders.h"
#include "platform/reghive.h"
#include "platform/regfile.h"

namespace ondo::platform {
namespace {

bool ValidPath(const std::vector<std::string>& path) {
  for (const auto& p : path) {
    if (!IsValidKeyName(p)) return false;
  }
  return true;
}

TRegDataType DataTypeOf(std::uint32_t type) {
  switch (type) {
    case REG_SZ: return TRegDataType::rdString;
    case REG_EXPAND_SZ: return TRegDataType::rdExpandString;
    case REG_DWORD: return TRegDataType::rdInteger;
    case REG_BINARY: return TRegDataType::rdBinary;
    case REG_MULTI_SZ: return TRegDataType::rdMultiString;
    default: return TRegDataType::rdUnknown;
  }
}

[[noreturn]] void GetDataFailed(const std::string& name) {
  throw ERegistryException("Failed to get data for '" + name + "'");
}

[[noreturn]] void InvalidType(const std::string& name) {
  throw ERegistryException("Invalid data type for '" + name + "'");
}

std::mutex g_installationMutex;
std::string g_installationFolder;

std::string InstallRegistryFolder() {
  std::string folder;
  {
    std::lock_guard lock(g_installationMutex);
    folder = g_installationFolder;
  }
  if (folder.empty()) folder = ProgramFolder();
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  const std::string tail = "/lib/ondo";
  std::string prefix;
  if (folder.size() >= tail.size() && folder.compare(folder.size() - tail.size(), tail.size(), tail) == 0) {
    prefix = folder.substr(0, folder.size() - tail.size());
  } else {
    size_t slash = folder.rfind('/');
    prefix = slash == std::string::npos ? std::string() : folder.substr(0, slash);
  }
  return JoinPath(prefix.empty() ? std::string("/") : prefix, "etc/ondo");
}

}  // namespace

const char* RegRootName(RegRoot root) {
  switch (root) {
    case RegRoot::CurrentUser: return "HKEY_CURRENT_USER";
    case RegRoot::LocalMachine: return "HKEY_LOCAL_MACHINE";
    case RegRoot::ClassesRoot: return "HKEY_CLASSES_ROOT";
  }
  return "";
}

void SetInstallationProgramFolder(const std::string& programFolder) {
  std::lock_guard lock(g_installationMutex);
  g_installationFolder = programFolder;
}

std::string RegistryHivePath(RegRoot root) {
  const char* file = root == HKEY_CURRENT_USER ? "user.reg" : root == HKEY_LOCAL_MACHINE ? "machine.reg" : "classes.reg";
  const char* forced = std::getenv("ONDO_REGISTRY_DIR");
  if (forced && *forced) return JoinPath(forced, file);
  if (root == HKEY_CURRENT_USER) return JoinPath(JoinPath(ConfigHome(), "ondo/registry"), file);
  return JoinPath(InstallRegistryFolder(), file);
}

// ---------------------------------------------------------------- TRegistry

TRegistry::TRegistry(std::uint32_t access) : access_(access) {}

TRegistry::~TRegistry() { CloseKey(); }

void TRegistry::SetRootKey(RegRoot root) {
  CloseKey();
  root_ = root;
}

std::string TRegistry::CurrentPath() const {
  if (!open_) return std::string();
  std::string out;
  for (const auto& p : path_) out += "\\" + p;
  return out.empty() ? std::string("\\") : out;
}

std::vector<std::string> TRegistry::Resolve(const std::string& key) const {
  std::vector<std::string> path;
  if (open_ && (key.empty() || key[0] != '\\')) path = path_;
  for (auto& part : SplitRegKeyPath(key)) path.push_back(std::move(part));
  return path;
}

bool TRegistry::CanChange() const { return (access_ & KEY_SET_VALUE) != 0; }

bool TRegistry::OpenKey(const std::string& key, bool canCreate) {
  std::vector<std::string> path = Resolve(key);
  if (!ValidPath(path)) return false;
  auto hive = RegHive::For(root_);
  bool write = CanChange();
  if (write && !hive->CanWrite()) return false;
  bool exists = false;
  hive->Read([&](const RegKey& tree) { exists = tree.Find(path) != nullptr; });
  if (!exists) {
    if (!canCreate) return false;
    try {
      hive->Modify([&](RegKey& tree) {
        bool created = false;
        tree.Make(path, &created);
        return created;
      });
    } catch (const ERegistryException&) {
      return false;
    }
  }
  path_ = std::move(path);
  open_ = true;
  openReadOnly_ = !write;
  return true;
}

bool TRegistry::OpenKeyReadOnly(const std::string& key) {
  access_ = KEY_READ;
  std::vector<std::string> path = Resolve(key);
  bool exists = false;
  RegHive::For(root_)->Read([&](const RegKey& tree) { exists = tree.Find(path) != nullptr; });
  if (!exists) return false;
  path_ = std::move(path);
  open_ = true;
  openReadOnly_ = true;
  return true;
}

void TRegistry::CloseKey() {
  open_ = false;
  openReadOnly_ = false;
  path_.clear();
}

bool TRegistry::KeyExists(const std::string& key) {
  std::vector<std::string> path = Resolve(key);
  bool exists = false;
  RegHive::For(root_)->Read([&](const RegKey& tree) { exists = tree.Find(path) != nullptr; });
  return exists;
}

bool TRegistry::CreateKey(const std::string& key) {
  std::vector<std::string> path = Resolve(key);
  std::string failed = "Failed to create key " + key;
  if (!ValidPath(path) || !CanChange()) throw ERegistryException(failed);
  try {
    RegHive::For(root_)->Modify([&](RegKey& tree) {
      bool created = false;
      tree.Make(path, &created);
      return created;
    });
  } catch (const ERegistryException& e) {
    throw ERegistryException(failed + ": " + e.what());
  }
  return true;
}

bool TRegistry::DeleteKey(const std::string& key) {
  std::vector<std::string> path = Resolve(key);
  if (path.empty() || !CanChange()) return false;
  try {
    return RegHive::For(root_)->Modify([&](RegKey& tree) { return tree.Remove(path); });
  } catch (const ERegistryException&) {
    return false;
  }
}

bool TRegistry::HasSubKeys() { return !GetKeyNames().empty(); }

std::vector<std::string> TRegistry::GetKeyNames() {
  std::vector<std::string> names;
  if (!open_) return names;
  RegHive::For(root_)->Read([&](const RegKey& tree) {
    if (const RegKey* k = tree.Find(path_)) {
      for (const auto& [folded, child] : k->SubKeys()) names.push_back(child->Name());
    }
  });
  return names;
}

std::vector<std::string> TRegistry::GetValueNames() {
  std::vector<std::string> names;
  if (!open_) return names;
  RegHive::For(root_)->Read([&](const RegKey& tree) {
    if (const RegKey* k = tree.Find(path_)) {
      for (const auto& v : k->Values()) names.push_back(v.name);
    }
  });
  return names;
}

bool TRegistry::FindRaw(const std::string& name, std::uint32_t* type, std::string* data) {
  if (!open_) return false;
  bool found = false;
  RegHive::For(root_)->Read([&](const RegKey& tree) {
    const RegKey* k = tree.Find(path_);
    const RegValue* v = k ? k->FindValue(name) : nullptr;
    if (!v) return;
    found = true;
    if (type) *type = v->type;
    if (data) *data = v->data;
  });
  return found;
}

std::string TRegistry::ReadTyped(const std::string& name, std::initializer_list<std::uint32_t> types) {
  std::uint32_t type = REG_NONE;
  std::string data;
  if (!FindRaw(name, &type, &data)) GetDataFailed(name);
  for (std::uint32_t t : types) {
    if (t == type) return data;
  }
  InvalidType(name);
}

bool TRegistry::ValueExists(const std::string& name) { return FindRaw(name, nullptr, nullptr); }

bool TRegistry::DeleteValue(const std::string& name) {
  if (!open_ || openReadOnly_) return false;
  try {
    return RegHive::For(root_)->Modify([&](RegKey& tree) {
      RegKey* k = tree.Find(path_);
      return k && k->RemoveValue(name);
    });
  } catch (const ERegistryException&) {
    return false;
  }
}

bool TRegistry::GetDataInfo(const std::string& name, TRegDataInfo& info) {
  std::uint32_t type = REG_NONE;
  std::string data;
  info = TRegDataInfo();
  if (!FindRaw(name, &type, &data)) return false;
  info.RegData = DataTypeOf(type);
  info.DataSize = static_cast<int>(data.size());
  return true;
}

TRegDataType TRegistry::GetDataType(const std::string& name) {
  TRegDataInfo info;
  GetDataInfo(name, info);
  return info.RegData;
}

int TRegistry::GetDataSize(const std::string& name) {
  TRegDataInfo info;
  return GetDataInfo(name, info) ? info.DataSize : -1;
}

std::string TRegistry::ReadString(const std::string& name) {
  if (!ValueExists(name)) return std::string();
  return RegStringText(ReadTyped(name, {REG_SZ, REG_EXPAND_SZ}));
}

std::string TRegistry::ReadExpandString(const std::string& name) { return ReadString(name); }

std::vector<std::string> TRegistry::ReadMultiString(const std::string& name) {
  return RegMultiStringEntries(ReadTyped(name, {REG_MULTI_SZ}));
}

std::int32_t TRegistry::ReadInteger(const std::string& name) {
  std::string data = ReadTyped(name, {REG_DWORD});
  if (data.size() != 4) InvalidType(name);
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(data[static_cast<size_t>(i)]);
  return static_cast<std::int32_t>(v);
}

bool TRegistry::ReadBool(const std::string& name) { return ReadInteger(name) != 0; }

double TRegistry::ReadFloat(const std::string& name) {
  std::string data = ReadTyped(name, {REG_BINARY});
  double v = 0;
  if (data.size() != sizeof v) InvalidType(name);
  std::memcpy(&v, data.data(), sizeof v);
  return v;
}

std::vector<std::uint8_t> TRegistry::ReadBinaryData(const std::string& name) {
  std::uint32_t type = REG_NONE;
  std::string data;
  if (!FindRaw(name, &type, &data)) GetDataFailed(name);
  if (type != REG_BINARY && DataTypeOf(type) != TRegDataType::rdUnknown) InvalidType(name);
  return std::vector<std::uint8_t>(data.begin(), data.end());
}

void TRegistry::WriteRaw(const std::string& name, std::uint32_t type, std::string data) {
  std::string failed = "Failed to set data for '" + name + "'";
  if (!open_ || openReadOnly_ || !CanChange()) throw ERegistryException(failed + ": the key is not open for writing");
  if (!IsValidValueName(name)) throw ERegistryException(failed + ": a value name cannot hold a NUL or a line break");
  try {
    RegHive::For(root_)->Modify([&](RegKey& tree) {
      RegKey* k = tree.Find(path_);
      if (!k) throw ERegistryException("the key was deleted");
      return k->SetValue(name, type, std::move(data));
    });
  } catch (const ERegistryException& e) {
    throw ERegistryException(failed + ": " + e.what());
  }
}

void TRegistry::WriteString(const std::string& name, const std::string& value) {
  WriteRaw(name, REG_SZ, RegStringBytes(value));
}

void TRegistry::WriteExpandString(const std::string& name, const std::string& value) {
  WriteRaw(name, REG_EXPAND_SZ, RegStringBytes(value));
}

void TRegistry::WriteMultiString(const std::string& name, const std::vector<std::string>& value) {
  WriteRaw(name, REG_MULTI_SZ, RegMultiStringBytes(value));
}

void TRegistry::WriteInteger(const std::string& name, std::int32_t value) {
  std::string data(4, '\0');
  auto v = static_cast<std::uint32_t>(value);
  for (size_t i = 0; i < 4; ++i) data[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  WriteRaw(name, REG_DWORD, std::move(data));
}

void TRegistry::WriteBool(const std::string& name, bool value) { WriteInteger(name, value ? 1 : 0); }

void TRegistry::WriteFloat(const std::string& name, double value) {
  std::string data(sizeof value, '\0');
  std::memcpy(data.data(), &value, sizeof value);
  WriteRaw(name, REG_BINARY, std::move(data));
}

void TRegistry::WriteBinaryData(const std::string& name, const std::vector<std::uint8_t>& value) {
  WriteRaw(name, REG_BINARY, std::string(value.begin(), value.end()));
}

// ------------------------------------------------------- .reg import/export

bool ImportRegFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read " + path;
    return false;
  }
  std::stringstream bytes;
  bytes << in.rdbuf();
  RegFileContent content = ParseRegText(bytes.str());
  std::string first;
  if (!content.problems.empty()) {
    first = path + ":" + std::to_string(content.problems.front().line) + ": " + content.problems.front().text;
  }
  std::map<RegRoot, std::vector<const RegFileSection*>> byRoot;
  for (const auto& s : content.sections) byRoot[s.root].push_back(&s);
  for (const auto& [root, rootSections] : byRoot) {
    // Named apart: a lambda takes no structured binding in every compiler.
    const std::vector<const RegFileSection*>& sections = rootSections;
    try {
      RegHive::For(root)->Modify([&](RegKey& tree) {
        for (const RegFileSection* s : sections) {
          if (!ApplyRegSection(tree, *s) && first.empty()) {
            first = path + ":" + std::to_string(s->line) + ": the root itself cannot be deleted";
          }
        }
        return true;
      });
    } catch (const ERegistryException& e) {
      if (first.empty()) first = std::string(RegRootName(root)) + ": " + e.what();
    }
  }
  if (error) *error = first;
  return first.empty();
}

bool ExportRegFile(const std::string& path, RegRoot root, const std::string& key, std::string* error) {
  std::vector<std::string> keyPath = SplitRegKeyPath(key);
  std::string text;
  bool found = false;
  RegHive::For(root)->Read([&](const RegKey& tree) {
    if (const RegKey* k = tree.Find(keyPath)) {
      found = true;
      std::vector<std::string> names;
      const RegKey* walk = &tree;
      for (const auto& part : keyPath) {
        walk = walk->Find(std::vector<std::string>{part});
        names.push_back(walk->Name());
      }
      text = FormatRegText(root, names, *k);
    }
  });
  if (!found) {
    if (error) *error = std::string("no key ") + RegRootName(root) + "\\" + key;
    return false;
  }
  return WriteFileAtomically(path, text, root == HKEY_CURRENT_USER ? 0600 : 0644, error);
}

}  // namespace ondo::platform
