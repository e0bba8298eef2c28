#pragma once
// The tab table of each results window (window 0 the desktop window, 1 the
// window inside the mail client): one TTabInfo record per tab, the built-in
// tabs first, then the user tabs, plus the window's current tab. Each record
// is its own heap object held by shared pointers, so a record handed out by
// a look-up stays valid while the table grows or shrinks, and a tab removed
// meanwhile is simply no longer found by its id. Code that refers to a tab
// across a message or a thread keeps its id and looks it up again.
//
// The built-in tabs' databases (the All database and the calendar, notes,
// journal and tasks tables) exist once per process: the first table built
// creates them, every later one uses the database of each id found in the
// database registry.
//
// One lock guards the shape of every window's table and the current tabs;
// take it through TabTableLock() for more than one look-up. Lock order:
// scanner var conduit, tab table, tab data, UI database.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/text/sortorder.h"
#include "store/tabs/columnsets.h"

class QObject;

namespace ondo {

class TDatabase;
class TUIDatabase;
// Widgets and stores that later layers attach to a tab.
class THeaderPanel;
class TTabPanel;
class TTabData;
class TMultiBrowser;

struct TColumnInfo {
  std::string Caption;
  int32_t FieldId = -1;
  int32_t Width = 0;
  std::shared_ptr<THeaderPanel> HeaderPanel;
  bool RightAlign = false;
  uint8_t Kind = kColumnText;
  bool KeepRightEnd = false;  // path-like: shortened keeping the end of the text
  bool HasSearchEdit = false;
  // The column's two labels in the preview header (name and value).
  std::shared_ptr<QObject> NameLabel;
  std::shared_ptr<QObject> ValueLabel;
};

// Kinds of tab.
inline constexpr uint8_t kTableTab = 0;   // built-in or file-fed table tab
inline constexpr uint8_t kSocketTab = 1;  // fed by a data source over a socket
inline constexpr uint8_t kServerSearchTab = 2;

struct TTabInfo {
  std::string Name;
  int32_t TabId = 0;
  int32_t DatabaseId = kNoDatabaseId;
  // Key prefix of a user tab in section "Tabs" ("Tab" + n, or
  // "TabServerSearch" + id); empty for built-in tabs.
  std::string IniKey;
  std::vector<TColumnInfo> Columns;
  std::shared_ptr<QObject> CustomizePanel;
  QObject* HeaderPaintBox = nullptr;  // owned by the window
  int32_t ScrollX = 0;
  std::unique_ptr<TSortSpec> SortSpec;
  std::shared_ptr<TTabPanel> TabPanel;
  int32_t TabButtonId = -1;
  uint8_t Kind = kTableTab;
  // Column positions of a user tab's fields; -1 none.
  int32_t UniqueField = -1;
  int32_t PathField = -1;
  int32_t NameField = -1;
  int32_t FlagsField = -1;
  std::shared_ptr<TTabData> TabData;
  std::string LastServerText;
  // The field id of a web address shown for a row (0 or less: none), and 1 +
  // the field id of the address each row's page shows in the tab's browser
  // pool (0: none).
  int32_t UrlField = 0;
  int32_t PageUrlField = 0;
  std::shared_ptr<TMultiBrowser> Browser;
  QObject* Toolbar = nullptr;  // owned by the window

  int32_t ColumnCount() const { return static_cast<int32_t>(Columns.size()); }
  bool IsUserTab() const { return TabId >= kFirstUserTabId; }
};

using TabInfoPtr = std::shared_ptr<TTabInfo>;

// What the window's widgets add to a table. Every hook may be left empty
// (no window yet, or headless).
struct TTabTableHooks {
  // Makes the tab's panel (and anything else the window shows for the tab).
  std::function<void(int32_t window, TTabInfo& tab)> createTabPanel{};
  // Fills record `tab` from the settings of user tab n ("Tab" + n), after
  // its IniKey is set: name, ids, columns, tab data, database.
  std::function<void(int32_t window, TTabInfo& tab, int32_t n)> loadUserTab{};
  // Makes a built-in tab's data store (with no definition file).
  std::function<std::shared_ptr<TTabData>(int32_t window, TTabInfo& tab)> createTabData{};
  // The screen's size in pixels (width, height); none gives row 0.
  std::function<std::pair<int, int>()> screenSize{};
};
void SetTabTableHooks(TTabTableHooks hooks);
// The hooks in force (to change one and set them again).
TTabTableHooks CurrentTabTableHooks();

// Makes the database of a built-in tab when the registry has none with its
// id: (id, name, caption) -> the new database, or null when it cannot be
// made yet. The default makes the All database and the four PIM tables
// (store/pim/pimtables.h) in the data folder.
using TabDatabaseMaker = std::function<std::unique_ptr<TUIDatabase>(int32_t id, const std::string& name,
                                                                     const std::string& caption)>;
void SetTabDatabaseMaker(TabDatabaseMaker maker);
// Frees the built-in databases this module made and the user tabs'
// databases it keeps (shutdown and tests). The tables must not be used for
// their databases afterwards.
void FreeTabDatabases();
// Keeps a user tab's database until it is released or freed with the
// others; returns it.
TUIDatabase* AdoptTabDatabase(std::unique_ptr<TUIDatabase> database);
// Gives up the kept database of the id to the caller; null when none is kept.
std::unique_ptr<TUIDatabase> ReleaseTabDatabase(int32_t id);

// The lock over every window's table and current tab (recursive).
std::recursive_mutex& TabTableLock();

// Builds the window's whole table: the built-in tabs, one record per user
// tab listed under "Tabs" "NumTabs", then InitTabInfo on every record; the
// window's current tab becomes the first record.
void LoadTabTable(int32_t window);
// Appends the ten built-in tabs (their databases made when missing);
// returns the last position, 9.
int32_t BuildBuiltInTabs(int32_t window);
// Resets a record's view state: scroll 0, no server text, a sort order on the
// field of column 0 ascending; for a built-in tab also kind 0, no field
// positions and a new data store.
void InitTabInfo(int32_t window, TTabInfo& tab);
// The id of a new user tab: "General" "TabIDCount" (default 1000) plus one,
// which is stored back, so ids are never used twice.
int32_t NewUserTabId();
void SetColumnInfo(TColumnInfo& column, const std::string& caption, int32_t fieldId, bool rightAlign,
                   bool keepRightEnd, uint8_t kind, int32_t width);

// The window's records in table order (a copy of the pointers).
std::vector<TabInfoPtr> TabTable(int32_t window);
int32_t TabTableLength(int32_t window);
// The record at a position; null outside the table.
TabInfoPtr TabInfoAt(int32_t window, int32_t position);
// Resizes the window's table (new records are fresh). The current tab stays
// on the same position; when that position is gone the window has none.
void SetTabTableLength(int32_t window, int32_t length);
// Appends a fresh record and returns it.
TabInfoPtr AppendTabInfo(int32_t window);
// Takes the record out of the window's table. When it was the current tab,
// the record now at its position becomes current (none when there is none);
// any other current tab stays.
bool RemoveTabInfo(int32_t window, const TTabInfo& tab);
// Frees what a record owns: columns, sort order, data store, browser,
// customise panel.
void FreeTabInfo(TTabInfo& tab);
// FreeTabInfo on every record, then an empty table without a current tab.
void ClearTabTable(int32_t window);

TabInfoPtr CurrentTabInfo(int32_t window);
// Null clears it; a record of another window is refused.
bool SetCurrentTabInfo(int32_t window, const TabInfoPtr& tab);

// The record with the tab id; null when none.
TabInfoPtr LookupTabInfo(int32_t window, int32_t tabId);
// The same; raises std::runtime_error "FindTabInfo: Invalid tabid specified: <id>".
TabInfoPtr FindTabInfo(int32_t tabId, int32_t window = 0);
QObject* TabToolbar(int32_t window, int32_t tabId);
// The id of the first tab whose name equals `name` ignoring case; -1 none.
int32_t TabIdByName(int32_t window, const std::string& name);
// The name of the record at the position for tab lists ("Attachments",
// "Contacts" and "Tasks" for tabs 3, 6 and 10); empty outside the table.
std::string TabDisplayName(int32_t position, int32_t window = 0);

// The database the tab shows; null when it has none or it does not exist.
TDatabase* TabDatabase(const TTabInfo& tab);

}  // namespace ondo
