#pragma once
// The two process-wide caches of the Outlook sources: logged-on sessions
// by profile name and opened message stores by store entry id. Both are
// used from the user-interface thread and the scanner thread; one lock
// guards both.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/mapi/mapi.h"
#include "sources/outlook/mapiitem.h"

namespace ondo {

class TOutlookSessionList {
 public:
  TOutlookSessionList() = default;
  // Logs every session off.
  ~TOutlookSessionList();
  TOutlookSessionList(const TOutlookSessionList&) = delete;
  TOutlookSessionList& operator=(const TOutlookSessionList&) = delete;

  void Add(const std::string& profile, platform::ComPtr<platform::mapi::IMAPISession> session);
  // Profile names compare case-sensitively.
  bool HasProfile(const std::string& profile) const;
  platform::ComPtr<platform::mapi::IMAPISession> GetSession(const std::string& profile) const;
  // Logs the profile's session off and drops it.
  void Remove(const std::string& profile);
  // Logs every session off (MAPI clean-up).
  void Clear();

 private:
  struct Entry {
    std::string profile;
    platform::ComPtr<platform::mapi::IMAPISession> session;
  };
  std::vector<Entry> entries_;
};

class TOutlookStoreList {
 public:
  TOutlookStoreList() = default;
  ~TOutlookStoreList();
  TOutlookStoreList(const TOutlookStoreList&) = delete;
  TOutlookStoreList& operator=(const TOutlookStoreList&) = delete;

  // The store of `storeItem`'s entry id: the cached one whatever profile
  // opened it; a Business Contact Manager store through the session's
  // OpenEntry, not kept; any other through OpenMsgStore, kept. A failure is
  // logged and returned (0 when the store merely did not come back).
  platform::HRESULT OpenMsgStore(const std::string& profile, platform::mapi::IMAPISession* session,
                                 platform::ComPtr<platform::mapi::IMsgStore>* store, bool bcm,
                                 const TMapiItem& storeItem);
  // Logs off every store opened under `profile`, last first.
  void RemoveProfile(const std::string& profile);
  void Clear();
  std::size_t Count() const;

 private:
  struct Entry {
    std::string profile;
    TMapiItem entryId;
    platform::ComPtr<platform::mapi::IMsgStore> store;
  };
  void Release(Entry& entry);
  std::vector<Entry> entries_;
};

// The one lock of both caches, also taken by the walks' shared state
// (sources/outlook/outlookstate.h). Recursive: a cache may call back.
std::recursive_mutex& OutlookCacheLock();

// The process's caches (made with MAPI, cleared at its clean-up).
TOutlookSessionList& OutlookSessionList();
TOutlookStoreList& OutlookStoreList();
// What the store cache calls before it lets a store go (the hex of its
// entry id): the walks' list of e-mail stores forgets it.
void SetForgetEmailStoreHook(std::function<void(const std::string& entryIdHex)> hook);

}  // namespace ondo
