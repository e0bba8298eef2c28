#include "sources/outlook/outlooksessions.h"

#include <mutex>
#include <utility>

#include "scanning/scanlog.h"

namespace ondo {

namespace {

using namespace platform;
using namespace platform::mapi;
using Guard = std::lock_guard<std::recursive_mutex>;

std::function<void(const std::string&)>& ForgetHook() {
  static std::function<void(const std::string&)> hook;
  return hook;
}

}  // namespace

std::recursive_mutex& OutlookCacheLock() {
  static std::recursive_mutex lock;
  return lock;
}

TOutlookSessionList::~TOutlookSessionList() { Clear(); }

void TOutlookSessionList::Add(const std::string& profile, ComPtr<IMAPISession> session) {
  Guard guard(OutlookCacheLock());
  entries_.push_back({profile, std::move(session)});
}

bool TOutlookSessionList::HasProfile(const std::string& profile) const { return GetSession(profile) != nullptr; }

ComPtr<IMAPISession> TOutlookSessionList::GetSession(const std::string& profile) const {
  Guard guard(OutlookCacheLock());
  for (const Entry& e : entries_)
    if (e.profile == profile) return e.session;
  return nullptr;
}

void TOutlookSessionList::Remove(const std::string& profile) {
  Guard guard(OutlookCacheLock());
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->profile != profile) {
      ++it;
      continue;
    }
    if (it->session) it->session->Logoff(0, 0, 0);
    it = entries_.erase(it);
  }
}

void TOutlookSessionList::Clear() {
  Guard guard(OutlookCacheLock());
  for (Entry& e : entries_)
    if (e.session) e.session->Logoff(0, 0, 0);
  entries_.clear();
}

TOutlookStoreList::~TOutlookStoreList() { Clear(); }

HRESULT TOutlookStoreList::OpenMsgStore(const std::string& profile, IMAPISession* session, ComPtr<IMsgStore>* store,
                                        bool bcm, const TMapiItem& storeItem) {
  Guard guard(OutlookCacheLock());
  for (const Entry& e : entries_)
    if (e.entryId.SameEntryId(storeItem)) {
      *store = e.store;
      return S_OK;
    }
  HRESULT hr = MAPI_E_INVALID_PARAMETER;
  ComPtr<IMsgStore> opened;
  if (session && bcm) {
    ComPtr<IUnknown> object;
    ULONG type = 0;
    hr = session->OpenEntry(storeItem.EntryId(), &IMsgStore::kIid, 0, &type, object.ReleaseAndGetAddressOf());
    if (Succeeded(hr) && object) hr = object.As(&opened);
  } else if (session) {
    hr = session->OpenMsgStore(0, storeItem.EntryId(), &IMsgStore::kIid, MDB_WRITE, opened.ReleaseAndGetAddressOf());
    if (Succeeded(hr) && opened) {
      Entry entry{profile, storeItem, opened};
      entries_.push_back(std::move(entry));
    }
  }
  if (Failed(hr) || !opened) {
    LogEmailScan("TOutlookStoreList/OpenMsgStore failed", 1);
    *store = nullptr;
    return Failed(hr) ? hr : S_OK;
  }
  *store = opened;
  return S_OK;
}

void TOutlookStoreList::Release(Entry& entry) {
  if (ForgetHook()) ForgetHook()(entry.entryId.GetEntryIdHex());
  if (entry.store) {
    ULONG flags = 0;
    entry.store->StoreLogoff(&flags);
  }
}

void TOutlookStoreList::RemoveProfile(const std::string& profile) {
  Guard guard(OutlookCacheLock());
  for (std::size_t i = entries_.size(); i-- > 0;) {
    if (entries_[i].profile != profile) continue;
    Release(entries_[i]);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void TOutlookStoreList::Clear() {
  Guard guard(OutlookCacheLock());
  for (std::size_t i = entries_.size(); i-- > 0;) Release(entries_[i]);
  entries_.clear();
}

std::size_t TOutlookStoreList::Count() const {
  Guard guard(OutlookCacheLock());
  return entries_.size();
}

// Made once and never destroyed: MAPI's clean-up clears them, and nothing
// runs at the process's exit that could touch objects gone before them.
TOutlookSessionList& OutlookSessionList() {
  static auto* list = new TOutlookSessionList;
  return *list;
}

TOutlookStoreList& OutlookStoreList() {
  static auto* list = new TOutlookStoreList;
  return *list;
}

void SetForgetEmailStoreHook(std::function<void(const std::string&)> hook) {
  Guard guard(OutlookCacheLock());
  ForgetHook() = std::move(hook);
}

}  // namespace ondo
