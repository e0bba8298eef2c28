#pragma once
// Saved searches and user tabs: a server search's tab is made from its state,
// and a server-search tab's settings go back into a state.
#include "search/savedsearch.h"

namespace ondo {

// Creates the server-search tab of the state in the desktop window's tab
// table (its name the state's tab name, its settings and columns the
// state's server part). User-interface thread.
void CreateServerSearchTab(const TSearchState& state);

// Copies location, port, root, command, origin, SSL, origin kind and
// template from the settings of a server-search tab into the server part.
// Under the tab-table lock.
void ReadServerSettingsOfTab(const TTabInfo& tab, TXMLServerSearch& server);

}  // namespace ondo
