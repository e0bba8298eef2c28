#include "platform/mapi/profiles.h"

#include <exception>
#include <fstream>
#include <mutex>
#include <random>

#include "platform/mapi/rowtable.h"
#include "platform/registry.h"

namespace ondo::platform::mapi {

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

std::recursive_mutex& ProfilesLock() {
  static std::recursive_mutex lock;
  return lock;
}

std::string ProfileKey(const std::string& name) { return std::string(kProfilesKey) + "\\" + name; }

bool FromHex(const std::string& hex, std::string* bytes) {
  if (hex.size() != 32) return false;
  bytes->clear();
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int hi = detail::HexDigit(hex[i]), lo = detail::HexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    bytes->push_back(static_cast<char>(hi * 16 + lo));
  }
  return true;
}

bool ValidProfileName(const std::string& name) {
  return !name.empty() && name.size() <= kMaxProfileName && name.find_first_of("\\\r\n") == std::string::npos &&
         name.find('\0') == std::string::npos;
}

std::string NewUid() {
  std::random_device random;
  std::string uid;
  for (int i = 0; i < 4; ++i) {
    const std::uint32_t r = random();
    for (int b = 0; b < 4; ++b) uid.push_back(static_cast<char>(r >> (8 * b) & 0xFF));
  }
  return uid;
}

// The Outlook set-up key follows whether any profile exists.
void SyncSetupKey() {
  bool any = false;
  {
    TRegistry profiles(KEY_READ);
    profiles.SetRootKey(HKEY_CURRENT_USER);
    if (profiles.OpenKeyReadOnly(kProfilesKey)) any = !profiles.GetKeyNames().empty();
  }
  TRegistry reg;
  reg.SetRootKey(HKEY_CURRENT_USER);
  if (any && !reg.KeyExists(kOutlookSetupKey)) reg.CreateKey(kOutlookSetupKey);
  if (!any && reg.KeyExists(kOutlookSetupKey)) reg.DeleteKey(kOutlookSetupKey);
}

SRowSet ProfileRows() {
  SRowSet rows;
  for (const ProfileRecord& p : ReadProfiles()) {
    SRow row;
    row.lpProps = {SPropValue::Bytes(PR_DISPLAY_NAME, p.name), SPropValue::Bool(PR_DEFAULT_PROFILE, p.isDefault)};
    rows.push_back(std::move(row));
  }
  return rows;
}

class ServiceAdmin : public ComObject<IMsgServiceAdmin> {
 public:
  explicit ServiceAdmin(std::string profile) : profile_(std::move(profile)) {}

  HRESULT CreateMsgService(const std::string& service, const std::string& displayName, std::uint64_t,
                           ULONG) override {
    if (service != "MSPST MS" && service != "MSUPST MS" && service != "MSEMS") return MAPI_E_NOT_FOUND;
    Guard guard(ProfilesLock());
    try {
      TRegistry reg;
      reg.SetRootKey(HKEY_CURRENT_USER);
      if (!reg.KeyExists(ProfileKey(profile_))) return MAPI_E_NOT_FOUND;
      if (!reg.OpenKey(ProfileKey(profile_) + "\\" + HexOf(NewUid()), true)) return MAPI_E_NO_ACCESS;
      reg.WriteString("Service", service);
      reg.WriteString("DisplayName", displayName);
      return S_OK;
    } catch (const std::exception&) {
      return MAPI_E_NO_ACCESS;
    }
  }

  HRESULT GetMsgServiceTable(ULONG, IMAPITable** table) override {
    if (!table) return MAPI_E_INVALID_PARAMETER;
    ProfileRecord profile;
    if (!FindProfile(profile_, &profile)) return MAPI_E_NOT_FOUND;
    SRowSet rows;
    for (const ServiceRecord& s : profile.services) {
      SRow row;
      row.lpProps = {SPropValue::Bytes(PR_SERVICE_UID, s.uid), SPropValue::Bytes(PR_SERVICE_NAME, s.service),
                     SPropValue::Bytes(PR_DISPLAY_NAME, s.displayName)};
      rows.push_back(std::move(row));
    }
    *table = MakeFixedTable(std::move(rows), {PR_SERVICE_UID, PR_SERVICE_NAME, PR_DISPLAY_NAME}).Detach();
    return S_OK;
  }

  HRESULT DeleteMsgService(const std::string& uid) override {
    if (uid.size() != 16) return MAPI_E_INVALID_PARAMETER;
    Guard guard(ProfilesLock());
    TRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    return reg.DeleteKey(ProfileKey(profile_) + "\\" + HexOf(uid)) ? S_OK : MAPI_E_NOT_FOUND;
  }

  HRESULT ConfigureMsgService(const std::string& uid, std::uint64_t, ULONG,
                              const std::vector<SPropValue>& props) override {
    if (uid.size() != 16) return MAPI_E_INVALID_PARAMETER;
    Guard guard(ProfilesLock());
    try {
      TRegistry reg;
      reg.SetRootKey(HKEY_CURRENT_USER);
      const std::string key = ProfileKey(profile_) + "\\" + HexOf(uid);
      if (!reg.KeyExists(key)) return MAPI_E_NOT_FOUND;
      for (const SPropValue& v : props) {
        if (v.ulPropTag != PR_PST_PATH) continue;
        // The service opens its file when it is configured: one that cannot
        // be read is refused as Outlook refuses it.
        std::ifstream probe(v.bin, std::ios::binary);
        if (!probe) return MAPI_E_NO_ACCESS;
        if (!reg.OpenKey(key, false)) return MAPI_E_NO_ACCESS;
        reg.WriteString("PstPath", v.bin);
        reg.CloseKey();
      }
      return S_OK;
    } catch (const std::exception&) {
      return MAPI_E_NO_ACCESS;
    }
  }

  HRESULT GetLastError(HRESULT, ULONG, MAPIERROR* error) override {
    if (!error) return MAPI_E_INVALID_PARAMETER;
    *error = MAPIERROR{};
    return S_OK;
  }

 private:
  std::string profile_;
};

class ProfAdmin : public ComObject<IProfAdmin> {
 public:
  HRESULT GetProfileTable(ULONG, IMAPITable** table) override {
    if (!table) return MAPI_E_INVALID_PARAMETER;
    *table = MakeFixedTable(ProfileRows(), {PR_DISPLAY_NAME, PR_DEFAULT_PROFILE}).Detach();
    return S_OK;
  }

  HRESULT CreateProfile(const std::string& name, const std::string&, std::uint64_t, ULONG) override {
    if (!ValidProfileName(name)) return MAPI_E_INVALID_PARAMETER;
    Guard guard(ProfilesLock());
    try {
      TRegistry reg;
      reg.SetRootKey(HKEY_CURRENT_USER);
      if (reg.KeyExists(ProfileKey(name))) return MAPI_E_NO_ACCESS;
      if (!reg.OpenKey(ProfileKey(name), true)) return MAPI_E_NO_ACCESS;
      reg.WriteInteger("Default", 0);
      reg.CloseKey();
      SyncSetupKey();
      return S_OK;
    } catch (const std::exception&) {
      return MAPI_E_NO_ACCESS;
    }
  }

  HRESULT DeleteProfile(const std::string& name, ULONG) override {
    if (!ValidProfileName(name)) return MAPI_E_NOT_FOUND;
    Guard guard(ProfilesLock());
    TRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    if (!reg.DeleteKey(ProfileKey(name))) return MAPI_E_NOT_FOUND;
    SyncSetupKey();
    return S_OK;
  }

  HRESULT SetDefaultProfile(const std::string& name, ULONG) override {
    Guard guard(ProfilesLock());
    if (!name.empty() && !FindProfile(name, nullptr)) return MAPI_E_NOT_FOUND;
    try {
      for (const ProfileRecord& p : ReadProfiles()) {
        TRegistry reg;
        reg.SetRootKey(HKEY_CURRENT_USER);
        if (!reg.OpenKey(ProfileKey(p.name), false)) continue;
        reg.WriteInteger("Default", p.name == name ? 1 : 0);
      }
      return S_OK;
    } catch (const std::exception&) {
      return MAPI_E_NO_ACCESS;
    }
  }

  HRESULT AdminServices(const std::string& name, const std::string&, std::uint64_t, ULONG,
                        IMsgServiceAdmin** admin) override {
    if (!admin) return MAPI_E_INVALID_PARAMETER;
    *admin = nullptr;
    if (!FindProfile(name, nullptr)) return MAPI_E_NOT_FOUND;
    *admin = MakeCom<ServiceAdmin>(name).Detach();
    return S_OK;
  }

  HRESULT GetLastError(HRESULT, ULONG, MAPIERROR* error) override {
    if (!error) return MAPI_E_INVALID_PARAMETER;
    *error = MAPIERROR{};
    return S_OK;
  }
};

}  // namespace

std::vector<ProfileRecord> ReadProfiles() {
  Guard guard(ProfilesLock());
  std::vector<ProfileRecord> profiles;
  try {
    TRegistryReadBatch batch;
    TRegistry reg(KEY_READ);
    reg.SetRootKey(HKEY_CURRENT_USER);
    if (!reg.OpenKeyReadOnly(kProfilesKey)) return profiles;
    for (const std::string& name : reg.GetKeyNames()) {
      TRegistry key(KEY_READ);
      key.SetRootKey(HKEY_CURRENT_USER);
      if (!key.OpenKeyReadOnly(ProfileKey(name))) continue;
      ProfileRecord p;
      p.name = name;
      p.isDefault = key.ValueExists("Default") && key.GetDataType("Default") == TRegDataType::rdInteger &&
                    key.ReadInteger("Default") != 0;
      for (const std::string& uidHex : key.GetKeyNames()) {
        TRegistry service(KEY_READ);
        service.SetRootKey(HKEY_CURRENT_USER);
        ServiceRecord s;
        if (!FromHex(uidHex, &s.uid) || !service.OpenKeyReadOnly(ProfileKey(name) + "\\" + uidHex)) continue;
        s.service = service.ReadString("Service");
        s.displayName = service.ReadString("DisplayName");
        s.pstPath = service.ReadString("PstPath");
        s.publicPath = service.ReadString("PublicPath");
        s.addressBookPath = service.ReadString("AddressBookPath");
        p.services.push_back(std::move(s));
      }
      profiles.push_back(std::move(p));
    }
  } catch (const std::exception&) {
  }
  return profiles;
}

bool FindProfile(const std::string& name, ProfileRecord* profile) {
  for (ProfileRecord& p : ReadProfiles()) {
    if (p.name != name) continue;
    if (profile) *profile = std::move(p);
    return true;
  }
  return false;
}

HRESULT MAPIAdminProfiles(ULONG, IProfAdmin** admin) {
  if (!admin) return MAPI_E_INVALID_PARAMETER;
  *admin = MakeCom<ProfAdmin>().Detach();
  return S_OK;
}

}  // namespace ondo::platform::mapi
