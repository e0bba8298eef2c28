/*
 * Builds the saved-searches tree and the favourites tree at start-up, passing one
 * TSearchTreesSetup from step to step so that later steps know what earlier ones did. The saved
 * searches come first: the default favourites are looked up among the node data read there, and
 * factoryInstalled, set there, helps decide whether they are added. The names kept in triedFiles
 * then tell AddUnlistedSavedSearches which files were already attempted. Sorting comes last, so
 * that it also covers the nodes the earlier steps added.
 */
#include "mainwindow/searches/searchtreesetup.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/settings/adminini.h"
#include "core/settings/buildidentity.h"
#include "core/startmodes.h"
#include "core/text/asciitext.h"
#include "core/text/strings.h"
#include "core/text/versiontexts.h"
#include "mainwindow/searches/searchpackages.h"
#include "panes/options/adminoptions.h"
#include "search/saved/factorysearches.h"
#include "search/saved/savedsearch.h"
#include "search/tree/searchnodedata.h"
#include "search/tree/searchnodevalues.h"
#include "search/tree/searchtree.h"
#include "search/tree/searchtrees.h"
#include "search/client/serverfolders.h"
#include "search/client/serverlist.h"
#include "search/tree/treemanager.h"

namespace ondo {

namespace {

namespace fs = std::filesystem;

const std::vector<std::string>& StandardOrder() {
  static const std::vector<std::string> order = {"EMAIL",    "INBOX",    "SENT ITEMS", "ATTACHMENTS",
                                                 "FILES",    "DOCUMENTS", "PICTURES",  "MUSIC",
                                                 "CONTACTS", "IM",        "ALL"};
  return order;
}

// The position is the rank, as in StandardOrder. "FILES" is not in this list, so a search of that
// name ranks 10 here, behind "SENT ITEMS" at 9, while it ranks 4 in the standard order.
const std::vector<std::string>& PortalOrder() {
  static const std::vector<std::string> order = {"EMAIL",    "ATTACHMENTS", "CONTACTS", "IM",    "DOCUMENTS",
                                                 "PICTURES", "MUSIC",       "ALL",      "INBOX", "SENT ITEMS"};
  return order;
}

// Folders and server folders rank after saved searches.
bool IsFolderKind(const TTreeNode* node) { return IsFolderNode(node) || IsServerFolderNode(node); }

std::string NodeSortName(const TTreeNode* node) {
  return IsSearchNode(node) ? GetNodeName(node) : node->Caption();
}

void SortTopLevel(TTreeManager& manager, bool portal) {
  TTreeNode* first = manager.Tree().FirstTopNode();
  if (!first) return;
  manager.SortSiblings(first, true, [portal](const TTreeNode* a, const TTreeNode* b) {
    return OrganizeOrder(a, b, portal);
  });
}

// Returns bare file names, without the folder, in whatever order the file system gives them. A
// folder that is missing or cannot be opened gives an empty list instead of raising.
std::vector<std::string> SavedSearchFiles(const std::string& folder) {
  std::vector<std::string> files;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    const std::string extension = kSearchFileExtension;
    // The length test comes first: it rules out a name that is nothing but the extension and makes
    // name[0] a real character. The extension must match in its exact case.
    if (name.size() > extension.size() && name[0] != '.' && name.ends_with(extension) && it->is_regular_file(error))
      files.push_back(name);
  }
  return files;
}

}  // namespace

const std::vector<std::string>& DefaultFavoriteNames() {
  static const std::vector<std::string> names = {"Email",      "Attachments", "Files",     "Contacts",
                                                 "IM",         "All",         "Inbox",     "Sent Items",
                                                 "Documents",  "Pictures",    "Music"};
  return names;
}

int StandardSearchRank(const std::string& name, bool portal) {
  const std::vector<std::string>& order = portal ? PortalOrder() : StandardOrder();
  const auto found = std::find(order.begin(), order.end(), AsciiUpperText(name));
  // A name that is not found yields the list's size: 11 in the standard order, 10 in the portal
  // order. "Inbox" gives 1 and 8.
  return static_cast<int>(found - order.begin());
}

// Works as a three-way comparison by subtracting ranks: outside the portal edition "Files" (4)
// against "Inbox" (1) gives 3, so "Inbox" goes first. Two names outside the list give 0, which
// leaves their order to SortSiblings.
int OrganizeOrder(const TTreeNode* a, const TTreeNode* b, bool portal) {
  if (!portal && IsFolderKind(a) != IsFolderKind(b)) return IsFolderKind(a) ? 1 : -1;
  return StandardSearchRank(NodeSortName(a), portal) - StandardSearchRank(NodeSortName(b), portal);
}

void SetUpSavedSearchesTree(TAdminIni& ini, const TPackageFacts& facts, TSearchTreesSetup& setup) {
  std::error_code error;
  // A failure is not reported here; the listing below then finds no files.
  fs::create_directories(facts.savedFolder, error);
  SetUpSavedSearches([&] { setup.factoryInstalled = RefreshFactorySearches(ini, facts); });
  // Recorded before the packages are installed, so a file that reaches the folder after this point
  // is not taken for one that was already tried.
  for (const std::string& file : SavedSearchFiles(facts.savedFolder)) setup.triedFiles.insert(file);
  LoadServerSearches(facts.savedFolder);
  TTreeManager& saved = *SavedSearchesManager();
  setup.savedRebuilt = !LoadSearchTreeFile(saved);
  SetUpServerFolders();
  if (TServerFolders* servers = ProgramServerFolders())
    servers->ReconcileWithLocations(StartValues().serverSearchesOn);
  // The file gave no tree, so the nodes are made from the local searches. Standard and sample
  // searches are left out here; InstallShippedPackages below is told of the rebuild.
  if (setup.savedRebuilt) {
    for (const auto& data : LocalSearches()) {
      if (!data->deleted && data->type != kStandardSearch && data->type != kSampleSearch)
        saved.AddSearchNode(nullptr, data.get());
    }
  } else {
    saved.AttachNodeData();
  }
  setup.standardInstalled = InstallShippedPackages(ini, saved, setup.savedRebuilt, facts);
}

void SetUpFavoritesTree(TTreeManager& favorites, int edition, bool portalFeatures, TSearchTreesSetup& setup) {
  setup.favoritesRebuilt = !LoadSearchTreeFile(favorites);
  if (!setup.favoritesRebuilt) favorites.AttachNodeData();
  // A default favourite the user took out therefore comes back once the factory searches have been
  // copied again, provided its search is not marked deleted.
  if (edition != kEditionWorkgroupServer && (setup.factoryInstalled || setup.favoritesRebuilt)) {
    for (const std::string& name : DefaultFavoriteNames()) {
      const TSearchLocator locator(name, true, "");
      TSearchNodeData* data = FindSearchNodeData(locator);
      if (data && !data->deleted && !favorites.FindNode(locator, true)) favorites.AddSearchNode(nullptr, data, name);
    }
  }
  // Has to follow the loop above, since "IM" is itself one of the default names and may just have
  // been added.
  if (!portalFeatures) {
    if (TTreeNode* im = favorites.FindNode(TSearchLocator("IM", true, ""), true)) favorites.Tree().Delete(im);
  }
  // Runs after "IM" is deleted, so that this pass does not mark its data through a node that is
  // about to go. Nodes without data are skipped.
  for (TTreeNode* node : favorites.Tree().Nodes()) {
    if (node->data) node->data->inFavorites = true;
  }
}

// Walks two sorted lists side by side. With the files "Budget.Ondo" and "Email.Ondo" and the
// listed name "EMAIL.ONDO", "BUDGET.ONDO" is smaller than the listed name and gets a node, then
// "EMAIL.ONDO" matches and is skipped.
void AddUnlistedSavedSearches(TTreeManager& saved, const std::string& folder, const std::set<std::string>& tried) {
  std::vector<std::string> files = SavedSearchFiles(folder);
  std::vector<std::string> listed;
  saved.LocalSearchFileNames(listed);
  if (listed.size() >= files.size()) return;
  std::sort(files.begin(), files.end(),
            [](const std::string& a, const std::string& b) { return AsciiUpperText(a) < AsciiUpperText(b); });
  // Listed names are compared as they stand with the capitals of each file name, so the walk
  // relies on LocalSearchFileNames giving capitals. Both lists must be in the same order because
  // `at` never moves back.
  std::sort(listed.begin(), listed.end());
  size_t at = 0;
  for (const std::string& file : files) {
    const std::string upper = AsciiUpperText(file);
    while (at < listed.size() && listed[at] < upper) ++at;
    if (at < listed.size() && listed[at] == upper) continue;
    const std::string name = NameBeforeFirstDot(file);
    TSearchNodeData* data = FindSearchNodeData(TSearchLocator(name, true, ""));
    if (!data && tried.count(file)) continue;
    if (!data) {
      std::unique_ptr<TSearchNodeData> made;
      try {
        made = CreateSearchNodeData((fs::path(folder) / file).string(), true);
      } catch (const std::exception&) {
        continue;  // its diagnostic block is in the usage log
      }
      if (!made) continue;
      // The bare pointer is taken before the move. It stays valid because LocalSearches then owns
      // the same object, and the tree node refers to that object.
      data = made.get();
      LocalSearches().push_back(std::move(made));
    }
    saved.AddSearchNode(nullptr, data);
  }
}

void OrganizeSearchTrees(TAdminIni& ini, TTreeManager& saved, TTreeManager& favorites, bool portal,
                         const TSearchTreesSetup& setup) {
  // A setting that was never stored reads as "0", which differs from the current version, so both
  // trees are sorted the first time. Later starts leave a tree that loaded from its file in the
  // order it has.
  const bool versionDiffers =
      CompareVersionTexts(ini.ReadString("General", "SearchesOrganizeVer", "0"), kSearchesOrganizeVersion) != 0;
  if (versionDiffers || setup.savedRebuilt) SortTopLevel(saved, portal);
  if (versionDiffers || setup.favoritesRebuilt) SortTopLevel(favorites, portal);
  if (versionDiffers) ini.WriteString("General", "SearchesOrganizeVer", kSearchesOrganizeVersion);
}

TSearchTreesSetup SetUpProgramSearchTrees(const std::string& dataFolder) {
  TSearchTreesSetup setup;
  TAdminIni* ini = StateIni();
  CreateSearchTrees(dataFolder);
  // The trees already exist at this point, so without settings the caller still has both,
  // unfilled, and a result with every flag false.
  if (!ini) return setup;
  const TPackageFacts facts = CurrentPackageFacts(AdminModeOn());
  SetUpSavedSearchesTree(*ini, facts, setup);
  SetUpFavoritesTree(*FavoritesManager(), Edition(), StartValues().portalFeaturesOn, setup);
  AddUnlistedSavedSearches(*SavedSearchesManager(), facts.savedFolder, setup.triedFiles);
  // The portal edition decides the sort order here, whereas the favourites above depend on whether
  // the portal features are on; the two are separate conditions.
  OrganizeSearchTrees(*ini, *SavedSearchesManager(), *FavoritesManager(), Edition() == kEditionPortal, setup);
  return setup;
}

}  // namespace ondo
