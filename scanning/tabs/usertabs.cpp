#include "scanning/tabs/usertabs.h"

#include <QString>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "core/settings/adminini.h"
#include "core/logs/assertion.h"
#include "core/filehelpers.h"
#include "core/mainwindowhandlers.h"
#include "core/messages.h"
#include "core/startmodes.h"
#include "core/text/strings.h"
#include "platform/folders.h"
#include "scanning/tabs/tabdatascanner.h"
#include "scanning/threadroles.h"
#include "scanning/varconduit.h"
#include "store/datafolder.h"
#include "store/tabs/genericdatabase.h"
#include "store/tabs/tabdata.h"
#include "store/tabs/tabdefinition.h"
#include "store/tabs/usertabhost.h"

namespace ondo {
namespace {

constexpr const char* kTabCountKey = "NumTabs";

// The file name cut at its first "." with its first letter upper-cased.
std::string TabNameOfFile(const std::string& dataFile) {
  QString name = QString::fromStdString(NameBeforeFirstDot(dataFile));
  if (!name.isEmpty()) name[0] = name[0].toUpper();
  return name.toStdString();
}

std::string SavedSearchesFolder() {
  const std::string& folder = StartValues().savedSearchesFolder;
  return folder.empty() ? platform::JoinPath(StoreDataFolder(), "saved searches") : folder;
}

// The saved search of a new table or socket tab: the one of its name in the
// saved-searches folder; else a copy of the saved search beside a ".table"
// data file; else the search on screen written under the tab's name.
std::string GiveSavedSearch(const TTabInfo& tab, const std::string& dataFile, int32_t window) {
  namespace fs = std::filesystem;
  const std::string folder = SavedSearchesFolder();
  std::error_code error;
  fs::create_directories(folder, error);
  const std::string own = platform::JoinPath(folder, tab.Name + ".Ondo");
  if (fs::exists(own, error)) return own;
  const std::string beside = SavedSearchBesideTable(dataFile);
  if (!beside.empty() && fs::is_regular_file(beside, error)) {
    // A saved search of that name already there is the user's: it is used, never overwritten.
    const std::string copy = platform::JoinPath(folder, fs::path(beside).filename().string());
    if (fs::exists(copy, error) || fs::copy_file(beside, copy, error)) return copy;
  }
  UserTabHost().SaveCurrentSearch(window, own);
  return own;
}

// On the scanner thread: a removed tab's database is erased (a server-search
// tab's is kept) and freed after its scanners shut down.
void RemoveTableDatabase(std::unique_ptr<TUIDatabase> database, bool serverSearch) {
  if (!database) return;
  const int32_t id = database->GetId();
  if (!serverSearch) database->Erase("TableRemove");
  FreeUIDatabase(database.release());
  DestroyTabDataScanner(id);
}

using LoadHandler = void (*)(TGenericLoadEvents&, int32_t);

// A load message of a tab that may be gone: the tab and its database are
// looked up again; nothing happens for a missing one.
bool HandleLoadMessage(const platform::Msg& msg, LoadHandler handler) {
  const auto tabId = static_cast<int32_t>(msg.lParam);
  const TabInfoPtr tab = LookupTabInfo(0, tabId);
  if (!tab || !tab->IsUserTab()) return true;
  if (TGenericLoadEvents* events = GenericLoadEvents(tab->DatabaseId)) handler(*events, tabId);
  return true;
}

bool HandleReloadTabSearch(const platform::Msg& msg) {
  const auto tabId = static_cast<int32_t>(msg.wParam);
  const TabInfoPtr tab = LookupTabInfo(0, tabId);
  if (!tab || !tab->IsUserTab()) return true;
  RedefineTab(tabId);
  // The erased tab is read again at once, not only at its next interval.
  QueueResetTabData(tabId, true);
  return true;
}

}  // namespace

TabInfoPtr AddUserTab(const std::string& dataFile, int32_t window, const TSavedSearchTabFields* searchState) {
  IScannerVarConduit conduit = GetScannerVarConduit(true);
  TAdminIni& ini = TabSettings();
  TSettingsBatch batch(ini);
  TUserTabHost& host = UserTabHost();
  TSavedSearchTabFields fromFile;
  if (!searchState && HasSavedSearchExtension(dataFile) && host.ReadSavedSearch(dataFile, fromFile))
    searchState = &fromFile;

  TabInfoPtr tab = AppendTabInfo(window);
  const int32_t id = NewUserTabId();
  tab->TabId = id;
  tab->DatabaseId = id;
  tab->Name = searchState ? searchState->name : TabNameOfFile(dataFile);
  if (searchState) {
    tab->IniKey = "TabServerSearch" + std::to_string(id);
  } else {
    const int32_t count = ini.ReadInteger(kTabsSection, kTabCountKey, 0);
    tab->IniKey = "Tab" + std::to_string(count);
    ini.WriteInteger(kTabsSection, kTabCountKey, count + 1);
  }
  DefineTabFromFile(*tab, tab->IniKey, dataFile, searchState);
  host.CreateTabPanel(window, *tab);
  InitTabInfo(window, *tab);

  tab->TabButtonId = host.HasHeaderForm(window) ? host.AddTabButton(window, *tab) : -1;
  if (host.HasMainForm(window)) {
    host.BuildHeaderPanels(window, *tab);
    const bool files = searchState && searchState->SearchKind() == kFilesSearchKind;
    tab->Toolbar = host.FindToolbar(window, files ? "Files Toolbar" : "Generic Toolbar");
    if (!tab->Toolbar)
      ShowMessageBox(0, "Error loading generic toolbar.", "Error", platform::MB_OK | platform::MB_ICONERROR,
                     platform::IDOK);
  }
  if (!searchState) {
    host.ClearSearchSelection(window);
    host.MakeTabCurrent(window, id);
    host.AddSearchNode(window, GiveSavedSearch(*tab, dataFile, window));
  }
  conduit.reset();
  SyncVarConduitToUI();
  return tab;
}

void RemoveUserTab(int32_t tabId, int32_t window) {
  IScannerVarConduit conduit = GetScannerVarConduit(true);
  const TabInfoPtr tab = FindTabInfo(tabId, window);
  TAdminIni& ini = TabSettings();
  TUserTabHost& host = UserTabHost();
  const bool serverSearch = tab->Kind == kServerSearchTab;
  if (!serverSearch) {
    TSettingsBatch batch(ini);
    const int32_t count = ini.ReadInteger(kTabsSection, kTabCountKey, 0);
    ini.EraseSection(kTabsSection);
    int32_t k = 0;
    for (const TabInfoPtr& other : TabTable(window)) {
      if (other == tab || !other->IsUserTab() || other->Kind == kServerSearchTab) continue;
      // The tab keeps the prefix it is stored under from now on.
      other->IniKey = "Tab" + std::to_string(k++);
      SaveTabDefinition(TabDatabase(*other), *other, other->IniKey,
                        other->TabData ? other->TabData->DataFile : std::string());
    }
    ini.WriteInteger(kTabsSection, kTabCountKey, count - 1);
    if (tab->TabData) CloseDataSource(*tab->TabData);
    ini.EraseSection(TabScanSection(tabId));
  }

  // The event owns the database from here; one that never runs (the program
  // ends first) leaves it to the process's end rather than freeing it after
  // the index library is gone.
  if (TUIDatabase* database = ReleaseTabDatabase(tab->DatabaseId).release()) {
    UnregisterDatabase(database);  // nothing finds it from now on
    conduit->QueueScannerThreadEvent(TScannerThreadEvent([database, serverSearch] {
      RemoveTableDatabase(std::unique_ptr<TUIDatabase>(database), serverSearch);
    }));
  }

  if (CurrentTabInfo(window) == tab) {
    host.ClearSearchSelection(0);
    host.SelectOtherTab(window);
  }
  {
    std::lock_guard guard(TabTableLock());
    host.RemoveTabButton(window, *tab);
    FreeTabInfo(*tab);
    RemoveTabInfo(window, *tab);
  }
  ini.UpdateFile();
  host.RelayoutMainWindow();
  host.TabsChanged(window);
  conduit.reset();
  SyncVarConduitToUI();
}

void LoadGeneric(TGenericLoadEvents& loadEvents, int32_t tabId) {
  if (tabId < kFirstUserTabId) throw std::runtime_error("BUG: Illegal call of LoadGeneric");
  loadEvents.SavedByte = ReadScanPosition(tabId, "byte");
  loadEvents.LastGoodByte = ReadScanPosition(tabId, "lastGoodByte");
  const TabInfoPtr tab = LookupTabInfo(0, tabId);
  const bool socket = tab && tab->Kind == kSocketTab;
  const int64_t size = tab && tab->TabData ? FileSizeByName(tab->TabData->DataFile) : 0;
  loadEvents.RescanNeeded = socket || size != loadEvents.SavedByte;
}

void FinishGenericLoad(TGenericLoadEvents& loadEvents, int32_t tabId) {
  if (!loadEvents.RescanNeeded && loadEvents.LastGoodByte != loadEvents.SavedByte) {
    TabSettings().WriteString(TabScanSection(tabId), "byte", std::to_string(loadEvents.LastGoodByte));
    loadEvents.SavedByte = loadEvents.LastGoodByte;
    loadEvents.RescanNeeded = true;
  }
  if (loadEvents.RescanNeeded)
    EnableTabScanTimer(tabId, true);
  else
    SetGenericScanState(tabId, kGenericScannerClient);
}

void SetGenericScanState(int32_t databaseId, int32_t clientId) {
  ONDO_ASSERT(OnMainThread(), "generic");
  SyncVarConduitToUI();
  IScannerVarConduit conduit = GetScannerVarConduit(true);
  if (conduit->ScanOrderIndexOf(databaseId, clientId) >= conduit->ScanOrderCount()) return;
  TCurScanState state = conduit->GetCurScanState(databaseId, clientId);
  state.SetScanState(kScanRequestStop);
  conduit->WriteCurScanState(state);
}

void InstallUserTabs() {
  TTabTableHooks hooks = CurrentTabTableHooks();
  hooks.loadUserTab = LoadUserTabFromSettings;
  if (!hooks.createTabData) {
    hooks.createTabData = [](int32_t, TTabInfo& tab) {
      return CreateTabData(tab.TabId, tab.DatabaseId, false, std::string());
    };
  }
  SetTabTableHooks(std::move(hooks));
  InstallTabDataStore();
  SetMainWindowHandler(WM_GENERIC_LOAD_BEGIN,
                       [](platform::Msg& msg) { return HandleLoadMessage(msg, LoadGeneric); });
  SetMainWindowHandler(WM_GENERIC_LOAD_END,
                       [](platform::Msg& msg) { return HandleLoadMessage(msg, FinishGenericLoad); });
  SetMainWindowHandler(WM_RELOAD_TAB_SEARCH, HandleReloadTabSearch);
}

}  // namespace ondo
