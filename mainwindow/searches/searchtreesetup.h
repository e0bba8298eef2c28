#pragma once
// The start-up of the two searches trees, in the main window's order: the
// saved-searches tree (factory refresh, local and server searches read,
// tree file, server folders, packages), the favourites tree (default
// favourites), the saved-search files the tree does not list yet, and the
// one-time organising sort. Headless: the searches pane puts views on the
// trees afterwards. User-interface thread, at start-up.
#include <set>
#include <string>
#include <vector>

namespace ondo {

class TAdminIni;
class TTreeManager;
class TTreeNode;
struct TPackageFacts;

// The layout version the organising sort brings the trees to.
inline constexpr const char* kSearchesOrganizeVersion = "1381";

// The default favourites, in the order they are added.
const std::vector<std::string>& DefaultFavoriteNames();
// A standard search's rank in the standard (or portal) order, names
// compared in capitals; a name outside the list ranks after all of them.
int StandardSearchRank(const std::string& name, bool portal);
// The organising order of two top-level nodes (< 0: a first): in the portal
// edition by the portal order alone; otherwise saved searches before
// folders, each by the standard order.
int OrganizeOrder(const TTreeNode* a, const TTreeNode* b, bool portal);

struct TSearchTreesSetup {
  bool standardInstalled = false;
  bool factoryInstalled = false;
  bool savedRebuilt = false;
  bool favoritesRebuilt = false;
  // The saved-search files the local searches were read from (or that did
  // not read), by file name.
  std::set<std::string> triedFiles;
};

// The saved-searches tree: the saved-searches folder made, the factory
// refresh (unless an administrator's searches or "-adminmode"), the local
// searches and the servers' searches read, the tree file loaded (a file
// that does not read is kept as "<file>.bad"; missing or unreadable: the
// tree is rebuilt with the local searches that are neither standard nor
// sample), the server folders brought in line with the configured
// locations, then the standard and sample packages. Needs the program's
// trees (search/tree/searchtrees.h) and settings.
void SetUpSavedSearchesTree(TAdminIni& ini, const TPackageFacts& facts, TSearchTreesSetup& setup);
// The favourites tree from "favtree.ini"; when the factory searches were
// copied or the tree was rebuilt (outside the workgroup-server edition) the
// default favourites whose local search exists and that it lacks are added
// at the end; "IM" goes without the portal features; every node's data is
// marked as in favourites.
void SetUpFavoritesTree(TTreeManager& favorites, int edition, bool portalFeatures, TSearchTreesSetup& setup);
// Adds, as top-level nodes, the saved-search files ("*.Ondo") of the folder
// that the tree does not hold, their node data taken from the local
// searches (or read from the file and appended there; a file among `tried`
// without node data did not read and is not read again).
void AddUnlistedSavedSearches(TTreeManager& saved, const std::string& folder,
                              const std::set<std::string>& tried = {});
// The organising sort of a rebuilt tree, or of both when the stored
// "SearchesOrganizeVer" differs from kSearchesOrganizeVersion (then stored).
void OrganizeSearchTrees(TAdminIni& ini, TTreeManager& saved, TTreeManager& favorites, bool portal,
                         const TSearchTreesSetup& setup);

// All of it for the program (the trees made first in the data folder).
TSearchTreesSetup SetUpProgramSearchTrees(const std::string& dataFolder);

}  // namespace ondo
