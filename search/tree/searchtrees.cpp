/*
 * Holds both searches trees in one function-local static and publishes their managers through
 * separate pointers, which can also be set to managers owned elsewhere. CreateSearchTrees builds
 * the two pairs, configures them and installs the search-screen hooks; LoadSearchTreeFile can then
 * fill a tree from its manager's file. SaveSearchTrees works on the published managers, not on the
 * owned ones, and FreeSearchTrees withdraws hooks and pointers before it destroys the trees.
 */
#include "search/tree/searchtrees.h"

#include <filesystem>
#include <memory>

#include "core/logs/usagelog.h"
#include "platform/folders.h"
#include "search/tree/searchnodedata.h"
#include "search/saved/searchscreen.h"
#include "search/tree/searchtree.h"
#include "search/tree/searchtreecheck.h"
#include "search/client/serverlist.h"
#include "search/tree/treemanager.h"
#include "core/startmodes.h"

namespace ondo {

namespace {

namespace fs = std::filesystem;

struct TProgramTree {
  std::unique_ptr<TSearchTree> tree;
  std::unique_ptr<TTreeManager> manager;
};

struct TProgramTrees {
  TProgramTree saved, favorites;
  TTreeManager* savedManager = nullptr;
  TTreeManager* favoritesManager = nullptr;
};

TProgramTrees& Trees() {
  static TProgramTrees trees;
  return trees;
}

TProgramTree MakeTree(const std::string& file) {
  TProgramTree made;
  // The manager is built on this tree, so the tree lives on the heap: its address stays the same
  // when the pair is moved into Trees().
  made.tree = std::make_unique<TSearchTree>();
  made.manager = std::make_unique<TTreeManager>(*made.tree);
  made.manager->treeFile = file;
  return made;
}

}  // namespace

TTreeManager* SavedSearchesManager() { return Trees().savedManager; }
TTreeManager* FavoritesManager() { return Trees().favoritesManager; }

void SetProgramTreeManagers(TTreeManager* savedSearches, TTreeManager* favorites) {
  Trees().savedManager = savedSearches;
  Trees().favoritesManager = favorites;
}

void CreateSearchTrees(const std::string& dataFolder) {
  TProgramTrees& trees = Trees();
  trees.saved = MakeTree(platform::JoinPath(dataFolder, "searchestree.ini"));
  trees.favorites = MakeTree(platform::JoinPath(dataFolder, "favtree.ini"));
  TTreeManager& saved = *trees.saved.manager;
  TTreeManager& favorites = *trees.favorites.manager;
  saved.acceptFromOtherTree = false;
  favorites.acceptFoldersFromOtherTree = false;
  favorites.allowRemoteSearches = true;
  SetProgramTreeManagers(&saved, &favorites);
  TSearchTreeHooks hooks;
  // Asks for the manager at call time, so the hook follows SetProgramTreeManagers and answers
  // false when there is none.
  hooks.savedTreeHasSelection = [] {
    return SavedSearchesManager() && SavedSearchesManager()->GetSingleSelection() != nullptr;
  };
  hooks.checkTrees = [](const std::string& reason) { CheckTrees(reason); };
  SetSearchTreeHooks(hooks);
}

bool LoadSearchTreeFile(TTreeManager& manager) {
  std::error_code error;
  if (!fs::exists(manager.treeFile, error)) return false;
  std::string reason;
  if (manager.LoadFromFile({}, &reason)) return true;
  const std::string kept = manager.treeFile + ".bad";
  fs::rename(manager.treeFile, kept, error);
  WriteLogLine("The searches tree " + manager.treeFile + " does not read (" + reason + "); kept as " + kept);
  // Makes the tree certainly empty, whatever nodes it held before the failed read.
  manager.Tree().Clear();
  return false;
}

void SaveSearchTrees() {
  for (TTreeManager* manager : {SavedSearchesManager(), FavoritesManager()}) {
    if (manager) manager->SaveToFile();
  }
}

void FreeSearchTrees() {
  SetSearchTreeHooks({});
  SetProgramTreeManagers(nullptr, nullptr);
  TProgramTrees& trees = Trees();
  trees.saved = {};
  trees.favorites = {};
}

}  // namespace ondo
