#pragma once
// TOutlook: the base of every object that works on one MAPI profile (the
// item scans of each Outlook kind, the folder-selection dialog's walks). It
// logs on to a profile (or to the temporary profile of a listed ".pst"
// file), reusing a session the process holds, lists the profile's message
// stores, skipping those the user or the settings exclude, and walks their
// folder trees breadth-first one small MAPI operation per step, applying the
// user's folder selection.
//
// States (State()):
//   0 not connected (Logon failed)   1 open the next store, its root listed
//   2 open a folder's hierarchy       3 read one hierarchy row
//   4 move to the next folder/store   5 folders found (or logged on)
//   6, 7 the kind's (sources/outlook/incrementaloutlook.h)   8 done
//
// A walker is made and logged on on the user-interface thread and stepped
// on one thread at a time afterwards. Every failure is logged, never raised.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/stepwork.h"
#include "platform/mapi/mapi.h"
#include "sources/outlook/mapiitem.h"

namespace ondo {

class TProgressScanner;

// The user's folder selection of one source, each list sorted: folder keys
// (store entry id hex + "\" + path), store keys (hex + "\") or profile
// names. An empty list is no list.
struct TOutlookFolderSelection {
  std::vector<std::string> includedFolders;
  std::vector<std::string> includedSubtrees;
  std::vector<std::string> excludedSubtrees;
  std::vector<std::string> excludedFolders;
};

// Whether a sorted list holds `key` exactly.
bool SelectionHolds(const std::vector<std::string>& list, const std::string& key);

// What a kind sets before it logs on.
struct TOutlookWalkerSetup {
  // The kind's scan log; default the e-mail scan log.
  std::function<void(const std::string& text, int level)> log;
  // The scanner whose rows the walker removes (may be null: no removals).
  TProgressScanner* scanner = nullptr;
  // The source whose folder selection the var conduit holds.
  std::int32_t databaseId = 100;
  std::int32_t clientId = 1;
  // Only enumerate folders (the folder-selection dialog): no removals, no
  // release, every public folder listed.
  bool selectionMode = false;
  bool ignorePublicFolders = false;
  bool includePublicSubfolders = false;
  // The walker shares the process's e-mail store list: a store another
  // e-mail walker took in this logon is a duplicate.
  bool sharesEmailStores = false;
};

class TOutlook : public TStateContainer {
 public:
  explicit TOutlook(TOutlookWalkerSetup setup);
  ~TOutlook() override;

  // Logs on to `profile` ("" the default profile) and lists the stores:
  // state 5 on success, else 0 (the reason logged). Kinds call it after
  // their own set-up, so that the virtual operations below are theirs.
  void Logon(const std::string& profile);
  // States 1 to 7.
  bool IsConnected() const { return State() >= 1 && State() <= 7; }

  // One step of the walk (states 1 to 4); true in any other state.
  bool Step() override;
  // Clears the names and lists, frees folders and stores; state 8.
  virtual void ReleaseResources();

  // Walks one store into `folders` (the caller owns them afterwards) with
  // a depth limit (-1 none); every store's roots with limit 1; the direct
  // subfolders of one found folder appended. Each loop ends at state 5 or
  // 7, when a step changes neither the state nor the walk's position, or
  // when the program is closing.
  void WalkStore(int storeIndex, std::vector<std::unique_ptr<TMapiFolder>>& folders, int depthLimit);
  void WalkTopFolders();
  void WalkSubFolders(int folderIndex);
  // The walk from its start (every store, the selection applied): state 1,
  // stepped by the caller; WalkAll steps it to its end.
  void BeginWalk(int depthLimit = -1);
  void WalkAll(int depthLimit = -1);

  // Removes the rows and folder properties of everything recorded for this
  // profile (outside selection mode, with a scanner).
  void RemoveAllOldFolders();
  // Logs `context` with the code's name at level 1; unless in selection
  // mode, clears the ok flag.
  void ReportMapiError(const std::string& context, platform::HRESULT code, platform::IUnknown* object);

  void Log(const std::string& text, int level = 1) const;

  const std::vector<std::unique_ptr<TMapiFolder>>& Stores() const { return stores_; }
  const std::vector<std::unique_ptr<TMapiFolder>>& Folders() const { return folders_; }
  std::vector<std::unique_ptr<TMapiFolder>>& MutableFolders() { return folders_; }
  const std::string& ProfileName() const { return profileName_; }
  const std::string& PstPath() const { return pstPath_; }
  // The owner of the profile's rows: the PST path, else the profile name.
  std::string Owner() const { return pstPath_.empty() ? profileName_ : pstPath_; }
  bool IsExchange() const { return exchange_; }
  bool Ok() const { return ok_; }
  void SetOk(bool ok) { ok_ = ok; }
  int DeepestDepth() const { return deepest_; }
  platform::mapi::IMAPISession* Session() const { return session_.Get(); }
  const TOutlookWalkerSetup& Setup() const { return setup_; }
  const TOutlookFolderSelection& Selection() const { return selection_; }
  bool ReleasedAtCreation() const { return releasedAtCreation_; }

  // Expected items while the kind counts, then items done.
  std::int64_t progress = 0;

 protected:
  // The kind's answers (defaults in brackets).
  virtual bool IsDuplicateStore(const TMapiFolder& store);  // [same entry id in the list]
  virtual void AddStore(std::unique_ptr<TMapiFolder> store);
  virtual bool AcceptFolderClass(const std::string& containerClass, bool parentIsRoot, bool fallback);  // [true]
  // Asked only for folders directly under a store root.
  virtual bool IsExcludedFolder(const TMapiFolder& folder);  // [false]
  // Asked for every found folder when the walk ends.
  virtual bool IsFolderToRemove(const TMapiFolder& folder);  // [false]
  // The folder selection of the source, from the var conduit.
  virtual TOutlookFolderSelection LoadFolderSelection();

  void SetDepthLimit(int limit) { depthLimit_ = limit; }

 private:
  bool CheckForExchangeProfile(platform::mapi::IProfAdmin* admin);
  void UseSharedSession();
  void ShowReconnectNotice();
  bool LogonSession();
  void InitStores();
  void IterateFoldersStart();
  void AddSubFolders();
  void AddSubFoldersStep();
  void IterateFoldersStep();
  // Steps until the state is `until` (or 5 or 7 when -1), nothing moves, or
  // the program closes.
  void StepWhileMoving(int until);
  bool ReleaseOnOutlookFailure(platform::mapi::IMsgStore* store, platform::HRESULT code);

  TOutlookWalkerSetup setup_;
  TOutlookFolderSelection selection_;
  platform::ComPtr<platform::mapi::IMAPISession> session_;
  platform::ComPtr<platform::mapi::IMAPITable> hierarchy_;
  std::vector<std::unique_ptr<TMapiFolder>> stores_;
  std::vector<std::unique_ptr<TMapiFolder>> folders_;
  std::string profileName_;
  std::string pstPath_;
  bool useDefaultProfile_ = false;
  bool releasedAtCreation_ = false;
  bool exchange_ = false;
  bool offline_ = false;
  bool atRoot_ = false;
  bool ok_ = true;
  int storeIndex_ = 0;
  int storeEnd_ = 0;
  int folderIndex_ = 0;
  int depthLimit_ = -1;
  int deepest_ = 0;
  TMapiFolder* currentStore_ = nullptr;
};

// Store entry id hex + "\" + path; a store's own key ends in "\".
std::string FolderKey(const TMapiFolder& folder);
// A stored key's part after the profile ("path|folder id|store id"): the
// path, the store id and the folder key (store id + "\" + path); false when
// it has not three parts.
bool SplitFolderKey(const std::string& stored, std::string& folderKey, std::string& path, std::string& storeId);

}  // namespace ondo
