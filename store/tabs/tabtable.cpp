#include "store/tabs/tabtable.h"

#include <algorithm>
#include <stdexcept>

#include "core/settings/adminini.h"
#include "core/displayinfo.h"
#include "store/alldatabase.h"
#include "store/tabs/columntable.h"
#include "store/database.h"
#include "store/datafolder.h"
#include "store/pim/pimtables.h"
#include "store/uidatabase.h"

namespace ondo {

namespace {

struct WindowTable {
  std::vector<TabInfoPtr> records;
  TabInfoPtr current;
};

std::vector<WindowTable>& Windows() {
  static std::vector<WindowTable> windows;
  return windows;
}

// The window's table, made when the window has none yet. Under the lock.
WindowTable& TableOf(int32_t window) {
  if (window < 0) throw std::out_of_range("Invalid window number: " + std::to_string(window));
  auto& windows = Windows();
  if (static_cast<size_t>(window) >= windows.size()) windows.resize(window + 1);
  return windows[window];
}

// The window's table when it exists; null otherwise. Under the lock.
WindowTable* ExistingTable(int32_t window) {
  auto& windows = Windows();
  if (window < 0 || static_cast<size_t>(window) >= windows.size()) return nullptr;
  return &windows[window];
}

TTabTableHooks& Hooks() {
  static TTabTableHooks hooks;
  return hooks;
}

std::unique_ptr<TUIDatabase> MakeDefaultDatabase(int32_t id, const std::string& name, const std::string& caption) {
  if (id == kAllDatabaseId) return std::make_unique<TAllDatabase>(id, caption, name, StoreDataFolder());
  return MakePimDatabase(id, caption, StoreDataFolder());
}

TabDatabaseMaker& Maker() {
  static TabDatabaseMaker maker = MakeDefaultDatabase;
  return maker;
}

std::vector<std::unique_ptr<TUIDatabase>>& MadeDatabases() {
  static std::vector<std::unique_ptr<TUIDatabase>> databases;
  return databases;
}

struct BuiltInDatabase {
  int32_t id;
  const char* name;
  const char* caption;  // empty: the tab's name
};
constexpr BuiltInDatabase kBuiltInDatabases[] = {{kAllDatabaseId, "all", "All"},
                                                 {kCalendarTabId, "calendar", ""},
                                                 {kNotesTabId, "note", ""},
                                                 {kJournalTabId, "journal", ""},
                                                 {kTasksTabId, "otask", ""}};

// The registry's database of the id, made when there is none. A database
// that cannot be made leaves its tabs without one.
void EnsureBuiltInDatabase(int32_t id, const std::string& tabName) {
  if (FindDatabase(id)) return;
  for (const BuiltInDatabase& known : kBuiltInDatabases) {
    if (known.id != id) continue;
    const std::string caption = *known.caption ? known.caption : tabName;
    std::unique_ptr<TUIDatabase> database = Maker() ? Maker()(id, known.name, caption) : nullptr;
    if (database) MadeDatabases().push_back(std::move(database));
    return;
  }
}

int ScreenRow() {
  if (Hooks().screenSize) {
    const auto [width, height] = Hooks().screenSize();
    return ScreenSizeRow(width, height);
  }
  const auto [width, height] = DisplayPrimaryScreenSize();
  if (width <= 0 || height <= 0) return 0;
  return ScreenSizeRow(width, height);
}

void ReadUserTab(int32_t window, TTabInfo& tab, int32_t n) {
  tab.IniKey = "Tab" + std::to_string(n);
  if (TAdminIni* ini = StateIni()) {
    tab.Name = ini->ReadString("Tabs", tab.IniKey + "Name", "Error");
    tab.TabId = ini->ReadInteger("Tabs", tab.IniKey + "ID", kFirstUserTabId);
  } else {
    tab.Name = "Error";
    tab.TabId = kFirstUserTabId;
  }
  tab.DatabaseId = tab.TabId;
  if (Hooks().createTabPanel) Hooks().createTabPanel(window, tab);
  if (Hooks().loadUserTab) Hooks().loadUserTab(window, tab, n);
}

}  // namespace

void SetTabTableHooks(TTabTableHooks hooks) { Hooks() = std::move(hooks); }

void SetTabDatabaseMaker(TabDatabaseMaker maker) { Maker() = maker ? std::move(maker) : MakeDefaultDatabase; }

void FreeTabDatabases() { MadeDatabases().clear(); }

TTabTableHooks CurrentTabTableHooks() { return Hooks(); }

TUIDatabase* AdoptTabDatabase(std::unique_ptr<TUIDatabase> database) {
  if (!database) return nullptr;
  std::lock_guard guard(TabTableLock());
  MadeDatabases().push_back(std::move(database));
  return MadeDatabases().back().get();
}

std::unique_ptr<TUIDatabase> ReleaseTabDatabase(int32_t id) {
  std::lock_guard guard(TabTableLock());
  auto& databases = MadeDatabases();
  const auto at = std::find_if(databases.begin(), databases.end(),
                               [id](const std::unique_ptr<TUIDatabase>& d) { return d->GetId() == id; });
  if (at == databases.end()) return nullptr;
  std::unique_ptr<TUIDatabase> database = std::move(*at);
  databases.erase(at);
  return database;
}

std::recursive_mutex& TabTableLock() {
  static std::recursive_mutex lock;
  return lock;
}

int32_t NewUserTabId() {
  TAdminIni* ini = StateIni();
  if (!ini) throw std::runtime_error("NewUserTabId: no settings store");
  const int32_t id = ini->ReadInteger("General", "TabIDCount", kFirstUserTabId) + 1;
  ini->WriteInteger("General", "TabIDCount", id);
  return id;
}

void SetColumnInfo(TColumnInfo& column, const std::string& caption, int32_t fieldId, bool rightAlign,
                   bool keepRightEnd, uint8_t kind, int32_t width) {
  column.Caption = caption;
  column.FieldId = fieldId;
  column.RightAlign = rightAlign;
  column.KeepRightEnd = keepRightEnd;
  column.Kind = kind;
  column.Width = width;
  column.HasSearchEdit = true;
}

int32_t BuildBuiltInTabs(int32_t window) {
  const int row = ScreenRow();
  std::lock_guard guard(TabTableLock());
  EnsureBuiltInDatabase(kAllDatabaseId, "All");
  int32_t last = -1;
  for (const TBuiltInTabDef& def : BuiltInTabs()) {
    TabInfoPtr tab = AppendTabInfo(window);
    last = TabTableLength(window) - 1;
    tab->Name = def.name;
    tab->TabId = def.tabId;
    tab->DatabaseId = def.databaseId;
    EnsureBuiltInDatabase(def.databaseId, def.name);
    if (Hooks().createTabPanel) Hooks().createTabPanel(window, *tab);
    tab->Columns.resize(def.columns.size());
    for (size_t i = 0; i < def.columns.size(); ++i) {
      const TColumnDef& c = def.columns[i];
      SetColumnInfo(tab->Columns[i], c.caption, c.fieldId, c.rightAlign, c.keepRightEnd, c.kind,
                    DefaultColumnWidth(c, row));
    }
    SetColumnCaptions(*tab);
  }
  return last;
}

void InitTabInfo(int32_t window, TTabInfo& tab) {
  tab.ScrollX = 0;
  tab.LastServerText.clear();
  tab.SortSpec = std::make_unique<TSortSpec>();
  tab.SortSpec->AddKey(tab.Columns.empty() ? -1 : tab.Columns[0].FieldId, false);
  if (tab.IsUserTab()) return;
  tab.Kind = kTableTab;
  tab.UniqueField = tab.PathField = tab.NameField = tab.FlagsField = -1;
  tab.UrlField = tab.PageUrlField = 0;
  tab.TabData = Hooks().createTabData ? Hooks().createTabData(window, tab) : nullptr;
}

void LoadTabTable(int32_t window) {
  std::lock_guard guard(TabTableLock());
  BuildBuiltInTabs(window);
  const int32_t count = StateIni() ? StateIni()->ReadInteger("Tabs", "NumTabs", 0) : 0;
  for (int32_t n = 0; n < count; ++n) ReadUserTab(window, *AppendTabInfo(window), n);
  for (const TabInfoPtr& tab : TableOf(window).records) InitTabInfo(window, *tab);
  SetCurrentTabInfo(window, TabInfoAt(window, 0));
}

std::vector<TabInfoPtr> TabTable(int32_t window) {
  std::lock_guard guard(TabTableLock());
  WindowTable* table = ExistingTable(window);
  return table ? table->records : std::vector<TabInfoPtr>{};
}

int32_t TabTableLength(int32_t window) {
  std::lock_guard guard(TabTableLock());
  WindowTable* table = ExistingTable(window);
  return table ? static_cast<int32_t>(table->records.size()) : 0;
}

TabInfoPtr TabInfoAt(int32_t window, int32_t position) {
  std::lock_guard guard(TabTableLock());
  WindowTable* table = ExistingTable(window);
  if (!table || position < 0 || position >= static_cast<int32_t>(table->records.size())) return nullptr;
  return table->records[position];
}

void SetTabTableLength(int32_t window, int32_t length) {
  std::lock_guard guard(TabTableLock());
  WindowTable& table = TableOf(window);
  auto& records = table.records;
  const auto at = std::find(records.begin(), records.end(), table.current);
  const auto position = table.current && at != records.end() ? at - records.begin() : -1;
  const size_t newLength = static_cast<size_t>(std::max(length, 0));
  const size_t oldLength = records.size();
  records.resize(newLength);
  for (size_t i = oldLength; i < newLength; ++i) records[i] = std::make_shared<TTabInfo>();
  table.current = position >= 0 && static_cast<size_t>(position) < newLength ? records[position] : nullptr;
}

TabInfoPtr AppendTabInfo(int32_t window) {
  std::lock_guard guard(TabTableLock());
  WindowTable& table = TableOf(window);
  table.records.push_back(std::make_shared<TTabInfo>());
  return table.records.back();
}

bool RemoveTabInfo(int32_t window, const TTabInfo& tab) {
  std::lock_guard guard(TabTableLock());
  WindowTable* table = ExistingTable(window);
  if (!table) return false;
  auto& records = table->records;
  const auto at = std::find_if(records.begin(), records.end(), [&](const TabInfoPtr& r) { return r.get() == &tab; });
  if (at == records.end()) return false;
  const bool wasCurrent = table->current == *at;
  const auto position = at - records.begin();
  records.erase(at);
  if (wasCurrent) table->current = position < static_cast<long>(records.size()) ? records[position] : nullptr;
  return true;
}

void FreeTabInfo(TTabInfo& tab) {
  tab.Columns.clear();
  tab.SortSpec.reset();
  tab.TabData.reset();
  tab.Browser.reset();
  tab.CustomizePanel.reset();
}

void ClearTabTable(int32_t window) {
  std::lock_guard guard(TabTableLock());
  WindowTable* table = ExistingTable(window);
  if (!table) return;
  for (const TabInfoPtr& tab : table->records) FreeTabInfo(*tab);
  table->records.clear();
  table->current.reset();
}

TabInfoPtr CurrentTabInfo(int32_t window) {
  std::lock_guard guard(TabTableLock());
  WindowTable* table = ExistingTable(window);
  return table ? table->current : nullptr;
}

bool SetCurrentTabInfo(int32_t window, const TabInfoPtr& tab) {
  std::lock_guard guard(TabTableLock());
  WindowTable& table = TableOf(window);
  if (tab && std::find(table.records.begin(), table.records.end(), tab) == table.records.end()) return false;
  table.current = tab;
  return true;
}

TabInfoPtr LookupTabInfo(int32_t window, int32_t tabId) {
  std::lock_guard guard(TabTableLock());
  WindowTable* table = ExistingTable(window);
  if (!table) return nullptr;
  for (const TabInfoPtr& tab : table->records)
    if (tab->TabId == tabId) return tab;
  return nullptr;
}

TabInfoPtr FindTabInfo(int32_t tabId, int32_t window) {
  TabInfoPtr tab = LookupTabInfo(window, tabId);
  if (!tab) throw std::runtime_error("FindTabInfo: Invalid tabid specified: " + std::to_string(tabId));
  return tab;
}

QObject* TabToolbar(int32_t window, int32_t tabId) {
  TabInfoPtr tab = LookupTabInfo(window, tabId);
  return tab ? tab->Toolbar : nullptr;
}

int32_t TabIdByName(int32_t window, const std::string& name) {
  std::lock_guard guard(TabTableLock());
  WindowTable* table = ExistingTable(window);
  if (!table) return -1;
  for (const TabInfoPtr& tab : table->records)
    if (EqualsIgnoringCase(tab->Name, name)) return tab->TabId;
  return -1;
}

std::string TabDisplayName(int32_t position, int32_t window) {
  TabInfoPtr tab = TabInfoAt(window, position);
  if (!tab) return "";
  switch (tab->TabId) {
    case kAttachmentTabId: return "Attachments";
    case kContactTabId: return "Contacts";
    case kTasksTabId: return "Tasks";
    default: return tab->Name;
  }
}

TDatabase* TabDatabase(const TTabInfo& tab) {
  return tab.DatabaseId == kNoDatabaseId ? nullptr : FindDatabase(tab.DatabaseId);
}

}  // namespace ondo
