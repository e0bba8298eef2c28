#include <unistd.h>

#include <atomic>
#include <fstream>
#include <utility>

#include "platform/mapi/mapi.h"
#include "platform/mapi/mapilog.h"
#include "platform/mapi/memorystream.h"
#include "platform/mapi/profiles.h"
#include "platform/mapi/pststore.h"
#include "platform/mapi/rowtable.h"
#include "platform/mapi/sqlitestore.h"

namespace ondo::platform::mapi {

namespace {

std::atomic<int> initialised{0};

struct SessionStore {
  std::string displayName;
  std::string entryId;
  ComPtr<IMsgStore> store;
  ULONG resourceFlags = 0;  // STATUS_NO_DEFAULT_STORE for a public store
};

// A logon to one profile: the stores of its services, opened at logon (a
// store file that changed on disk since an earlier logon is read anew).
class Session : public ComObject<IMAPISession> {
 public:
  explicit Session(std::vector<SessionStore> stores) : stores_(std::move(stores)) {}

  HRESULT GetMsgStoresTable(ULONG, IMAPITable** table) override {
    if (!table) return MAPI_E_INVALID_PARAMETER;
    SRowSet rows;
    bool defaultGiven = false;
    for (const SessionStore& s : stores_) {
      const bool isPublic = s.resourceFlags & STATUS_NO_DEFAULT_STORE;
      const bool isDefault = !isPublic && !defaultGiven;
      defaultGiven = defaultGiven || isDefault;
      SRow row;
      row.lpProps = {SPropValue::Bytes(PR_DISPLAY_NAME, s.displayName),
                     SPropValue::Error(PR_LONGTERM_ENTRYID_FROM_TABLE, MAPI_E_NOT_FOUND),
                     SPropValue::Bytes(PR_ENTRYID, s.entryId),
                     SPropValue::Long(PR_RESOURCE_FLAGS, static_cast<std::int32_t>(s.resourceFlags)),
                     SPropValue::Bool(PR_DEFAULT_STORE, isDefault),
                     SPropValue::Bytes(PR_PROVIDER_DISPLAY, isPublic ? "Public Folders" : "Personal Folders")};
      rows.push_back(std::move(row));
    }
    *table = MakeFixedTable(std::move(rows), {PR_DISPLAY_NAME, PR_LONGTERM_ENTRYID_FROM_TABLE, PR_ENTRYID,
                                              PR_RESOURCE_FLAGS, PR_DEFAULT_STORE, PR_PROVIDER_DISPLAY})
                 .Detach();
    return S_OK;
  }

  HRESULT OpenMsgStore(std::uint64_t, const std::string& entryId, const IID*, ULONG, IMsgStore** store) override {
    if (!store) return MAPI_E_INVALID_PARAMETER;
    *store = nullptr;
    for (const SessionStore& s : stores_) {
      if (s.entryId != entryId) continue;
      *store = ComPtr<IMsgStore>(s.store).Detach();
      return S_OK;
    }
    return MAPI_E_NOT_FOUND;
  }

  HRESULT OpenEntry(const std::string& entryId, const IID* iid, ULONG flags, ULONG* objectType,
                    IUnknown** out) override {
    if (!out) return MAPI_E_INVALID_PARAMETER;
    *out = nullptr;
    for (const SessionStore& s : stores_) {
      if (s.entryId == entryId) {
        if (objectType) *objectType = MAPI_STORE;
        *out = static_cast<IMsgStore*>(ComPtr<IMsgStore>(s.store).Detach());
        return S_OK;
      }
      if (Succeeded(s.store->OpenEntry(entryId, iid, flags, objectType, out))) return S_OK;
    }
    return MAPI_E_NOT_FOUND;
  }

  HRESULT Logoff(std::uint64_t, ULONG, ULONG) override {
    stores_.clear();
    return S_OK;
  }

  HRESULT GetLastError(HRESULT, ULONG, MAPIERROR* error) override {
    if (!error) return MAPI_E_INVALID_PARAMETER;
    *error = MAPIERROR{};
    return S_OK;
  }

 private:
  std::vector<SessionStore> stores_;
};

}  // namespace

HRESULT MAPIInitialize(void*) {
  ++initialised;
  return S_OK;
}

void MAPIUninitialize() {
  if (initialised > 0) --initialised;
}

HRESULT MAPILogonEx(std::uint64_t, const std::string& profile, const std::string&, ULONG flags,
                    IMAPISession** session) {
  if (!session) return MAPI_E_INVALID_PARAMETER;
  *session = nullptr;
  if (initialised <= 0) return MAPI_E_NOT_INITIALIZED;
  ProfileRecord record;
  bool found = false;
  if (profile.empty() && !(flags & MAPI_EXPLICIT_PROFILE)) {
    for (ProfileRecord& p : ReadProfiles())
      if (p.isDefault) {
        record = std::move(p);
        found = true;
        break;
      }
  } else {
    found = FindProfile(profile, &record);
  }
  if (!found) return MAPI_E_LOGON_FAILED;
  std::vector<SessionStore> stores;
  for (const ServiceRecord& s : record.services) {
    // A .pst service's file; an Exchange service's mailbox and public store.
    const std::pair<std::string, ULONG> files[] = {{s.pstPath, 0}, {s.publicPath, STATUS_NO_DEFAULT_STORE}};
    for (const auto& [path, flags] : files) {
      if (path.empty()) continue;
      ComPtr<IMsgStore> store;
      const HRESULT hr = OpenStoreFile(path, store.ReleaseAndGetAddressOf());
      if (Failed(hr)) {
        MapiLog("Logon " + record.name + ": store " + path + " not opened");
        continue;
      }
      SPropValue id, name;
      if (Failed(HrGetOneProp(store.Get(), PR_ENTRYID, &id))) continue;
      if (Failed(HrGetOneProp(store.Get(), PR_DISPLAY_NAME, &name)) || name.bin.empty()) name.bin = s.displayName;
      stores.push_back({name.bin, id.bin, store, flags});
    }
  }
  if (stores.empty()) return MAPI_E_LOGON_FAILED;
  *session = MakeCom<Session>(std::move(stores)).Detach();
  return S_OK;
}

HRESULT HrGetOneProp(IMAPIProp* object, ULONG tag, SPropValue* value) {
  if (!object || !value) return MAPI_E_INVALID_PARAMETER;
  std::vector<SPropValue> values;
  const SPropTagArray tags{tag};
  const HRESULT hr = object->GetProps(&tags, 0, &values);
  if (Failed(hr)) return hr;
  if (values.empty()) return MAPI_E_NOT_FOUND;
  if (values[0].IsError()) return values[0].err;
  *value = std::move(values[0]);
  return S_OK;
}

HRESULT WrapCompressedRTFStream(IStream*, ULONG, IStream** out) {
  if (out) *out = nullptr;
  return MAPI_E_NO_SUPPORT;
}

HRESULT CreateStreamOnHGlobal(void*, bool, IStream** stream) {
  if (!stream) return MAPI_E_INVALID_PARAMETER;
  *stream = MakeCom<MemoryStream>().Detach();
  return S_OK;
}

HRESULT OpenStoreFile(const std::string& path, IMsgStore** store) {
  if (!store) return MAPI_E_INVALID_PARAMETER;
  *store = nullptr;
  std::ifstream in(path, std::ios::binary);
  if (!in) return access(path.c_str(), F_OK) == 0 ? MAPI_E_NO_ACCESS : MAPI_E_NOT_FOUND;
  char head[16] = {};
  in.read(head, sizeof head);
  const std::streamsize got = in.gcount();
  if (got >= 4 && std::string(head, 4) == "!BDN") return OpenPstStore(path, store);
  if (got == 16 && std::string(head, 16) == std::string("SQLite format 3\0", 16)) return OpenSqliteStore(path, store);
  MapiLog("Not a message store: " + path);
  return MAPI_E_CORRUPT_STORE;
}

}  // namespace ondo::platform::mapi
