#pragma once
// Saved searches and user tabs: a server search's tab is made from its state
// (AddUserTab), a server-search tab's settings go back into a state, and the
// user-tab code reads a saved search's definition through the program's
// user-tab host.
#include <string>

#include "search/saved/savedsearch.h"
#include "store/tabs/usertabhost.h"

namespace ondo {

// Where a server part's further texts stand in a tab's server texts
// (TSavedSearchTabFields::serverTexts, TTabData::ServerTexts); the flags are
// {SSL, origin kind}.
inline constexpr int kServerTextCommand = 0;
inline constexpr int kServerTextOrigin = 1;
inline constexpr int kServerTextRoot = 2;

// The state as a user tab's definition reads it: the tab name, the server
// part's structure, server, flags, template and key columns.
TSavedSearchTabFields SavedSearchTabFields(const TSearchState& state);

// Creates the server-search tab of the state in the desktop window's tab
// table (AddUserTab with the state's file path). User-interface thread.
void CreateServerSearchTab(const TSearchState& state);

// Copies location, port, root, command, origin, SSL, origin kind and
// template from the tab data of a server-search tab into the server part
// (nothing when the tab has no tab data). Under the tab-table lock.
void ReadServerSettingsOfTab(const TTabInfo& tab, TXMLServerSearch& server);

// Loads the saved-search file (no tab is created) into `fields`; false when
// the name is no saved-search name, the file is missing or cannot be read.
bool ReadSavedSearchTabFields(const std::string& path, TSavedSearchTabFields& fields);

// The program's user-tab host: saved-search definitions come from the files
// (ReadSavedSearchTabFields), the search on screen is written with
// SaveSearchStateFile, a new search file becomes a local node data with a
// node at the top level of the saved-searches tree (selected), and
// clearing the selection clears the current search selection, a
// server-search tab's database holds the rows its server sends; everything
// else as the headless default. The window's parts derive from it as they
// come.
class TSavedSearchTabHost : public TUserTabHost {
 public:
  bool ReadSavedSearch(const std::string& path, TSavedSearchTabFields& fields) override;
  void SaveCurrentSearch(int32_t window, const std::string& path) override;
  void AddSearchNode(int32_t window, const std::string& path) override;
  void ClearSearchSelection(int32_t window) override;
  // A TServerSearchDatabase over the tab.
  std::unique_ptr<TUIDatabase> CreateServerSearchDatabase(const TTabInfo& tab) override;
};

// Sets a process-wide TSavedSearchTabHost as the user-tab host. Start-up,
// user-interface thread.
void InstallSavedSearchTabHost();

}  // namespace ondo
