#pragma once
// The program's two searches trees: the saved-searches tree
// ("searchestree.ini") and the favourites tree ("favtree.ini"), each a
// headless TSearchTree with its TTreeManager, made at start-up and saved at
// shutdown. The main window fills them (mainwindow/searches/searchtreesetup.h) and
// shows them in its searches pane. User-interface
// thread.
#include <string>

namespace ondo {

class TTreeManager;

// Null before CreateSearchTrees and after FreeSearchTrees.
TTreeManager* SavedSearchesManager();
TTreeManager* FavoritesManager();
// Lets others' managers stand for the program's (tests); null for none. Not
// owned.
void SetProgramTreeManagers(TTreeManager* savedSearches, TTreeManager* favorites);

// Makes both trees and managers configured as the main window uses them
// (no nodes yet; the window's start-up fills them) and fills the
// search-screen hooks (search/saved/searchscreen.h).
void CreateSearchTrees(const std::string& dataFolder);
// Reads the manager's tree file: true when it was read. False when it is
// missing, or when it does not read: it is then kept as "<file>.bad"
// (replacing an older one), logged, and the tree left empty.
bool LoadSearchTreeFile(TTreeManager& manager);
// Writes both trees to their files.
void SaveSearchTrees();
// Forgets the trees and managers and the hooks (the node data stay).
void FreeSearchTrees();

}  // namespace ondo
