#pragma once
// The program's two searches trees: the saved-searches tree
// ("searchestree.ini") and the favourites tree ("favtree.ini"), each a
// headless TSearchTree with its TTreeManager, made at start-up and saved at
// shutdown. The widgets bind views to the trees later. User-interface
// thread.
#include <string>

namespace ondo {

class TTreeManager;

// Null before SetUpSearchTrees and after FreeSearchTrees.
TTreeManager* SavedSearchesManager();
TTreeManager* FavoritesManager();
// Lets others' managers stand for the program's (tests); null for none. Not
// owned.
void SetProgramTreeManagers(TTreeManager* savedSearches, TTreeManager* favorites);

// Makes both trees and managers configured as the main window uses them,
// loads their files from the data folder, then the server searches
// (LoadServerSearches) and binds the nodes (AttachNodeData). A tree file that
// does not read is kept as "<file>.bad" (replacing an older one) and logged;
// that saved-searches tree, like one without a file, starts with the local
// searches at the top level (an unreadable favourites file gives an empty
// tree). Fills the search-screen hooks (search/searchscreen.h); the local
// searches must be loaded first. True when the saved-searches tree's file
// was read (false: it was missing or did not read, the tree rebuilt).
bool SetUpSearchTrees(const std::string& dataFolder);
// Writes both trees to their files.
void SaveSearchTrees();
// Forgets the trees and managers and the hooks (the node data stay).
void FreeSearchTrees();

}  // namespace ondo
