#include "platform/registry.h"

namespace ondo::platform {

namespace {
[[noreturn]] void NotYet() { throw ERegistryException("registry not available yet"); }
}  // namespace

const char* RegRootName(RegRoot root) {
  switch (root) {
    case RegRoot::CurrentUser: return "HKEY_CURRENT_USER";
    case RegRoot::LocalMachine: return "HKEY_LOCAL_MACHINE";
    case RegRoot::ClassesRoot: return "HKEY_CLASSES_ROOT";
  }
  return "";
}

TRegistry::TRegistry(std::uint32_t access) : access_(access) {}
TRegistry::~TRegistry() = default;
void TRegistry::SetRootKey(RegRoot root) { CloseKey(); root_ = root; }
std::string TRegistry::CurrentPath() const { return ""; }
bool TRegistry::OpenKey(const std::string&, bool) { return false; }
bool TRegistry::OpenKeyReadOnly(const std::string&) { return false; }
void TRegistry::CloseKey() { open_ = false; path_.clear(); }
bool TRegistry::KeyExists(const std::string&) { return false; }
bool TRegistry::CreateKey(const std::string&) { NotYet(); }
bool TRegistry::DeleteKey(const std::string&) { return false; }
bool TRegistry::HasSubKeys() { return false; }
std::vector<std::string> TRegistry::GetKeyNames() { return {}; }
std::vector<std::string> TRegistry::GetValueNames() { return {}; }
bool TRegistry::ValueExists(const std::string&) { return false; }
bool TRegistry::DeleteValue(const std::string&) { return false; }
bool TRegistry::GetDataInfo(const std::string&, TRegDataInfo&) { return false; }
TRegDataType TRegistry::GetDataType(const std::string&) { return TRegDataType::rdUnknown; }
int TRegistry::GetDataSize(const std::string&) { return -1; }
std::string TRegistry::ReadString(const std::string&) { return ""; }
std::string TRegistry::ReadExpandString(const std::string&) { return ""; }
std::vector<std::string> TRegistry::ReadMultiString(const std::string&) { NotYet(); }
std::int32_t TRegistry::ReadInteger(const std::string&) { NotYet(); }
bool TRegistry::ReadBool(const std::string&) { NotYet(); }
double TRegistry::ReadFloat(const std::string&) { NotYet(); }
std::vector<std::uint8_t> TRegistry::ReadBinaryData(const std::string&) { NotYet(); }
void TRegistry::WriteString(const std::string&, const std::string&) { NotYet(); }
void TRegistry::WriteExpandString(const std::string&, const std::string&) { NotYet(); }
void TRegistry::WriteMultiString(const std::string&, const std::vector<std::string>&) { NotYet(); }
void TRegistry::WriteInteger(const std::string&, std::int32_t) { NotYet(); }
void TRegistry::WriteBool(const std::string&, bool) { NotYet(); }
void TRegistry::WriteFloat(const std::string&, double) { NotYet(); }
void TRegistry::WriteBinaryData(const std::string&, const std::vector<std::uint8_t>&) { NotYet(); }
std::vector<std::string> TRegistry::Resolve(const std::string&) const { return {}; }
void TRegistry::WriteRaw(const std::string&, std::uint32_t, std::string) { NotYet(); }

std::string RegistryHivePath(RegRoot) { return ""; }
bool ImportRegFile(const std::string&, std::string*) { return false; }
bool ExportRegFile(const std::string&, RegRoot, const std::string&, std::string*) { return false; }

}  // namespace ondo::platform
