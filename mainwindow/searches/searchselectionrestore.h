#pragma once
// The saved search on screen across starts: the current search selection
// stored with the window state at close, put back at the next start (the
// saved-searches tree, the favourites tree or a file opened directly), and a
// saved-search file given as the first argument, opened at the first idle.
// User-interface thread; the window's trees and saved-search commands exist.
#include <string>
#include <vector>

namespace ondo {

class TMainForm;
class TSafeIni;

// The current search selection into section General of `ini`.
void SaveSearchSelection(TSafeIni& ini);

// The first run selects "Email" in the saved-searches tree, else its first
// search. Later starts load the stored selection: a tree's search is selected
// there and made visible, an opened file that still exists is opened again;
// when that does not succeed "Email" or the first search is selected, and
// when that fails too a message says so. True when a search was put on
// screen; false without the program's saved-searches tree.
bool RestoreSearchSelection(TMainForm& form, TSafeIni& ini, bool firstRun);

// With a saved-search file (".Ondo") as the first argument: that file,
// expanded to a full path, opened; true when it was put on screen.
bool OpenSavedSearchArgument(TMainForm& form, const std::vector<std::string>& arguments);

}  // namespace ondo
