#pragma once
// Adding and removing user tabs (table tabs over a data file, tabs fed by a
// data source over a socket, server-search tabs over a saved search), and the
// main window's side of a user tab's index loading.
//
// Adding and removing run on the user-interface thread and hold the UI copy
// of the scanner var conduit's lock throughout, so that the scanner thread
// never sees a half-made tab; the table's shape changes under the tab-table
// lock. What the window, the searches and the tab data store do meanwhile
// goes through the user-tab host (store/tabs/usertabhost.h).
#include <cstdint>
#include <string>

#include "store/tabs/tabtable.h"

namespace ondo {

struct TSavedSearchTabFields;
class TGenericLoadEvents;

// The client number of a user tab's one scanner.
inline constexpr int32_t kGenericScannerClient = 1;

// Appends a user tab for the data file (or the saved search) to the window's
// table: a new tab id (TabIDCount + 1), its name, key prefix, definition,
// panels and toolbar, and for a table or socket tab a saved search of its
// own in the saved-searches folder. Returns the new record.
TabInfoPtr AddUserTab(const std::string& dataFile, int32_t window, const TSavedSearchTabFields* searchState);

// Removes the user tab: the remaining table and socket tabs are written
// again as "Tab" + 0 on, its "Tab" + id + "Scan" section goes, and its
// database is erased (unless it is a server-search tab's) and freed on the
// scanner thread. Raises "FindTabInfo: Invalid tabid specified: <id>" for a
// tab that is not in the window's table.
void RemoveUserTab(int32_t tabId, int32_t window);

// The handlers of WM_GENERIC_LOAD_BEGIN and WM_GENERIC_LOAD_END. LoadGeneric
// raises "BUG: Illegal call of LoadGeneric" for a built-in tab id.
void LoadGeneric(TGenericLoadEvents& loadEvents, int32_t tabId);
void FinishGenericLoad(TGenericLoadEvents& loadEvents, int32_t tabId);
// Requests the scan of (database, client) stopped; nothing when no scanner
// state of that key exists. User-interface thread only (asserted).
void SetGenericScanState(int32_t databaseId, int32_t clientId);

// Installs the user tabs in the running program: the tab table reads user
// tabs from the settings (and gives the built-in tabs a tab data without a
// definition file), and the main window handles WM_GENERIC_LOAD_BEGIN,
// WM_GENERIC_LOAD_END and WM_RELOAD_TAB_SEARCH, each looking its tab up
// again by id (a tab that is gone is skipped).
void InstallUserTabs();

}  // namespace ondo
