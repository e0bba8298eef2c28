#include "sources/outlook/outlookwalker.h"

#include <algorithm>
#include <utility>

#include "core/startupservices.h"
#include "core/messages.h"
#include "core/processstate.h"
#include "core/settings/adminini.h"
#include "core/settings/options.h"
#include "core/text/translations.h"
#include "scanning/progressscanner.h"
#include "scanning/scanlog.h"
#include "scanning/varconduit.h"
#include "sources/outlook/mapierrors.h"
#include "sources/outlook/mapilifecycle.h"
#include "sources/outlook/mapiprofiles.h"
#include "sources/outlook/outlookprobes.h"
#include "sources/outlook/outlookrelease.h"
#include "sources/outlook/outlooksessions.h"
#include "sources/outlook/outlookstate.h"
#include "sources/outlook/propertytext.h"
#include "sources/outlook/pstlist.h"
#include "store/database.h"
#include "store/folderdatabase.h"
#include "store/tabs/tabfacts.h"

namespace ondo {

namespace {

using namespace platform;
using namespace platform::mapi;

// The context and text of MAPI's "another application closed" failure.
constexpr ULONG kClosedUnexpectedlyContext = 0x10050901;
constexpr const char* kClosedUnexpectedly = "Another application closed unexpectedly";
constexpr ULONG kMagicOfflineTag = 0x7C0C0003;
constexpr ULONG kStoreOfflineTag = PROP_TAG(PT_BOOLEAN, 0x6632);  // PR_STORE_OFFLINE
// The logon flag that takes the default profile.
constexpr ULONG kUseDefault = 0x00000040;  // MAPI_USE_DEFAULT

bool SameNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::vector<std::string> ConduitList(std::int32_t databaseId, std::int32_t clientId, bool include, bool subtrees) {
  try {
    std::vector<std::string> list = GetScannerVarConduit(false)->GetFolderList(include, databaseId, clientId, subtrees);
    std::sort(list.begin(), list.end());
    return list;
  } catch (const std::exception&) {
    return {};  // the source has no scan state (yet)
  }
}

const SPropValue* Column(const SRow& row, std::size_t index) {
  return index < row.lpProps.size() && !row.lpProps[index].IsError() ? &row.lpProps[index] : nullptr;
}

TFolderDatabase* FolderDatabaseOf(std::int32_t databaseId) {
  return dynamic_cast<TFolderDatabase*>(FindDatabase(databaseId));
}

}  // namespace

bool SelectionHolds(const std::vector<std::string>& list, const std::string& key) {
  return std::binary_search(list.begin(), list.end(), key);
}

std::string FolderKey(const TMapiFolder& folder) { return folder.StoreItem()->GetEntryIdHex() + "\\" + folder.path; }

bool SplitFolderKey(const std::string& stored, std::string& folderKey, std::string& path, std::string& storeId) {
  const std::size_t last = stored.rfind('|');
  if (last == std::string::npos) return false;
  const std::size_t middle = stored.rfind('|', last == 0 ? 0 : last - 1);
  if (middle == std::string::npos || middle >= last) return false;
  path = stored.substr(0, middle);
  storeId = stored.substr(last + 1);
  folderKey = storeId + "\\" + path;
  return true;
}

TOutlook::TOutlook(TOutlookWalkerSetup setup) : setup_(std::move(setup)) {
  if (!setup_.log) setup_.log = [](const std::string& text, int level) { LogEmailScan(text, level); };
  releasedAtCreation_ = OutlookReleased();
}

TOutlook::~TOutlook() = default;

void TOutlook::Log(const std::string& text, int level) const { setup_.log(text, level); }

void TOutlook::ReportMapiError(const std::string& context, HRESULT code, IUnknown* object) {
  Log(MapiErrorText(context, code, object), 1);
  if (!setup_.selectionMode) ok_ = false;
}

TOutlookFolderSelection TOutlook::LoadFolderSelection() {
  TOutlookFolderSelection lists;
  lists.includedFolders = ConduitList(setup_.databaseId, setup_.clientId, true, false);
  lists.includedSubtrees = ConduitList(setup_.databaseId, setup_.clientId, true, true);
  lists.excludedSubtrees = ConduitList(setup_.databaseId, setup_.clientId, false, true);
  if (!setup_.selectionMode) lists.excludedFolders = ConduitList(setup_.databaseId, setup_.clientId, false, false);
  return lists;
}

void TOutlook::Logon(const std::string& profile) {
  SetState(0);
  selection_ = LoadFolderSelection();
  useDefaultProfile_ = profile.empty();
  InitializeMAPI();
  const bool profiles = IsOutlookMailSupportOn();
  ComPtr<IProfAdmin> admin;
  if (profiles) {
    const HRESULT hr = MAPIAdminProfiles(0, admin.ReleaseAndGetAddressOf());
    if (Failed(hr)) {
      ReportMapiError("Create/MAPIAdminProfiles", hr, nullptr);
      return;
    }
    if (!admin) {
      Log("Create/MAPIAdminProfiles - No profile admin");
      return;
    }
  }
  pstPath_ = FindPstFileOfProfile(profile);
  bool found = false;
  if (!profile.empty()) {
    if (!profiles) {
      Log("Profiles not supported; not connecting to: " + profile);
      return;
    }
    profileName_ = profile;
    found = true;
  } else {
    found = GetDefaultProfileName(admin.Get(), profileName_);
  }
  if (profiles && !HasOmiAccounts() && !found && profileName_.empty() && pstPath_.empty()) {
    Log("No profile or PST file to scan");
    return;
  }
  if (!profiles && !HasOmiAccounts()) {
    Log("No accounts to scan");
    return;
  }
  if (profiles && pstPath_.empty() && !profileName_.empty()) CheckForExchangeProfile(admin.Get());
  if (exchange_) {
    const std::string connected = ExchangeProfileName();
    if (!connected.empty() && connected != profileName_) {
      Log("Cannot connect to profile '" + profileName_ + "' - already connected to Exchange");
      return;
    }
    if (ExchangeLogonRefused()) {
      Log("Skipping " + profileName_ + " to prevent further Exchange connection attempts");
      return;
    }
  }
  UseSharedSession();
  if (OutlookReleased() && !releasedAtCreation_) {
    Log("Possible release while waiting for logon");
    return;
  }
  Log(IsOutlookRunning() ? "Outlook is running" : "Outlook is not running");
  if (session_) {
    Log("Using stored session for profile: " + profileName_);
  } else if (!LogonSession()) {
    return;
  }
  if (exchange_) SetExchangeProfileName(profileName_);
  InitStores();
  if (!stores_.empty() || setup_.selectionMode || !selection_.includedFolders.empty()) {
    Log("Initialized profile: " + profileName_);
    SetState(5);
  } else {
    Log("No stores found and no folders selected, skipping: " + profileName_);
    RemoveAllOldFolders();
  }
}

bool TOutlook::LogonSession() {
  Log("Logging on to profile: " + profileName_);
  ULONG flags = MAPI_EXTENDED | MAPI_LOGON_UI | MAPI_NEW_SESSION | MAPI_NO_MAIL;
  if (useDefaultProfile_) flags |= kUseDefault;
  ComPtr<IMAPISession> session;
  HRESULT hr = MAPI_E_CALL_FAILED;
  try {
    hr = MAPILogonEx(0, useDefaultProfile_ ? std::string() : profileName_, {}, flags,
                     session.ReleaseAndGetAddressOf());
  } catch (const std::exception&) {
    Log("Logon exception");
    session = nullptr;
  }
  if (OutlookReleased() && !releasedAtCreation_) {
    Log("Possible release while waiting for logon");
    return false;
  }
  if (ProgramClosing()) return false;
  if (Succeeded(hr) && session) {
    session_ = session;
    OutlookSessionList().Add(profileName_, session);
    return true;
  }
  if (hr == MAPI_E_USER_CANCEL) {
    const std::string product = Identity().productName;
    const std::string text =
        FillPlaceholder(FillPlaceholder(Translate("IDS_1131"), product), TabItemNoun(2).value_or("e-mail")) + "\n" +
        FillPlaceholder(Translate("IDS_1132"), product) + "\n" + Translate("IDS_1133");
    const bool refuse = ShowMessageDialog(text, TMsgDlgType::Information, mbYes | mbNo, 0, mrYes) == mrYes;
    SetExchangeLogonRefused(refuse);
    Log("User cancelled logon to profile: " + profileName_);
    if (refuse) Log("User chose to prevent further Exchange connection attempts");
    return false;
  }
  ReportMapiError("Create/MAPILogonEx", Failed(hr) ? hr : MAPI_E_LOGON_FAILED, nullptr);
  return false;
}

bool TOutlook::CheckForExchangeProfile(IProfAdmin* admin) {
  if (!admin) {
    Log("CheckForExchangeProfile: no profile admin");
    return false;
  }
  ComPtr<IMsgServiceAdmin> services;
  HRESULT hr = admin->AdminServices(profileName_, {}, 0, 0, services.ReleaseAndGetAddressOf());
  if (Failed(hr) || !services) {
    ReportMapiError("CheckForExchangeProfile/ProfileAdminServices", Failed(hr) ? hr : MAPI_E_NOT_FOUND, admin);
    return false;
  }
  ComPtr<IMAPITable> table;
  hr = services->GetMsgServiceTable(0, table.ReleaseAndGetAddressOf());
  if (Failed(hr) || !table) {
    ReportMapiError("CheckForExchangeProfile/GetMsgServiceTable", Failed(hr) ? hr : MAPI_E_NOT_FOUND, services.Get());
    return false;
  }
  hr = table->SetColumns({PR_SERVICE_NAME}, 0);
  if (Failed(hr)) {
    ReportMapiError("CheckForExchangeProfile/SetColumns", hr, table.Get());
    return false;
  }
  for (;;) {
    SRowSet rows;
    hr = table->QueryRows(1, 0, &rows);
    if (Failed(hr)) {
      ReportMapiError("CheckForExchangeProfile/QueryRows", hr, table.Get());
      return false;
    }
    if (rows.empty()) return false;
    const SPropValue* name = Column(rows[0], 0);
    if (name && SameNoCase(name->bin, "MSEMS")) {
      exchange_ = true;
      Log("CheckForExchangeProfile: found " + profileName_);
      return true;
    }
  }
}

void TOutlook::UseSharedSession() {
  session_ = OutlookSessionList().GetSession(profileName_);
  if (!exchange_) return;
  if (SharedExchangeSession() && !IsOutlookRunning()) {
    Log("Reconnect after shared Outlook session for: " + profileName_);
    SetSharedExchangeSession(false);
    OutlookSessionList().Remove(profileName_);
    session_ = nullptr;
    ShowReconnectNotice();
  } else if (IsOutlookRunning()) {
    SetSharedExchangeSession(true);
  }
}

// Tells the user once per run (until they tick the box) that Outlook's
// shared Exchange connection is gone and a new logon follows.
void TOutlook::ShowReconnectNotice() {
  static bool show = true;
  TAdminIni* ini = StateIni();
  if (ini) show = ini->AdminReadBool("ShowDialogs", "ExchConnectInfo", show, true);
  if (!show) return;
  const std::string text = FillPlaceholder(Translate("IDS_1108"), Identity().productName) + "\n" + Translate("IDS_1109");
  bool again = true;
  ShowMessageDialogWithCheck(text, TMsgDlgType::Information, mbOK, mrOk, Translate("IDS_1143"), again);
  show = again;
  if (ini) ini->AdminWriteBool("ShowDialogs", "ExchConnectInfo", show, true);
}

void TOutlook::InitStores() {
  if (!session_) return;
  ComPtr<IMAPITable> table;
  HRESULT hr = session_->GetMsgStoresTable(0, table.ReleaseAndGetAddressOf());
  if (Failed(hr) || !table) {
    ReportMapiError("InitStores/GetMsgStoresTable", Failed(hr) ? hr : MAPI_E_NOT_FOUND, session_.Get());
    return;
  }
  hr = table->SetColumns({PR_DISPLAY_NAME, PR_LONGTERM_ENTRYID_FROM_TABLE, PR_ENTRYID, PR_RESOURCE_FLAGS,
                          PR_DEFAULT_STORE, PR_PROVIDER_DISPLAY},
                         0);
  if (Failed(hr)) {
    ReportMapiError("InitStores/SetColumns", hr, table.Get());
    return;
  }
  hr = table->SeekRow(BOOKMARK_BEGINNING, 0, nullptr);
  if (Failed(hr)) {
    ReportMapiError("InitStores/SeekRow", hr, table.Get());
    return;
  }
  for (;;) {
    SRowSet rows;
    hr = table->QueryRows(1, 0, &rows);
    if (Failed(hr)) {
      ReportMapiError("InitStores/QueryRows", hr, table.Get());
      return;
    }
    if (rows.empty()) return;
    const SRow& row = rows[0];
    auto store = std::make_unique<TMapiFolder>();
    if (const SPropValue* name = Column(row, 0)) store->name = name->bin;
    std::size_t column = 1;
    SetEntryIdFromRow(*store, row, column, false);
    const SPropValue* flags = Column(row, 3);
    store->isPublicStore = flags && (static_cast<ULONG>(flags->l) & STATUS_NO_DEFAULT_STORE);
    const SPropValue* isDefault = Column(row, 4);
    store->isDefaultStore = isDefault && isDefault->l != 0;
    const std::string key = FolderKey(*store);
    store->inIncludedSubtree =
        SelectionHolds(selection_.includedSubtrees, key) || SelectionHolds(selection_.includedSubtrees, profileName_);
    store->inExcludedSubtree =
        SelectionHolds(selection_.excludedSubtrees, key) || SelectionHolds(selection_.excludedSubtrees, profileName_);
    const SPropValue* provider = Column(row, 5);
    if (IsDuplicateStore(*store)) {
      Log("Not adding duplicate store: " + store->name);
    } else if (OptionalFeatureOn("BCM") && provider && SameNoCase(provider->bin, "Business Contact Manager Database")) {
      Log("Adding BCM store: " + store->name);
      store->isBcmStore = true;
      AddStore(std::move(store));
    } else if (store->isPublicStore && setup_.ignorePublicFolders) {
      Log("Ignoring public store: " + store->name);
    } else if (SelectionHolds(selection_.excludedFolders, key)) {
      Log("Not adding excluded store: " + store->name);
    } else {
      Log("Added store: " + store->name);
      AddStore(std::move(store));
    }
  }
}

bool TOutlook::IsDuplicateStore(const TMapiFolder& store) {
  for (const auto& held : stores_)
    if (held->SameEntryId(store)) return true;
  return setup_.sharesEmailStores && IsEmailStoreSeen(store);
}

void TOutlook::AddStore(std::unique_ptr<TMapiFolder> store) {
  if (setup_.sharesEmailStores) RememberEmailStore(*store);
  stores_.push_back(std::move(store));
}

bool TOutlook::AcceptFolderClass(const std::string&, bool, bool) { return true; }
bool TOutlook::IsExcludedFolder(const TMapiFolder&) { return false; }
bool TOutlook::IsFolderToRemove(const TMapiFolder&) { return false; }

bool TOutlook::Step() {
  switch (State()) {
    case 1:
      IterateFoldersStart();
      return false;
    case 2:
      AddSubFolders();
      return false;
    case 3:
      AddSubFoldersStep();
      return false;
    case 4:
      IterateFoldersStep();
      return false;
    default:
      return true;
  }
}

void TOutlook::ReleaseResources() {
  profileName_.clear();
  pstPath_.clear();
  selection_ = {};
  hierarchy_ = nullptr;
  folders_.clear();
  currentStore_ = nullptr;
  stores_.clear();
  SetState(8);
}

void TOutlook::IterateFoldersStart() {
  if (!session_ || ProgramClosing()) {
    Log("IterateFoldersStart: no session or Ondo closing");
    return;
  }
  if (storeIndex_ >= storeEnd_ && !setup_.selectionMode) {
    Log("IterateFoldersStart: no more stores to check");
    SetState(4);
    return;
  }
  if (stores_.empty() || storeIndex_ >= static_cast<int>(stores_.size()) || storeIndex_ >= storeEnd_) {
    Log("IterateFoldersStart: no stores to check");
    folders_.clear();
    SetState(8);
    return;
  }
  TMapiFolder& store = *stores_[static_cast<std::size_t>(storeIndex_)];
  currentStore_ = &store;
  Log("IterateFoldersStart: Opening msg store: " + store.name);
  if (store.isBcmStore && !IsOutlookRunning()) {
    Log("IterateFoldersStart: skipping BCM; Outlook not running");
    SetState(4);
    return;
  }
  ComPtr<IMsgStore> opened;
  const HRESULT hr = OutlookStoreList().OpenMsgStore(profileName_, session_.Get(), &opened, store.isBcmStore, store);
  if (Succeeded(hr) && !opened && exchange_ && OutlookSessionList().HasProfile(profileName_)) {
    OutlookSessionList().Remove(profileName_);
    Log("Deleting Exchange session for " + profileName_ + "; connection may have been lost");
  }
  if (Failed(hr)) {
    ReportMapiError("IterateFoldersStart/OpenMsgStore", hr, session_.Get());
    SetState(4);
    return;
  }
  if (!opened) {
    Log("IterateFoldersStart/OpenMsgStore: store = nil");
    SetState(4);
    return;
  }
  store.messageStore = opened;
  if (exchange_) {
    SPropValue value;
    offline_ = Succeeded(HrGetOneProp(opened.Get(), kStoreOfflineTag, &value)) && value.l != 0;
    if (Succeeded(HrGetOneProp(opened.Get(), PR_DISPLAY_NAME, &value))) store.name = value.bin;
    Log("Store " + store.name + (offline_ ? " is offline" : " is online"));
    if (offline_ && store.isPublicStore) {
      if (Failed(HrGetOneProp(opened.Get(), kMagicOfflineTag, &value))) {
        Log("Could not get magic offline property", 2);
      } else {
        offline_ = value.l == 1;
        Log("Got magic offline property", 2);
      }
    }
    if (offline_ && store.isPublicStore) {
      Log("IterateFoldersStart: skipping Public Folders");
      SetState(4);
      return;
    }
  }
  SPropValue subtree;
  const HRESULT got = HrGetOneProp(opened.Get(), PR_IPM_SUBTREE_ENTRYID, &subtree);
  if (Failed(got)) {
    if (ReleaseOnOutlookFailure(opened.Get(), got)) return;
    ReportMapiError("IterateFoldersStart/HrGetOneProp", got, opened.Get());
    SetState(4);
    return;
  }
  folderIndex_ = static_cast<int>(folders_.size());
  auto root = std::make_unique<TMapiFolder>();
  root->SetEntryId(subtree.bin);
  root->SetStoreItem(&store);
  root->path = store.path;
  root->name = store.name;
  root->depth = 1;
  root->classAccepted = true;
  root->isPublicStore = store.isPublicStore;
  root->inIncludedSubtree = store.inIncludedSubtree;
  root->inExcludedSubtree = store.inExcludedSubtree;
  deepest_ = std::max(deepest_, 1);
  folders_.push_back(std::move(root));
  SetState(2);
}

bool TOutlook::ReleaseOnOutlookFailure(IMsgStore* store, HRESULT code) {
  if (code != MAPI_E_EXTENDED_ERROR || setup_.selectionMode) return false;
  MAPIERROR error;
  if (Failed(store->GetLastError(code, 0, &error))) return false;
  if (error.ulContext != kClosedUnexpectedlyContext || error.lpszError.find(kClosedUnexpectedly) == std::string::npos)
    return false;
  char context[16];
  std::snprintf(context, sizeof context, "%X", static_cast<unsigned>(error.ulContext));
  Log("IterateFoldersStart/HrGetOneProp ERRORCODE: MAPI_E_EXTENDED_ERROR: " + error.lpszError + " (" +
      std::to_string(error.ulLowLevelError) + ") in " + error.lpszComponent + " (" + context + ") (Bug 8262)");
  ok_ = false;
  SetState(8);
  ReleaseAfterOutlookFailure();
  return true;
}

void TOutlook::AddSubFolders() {
  TMapiFolder& folder = *folders_[static_cast<std::size_t>(folderIndex_)];
  TMapiFolder* store = folder.StoreItem();
  Log("AddSubFolders: Opening entry: " + folder.name);
  ComPtr<IUnknown> object;
  ULONG type = 0;
  ComPtr<IMAPIFolder> opened;
  HRESULT hr = store->messageStore ? store->messageStore->OpenEntry(folder.EntryId(), &IMAPIFolder::kIid, 0, &type,
                                                                    object.ReleaseAndGetAddressOf())
                                   : MAPI_E_INVALID_OBJECT;
  if (Succeeded(hr) && object) hr = object.As(&opened);
  if (Failed(hr) || !opened) {
    ReportMapiError("AddSubFolders/OpenEntry", Failed(hr) ? hr : MAPI_E_NOT_FOUND, store->messageStore.Get());
    SetState(4);
    return;
  }
  atRoot_ = folder.path == store->path;
  if (atRoot_) {
    folder.itemCount = 0;
    folder.SetStoreItem(store);
    folder.name = store->name;
  }
  SPropValue value;
  if (folder.itemCount == 0 && Succeeded(HrGetOneProp(opened.Get(), PR_CONTENT_COUNT, &value))) folder.itemCount = value.l;
  Log("Folder contains " + std::to_string(folder.itemCount) + " items.");
  const HRESULT sub = HrGetOneProp(opened.Get(), PR_SUBFOLDERS, &value);
  if (Failed(sub) || value.l != 0) {
    folder.hasSubfolders = true;
    if (depthLimit_ < 0 || folder.depth < depthLimit_) {
      hr = opened->GetHierarchyTable(0, hierarchy_.ReleaseAndGetAddressOf());
      if (Failed(hr) || !hierarchy_) {
        ReportMapiError("AddSubFolders/GetHierarchyTable", Failed(hr) ? hr : MAPI_E_NOT_FOUND, opened.Get());
        SetState(4);
        return;
      }
      hr = hierarchy_->SetColumns({PR_CONTAINER_CLASS, PR_LONGTERM_ENTRYID_FROM_TABLE, PR_ENTRYID, PR_DISPLAY_NAME,
                                   PR_CONTENT_COUNT, PR_SUBFOLDERS},
                                  0);
      if (Succeeded(hr)) hr = hierarchy_->SeekRow(BOOKMARK_BEGINNING, 0, nullptr);
      if (Failed(hr)) {
        ReportMapiError("AddSubFolders/SetColumns", hr, hierarchy_.Get());
        hierarchy_ = nullptr;
        SetState(4);
        return;
      }
      SetState(3);
      return;
    }
  }
  SetState(4);
}

void TOutlook::AddSubFoldersStep() {
  SRowSet rows;
  const HRESULT hr = hierarchy_ ? hierarchy_->QueryRows(1, 0, &rows) : MAPI_E_INVALID_OBJECT;
  if (Failed(hr) || rows.empty()) {
    if (Failed(hr)) ReportMapiError("AddSubFoldersStep/QueryRows", hr, hierarchy_.Get());
    hierarchy_ = nullptr;
    SetState(4);
    return;
  }
  const SRow& row = rows[0];
  TMapiFolder& parent = *folders_[static_cast<std::size_t>(folderIndex_)];
  auto folder = std::make_unique<TMapiFolder>();
  folder->SetStoreItem(parent.StoreItem());
  const SPropValue* cls = Column(row, 0);
  const std::string containerClass = cls ? cls->bin : std::string();
  folder->isImapFolder = SameNoCase(containerClass, "IPF.IMAP");
  folder->classAccepted = AcceptFolderClass(containerClass, atRoot_, true);
  std::size_t column = 1;
  SetEntryIdFromRow(*folder, row, column, true);
  if (const SPropValue* name = Column(row, 3)) folder->name = name->bin;
  folder->path = parent.path + "\\" + folder->name;
  folder->depth = parent.depth + 1;
  deepest_ = std::max(deepest_, folder->depth);
  if (const SPropValue* count = Column(row, 4)) folder->itemCount = count->l;
  if (const SPropValue* sub = Column(row, 5)) folder->hasSubfolders = sub->l != 0;
  folder->isPublicStore = parent.StoreItem()->isPublicStore;
  const std::string key = FolderKey(*folder);
  folder->inIncludedSubtree = parent.inIncludedSubtree || SelectionHolds(selection_.includedSubtrees, key);
  folder->inExcludedSubtree = parent.inExcludedSubtree || SelectionHolds(selection_.excludedSubtrees, key);
  const bool included = SelectionHolds(selection_.includedFolders, key);
  const bool add = (!atRoot_ || !IsExcludedFolder(*folder)) && (!folder->inExcludedSubtree || included) &&
                   (setup_.selectionMode || !folder->isPublicStore || folder->inIncludedSubtree ||
                    setup_.includePublicSubfolders || included);
  if (add) {
    Log("AddSubFoldersStep: adding: " + folder->name);
    folders_.push_back(std::move(folder));
  } else {
    Log((parent.inExcludedSubtree ? "AddSubFoldersStep: not adding subfolder: " : "AddSubFoldersStep: not adding: ") +
        folder->name);
  }
}

void TOutlook::IterateFoldersStep() {
  ++folderIndex_;
  if (folderIndex_ < static_cast<int>(folders_.size())) {
    const int depth = folders_[static_cast<std::size_t>(folderIndex_)]->depth;
    if (depthLimit_ < 0 || depth < depthLimit_) SetState(2);
    return;
  }
  ++storeIndex_;
  if (storeIndex_ < storeEnd_ && storeIndex_ < static_cast<int>(stores_.size())) {
    SetState(1);
    return;
  }
  SetState(5);
  for (int i = static_cast<int>(folders_.size()) - 1; i >= 0; --i) {
    if (!IsFolderToRemove(*folders_[static_cast<std::size_t>(i)])) continue;
    Log("IterateFoldersStep: removing: " + folders_[static_cast<std::size_t>(i)]->name);
    folders_.erase(folders_.begin() + i);
  }
}

void TOutlook::StepWhileMoving(int until) {
  while (IsConnected() && !ProgramClosing()) {
    const int state = State();
    if (until < 0 ? (state == 5 || state == 7) : state == until) return;
    const int store = storeIndex_, folder = folderIndex_;
    const std::size_t count = folders_.size();
    Step();
    if (State() == state && storeIndex_ == store && folderIndex_ == folder && folders_.size() == count && state != 3)
      return;  // a step that moves nothing would spin
  }
}

void TOutlook::BeginWalk(int depthLimit) {
  storeIndex_ = 0;
  storeEnd_ = static_cast<int>(stores_.size());
  folders_.clear();
  folderIndex_ = 0;
  depthLimit_ = depthLimit;
  SetState(1);
}

void TOutlook::WalkAll(int depthLimit) {
  if (!session_ || ProgramClosing() || State() == 0) return;
  BeginWalk(depthLimit);
  StepWhileMoving(-1);
}

void TOutlook::WalkStore(int storeIndex, std::vector<std::unique_ptr<TMapiFolder>>& folders, int depthLimit) {
  if (!session_ || ProgramClosing()) return;
  storeIndex_ = storeIndex;
  storeEnd_ = storeIndex + 1;
  folders_ = std::move(folders);
  folders_.clear();
  folderIndex_ = 0;
  selection_.includedFolders.clear();
  depthLimit_ = depthLimit;
  SetState(1);
  StepWhileMoving(-1);
  folders = std::move(folders_);
  folders_.clear();
}

void TOutlook::WalkTopFolders() {
  if (!session_ || ProgramClosing()) return;
  storeIndex_ = 0;
  storeEnd_ = static_cast<int>(stores_.size());
  folderIndex_ = static_cast<int>(folders_.size());
  depthLimit_ = 1;
  SetState(1);
  StepWhileMoving(-1);
}

void TOutlook::WalkSubFolders(int folderIndex) {
  if (folderIndex < 0 || folderIndex >= static_cast<int>(folders_.size())) return;
  folderIndex_ = folderIndex;
  const TMapiFolder* store = folders_[static_cast<std::size_t>(folderIndex)]->StoreItem();
  for (auto& held : stores_)
    if (held->SameEntryId(*store)) currentStore_ = held.get();
  depthLimit_ = -1;
  SetState(2);
  AddSubFolders();
  StepWhileMoving(4);
}

void TOutlook::RemoveAllOldFolders() {
  if (setup_.selectionMode || !setup_.scanner) return;
  Log("RemoveAllOldFolders");
  TFolderDatabase* database = FolderDatabaseOf(setup_.databaseId);
  if (!database) return;
  if (!database->FolderPropsLoaded()) database->LoadFolderProps();
  const std::string source = setup_.scanner->GetSourceName();
  const std::string owner = Owner();
  for (const std::string& stored : database->ListSubFolders(source, profileName_)) {
    std::string key, path, storeId;
    if (!SplitFolderKey(stored, key, path, storeId)) continue;
    setup_.scanner->RemoveFolderItems(path, owner, storeId);
    database->RemoveFolderProps(source, profileName_ + "|" + stored);
  }
}

}  // namespace ondo
