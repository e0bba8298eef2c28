// The start-up of the searches trees: the default favourites, the files the
// tree does not list, the organising sort; the favourites list for the desk
// band; the favourites tree's height.
#include "mainwindow/searches/searchtreesetup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/settings/buildidentity.h"
#include "core/settings/safeini.h"
#include "core/text/textfiles.h"
#include "mainwindow/searches/favoriteslist.h"
#include "mainwindow/searches/searchespane.h"
#include "tests/search/searchtree_fixture.h"

namespace ondo::test {
namespace {

namespace fs = std::filesystem;

// Runs the start-up steps for the searches trees on real files: filling the favourites from
// favtree.ini or from defaults, adding saved files the tree lacks, sorting once, and writing the
// favourites list. Most tests build trees or files through the fixture, call one step, often
// twice, and compare the top-level captions in order through TopCaptions. The second call shows
// what must not happen again. The height test at the end is plain arithmetic and needs no fixture.
class SearchTreeSetupTest : public SearchTreeTest {
 protected:
  std::vector<std::string> TopCaptions(const TTreeManager& manager) const {
    return Captions(manager.Tree().TopNodes());
  }
};

TEST_F(SearchTreeSetupTest, DefaultFavouritesAreTheExistingOnesInOrderWithoutIm) {
  // The searches are made in another order than the expected one, so the result shows the default
  // order. Mine exists but is no default, and IM is left out while the third argument is false.
  for (const char* name : {"All", "IM", "Email", "Files", "Mine"}) MakeSearch(name);
  TSearchTreesSetup setup;
  SetUpFavoritesTree(*favorites_, kEditionStandard, false, setup);
  EXPECT_TRUE(setup.favoritesRebuilt) << "no favtree.ini";
  EXPECT_EQ(TopCaptions(*favorites_), (std::vector<std::string>{"Email", "Files", "All"}));
  for (TTreeNode* node : favorites_->Tree().TopNodes()) EXPECT_TRUE(node->data->inFavorites);

  // Emptied so that the next call's result is not mixed with the nodes of this one.
  favorites_->Tree().Clear();
  SetUpFavoritesTree(*favorites_, kEditionStandard, true, setup);
  EXPECT_EQ(TopCaptions(*favorites_), (std::vector<std::string>{"Email", "Files", "IM", "All"}))
      << "the portal features keep IM";

  favorites_->Tree().Clear();
  SetUpFavoritesTree(*favorites_, kEditionWorkgroupServer, false, setup);
  EXPECT_TRUE(favorites_->Tree().Empty()) << "the workgroup server has no default favourites";
}

TEST_F(SearchTreeSetupTest, AnUnreadableFavouritesFileIsKeptAndTheTreeRebuilt) {
  MakeSearch("Email");
  {
    // The inner block closes the stream, so the broken text is on disk before the tree reads it.
    std::ofstream bad(favorites_->treeFile);
    bad << "<not a tree";
  }
  TSearchTreesSetup setup;
  SetUpFavoritesTree(*favorites_, kEditionStandard, false, setup);
  EXPECT_TRUE(setup.favoritesRebuilt);
  EXPECT_TRUE(fs::exists(favorites_->treeFile + ".bad"));
  EXPECT_EQ(TopCaptions(*favorites_), (std::vector<std::string>{"Email"}));
}

// A node taken out of favtree.ini by hand leaves a gap in the node orders:
// the user's other favourites stay, no default favourites take their place.
TEST_F(SearchTreeSetupTest, AFavouritesFileWithAnEntryTakenOutKeepsTheRest) {
  // These two are default favourites but are not added to the tree. Had the defaults been used,
  // they would show up in the final list.
  for (const char* name : {"Email", "Files"}) MakeSearch(name);
  for (const char* name : {"Mine", "Gone", "Yours"}) favorites_->AddSearchNode(nullptr, MakeSearch(name));
  ASSERT_TRUE(favorites_->SaveToFile());
  std::string text;
  ASSERT_TRUE(ReadWholeFile(favorites_->treeFile, text));
  // Orders count from 0, so order 1 is Gone, the second node added.
  const std::size_t gone = text.find(" <node order=\"1\"");
  ASSERT_NE(gone, std::string::npos) << text;
  // Removes the whole line with its line break: with gone at 100 and the break at 140, 140 + 1 -
  // 100 = 41 characters go.
  text.erase(gone, text.find('\n', gone) + 1 - gone);
  std::ofstream(favorites_->treeFile, std::ios::binary | std::ios::trunc) << text;
  // The tree in memory still holds all three nodes; without this the check would not depend on the
  // edited file.
  favorites_->Tree().Clear();

  TSearchTreesSetup setup;
  SetUpFavoritesTree(*favorites_, kEditionStandard, false, setup);
  EXPECT_FALSE(setup.favoritesRebuilt);
  EXPECT_FALSE(fs::exists(favorites_->treeFile + ".bad"));
  EXPECT_EQ(TopCaptions(*favorites_), (std::vector<std::string>{"Mine", "Yours"}));
}

TEST_F(SearchTreeSetupTest, UnlistedFilesJoinTheTreeOnce) {
  AddSearch(nullptr, "Listed");
  // Writes only the file and adds no node, which is the state AddUnlistedSavedSearches has to
  // repair.
  SaveSearch("Unlisted", "Files", "x", {{"Name", ""}});
  const size_t before = LocalSearches().size();
  AddUnlistedSavedSearches(*saved_, folder_);
  EXPECT_EQ(TopCaptions(*saved_), (std::vector<std::string>{"Listed", "Unlisted"}));
  EXPECT_EQ(LocalSearches().size(), before + 1) << "its node data made from the file";
  AddUnlistedSavedSearches(*saved_, folder_);
  EXPECT_EQ(saved_->Tree().Count(), 2) << "nothing twice";
}

TEST_F(SearchTreeSetupTest, OrganisingSortsOnceByTheStandardOrder) {
  saved_->AddFolderNode(nullptr, "A Folder");
  for (const char* name : {"Zed", "All", "Files", "Email"}) AddSearch(nullptr, name);
  TSearchTreesSetup setup;
  // Known searches come first by rank, then Zed, which has no rank of its own, and the folder last
  // although it was added first.
  OrganizeSearchTrees(*ini_, *saved_, *favorites_, false, setup);
  EXPECT_EQ(TopCaptions(*saved_), (std::vector<std::string>{"Email", "Files", "All", "Zed", "A Folder"}));
  EXPECT_EQ(ini_->ReadString("General", "SearchesOrganizeVer", ""), kSearchesOrganizeVersion);
  saved_->MoveUp(saved_->FindNode(TSearchLocator("Zed", true, ""), false));
  // The version stored by the first call stops a second sort; otherwise Zed would drop below All
  // again.
  OrganizeSearchTrees(*ini_, *saved_, *favorites_, false, setup);
  EXPECT_EQ(TopCaptions(*saved_), (std::vector<std::string>{"Email", "Files", "Zed", "All", "A Folder"}))
      << "the user's order stays once organised";
  // Ranks ignore case. The second argument selects another order, moving Sent Items from 2 to 9,
  // and an unknown name gets 11 here, behind the known ones.
  EXPECT_EQ(StandardSearchRank("sent items", false), 2);
  EXPECT_EQ(StandardSearchRank("Sent Items", true), 9);
  EXPECT_EQ(StandardSearchRank("Other", false), 11);
}

TEST_F(SearchTreeSetupTest, FavouritesListIsRewrittenOnlyWhenItDiffers) {
  for (const char* name : {"Email", "Files"}) favorites_->AddSearchNode(nullptr, MakeSearch(name), name);
  const std::string path = platform::JoinPath(dataFolder_, "favlist.ini");
  EXPECT_TRUE(SyncFavoritesList(path, favorites_.get()));
  {
    TSafeIni ini(path);
    EXPECT_EQ(ini.ReadInteger("Favorites", "NumFavs", -1), 2);
    EXPECT_EQ(ini.ReadString("Favorites", "Favorite1", ""), "Files");
    EXPECT_EQ(ini.ReadString("Favorites", "FavoriteSearchName0", ""), "Email");
    EXPECT_EQ(ini.ReadString("Favorites", "FavoritePath0", ""), platform::JoinPath(folder_, "Email.Ondo"));
    // The default x tells an absent key from an empty value: reading an empty string proves that
    // the key was written.
    EXPECT_EQ(ini.ReadString("Favorites", "FavoriteServerLoc0", "x"), "");
    EXPECT_EQ(ini.ReadString("Favorites", "FavoriteIsLocal0", ""), "true");
  }
  const auto written = fs::last_write_time(path);
  EXPECT_FALSE(SyncFavoritesList(path, favorites_.get())) << "nothing changed";
  EXPECT_EQ(fs::last_write_time(path), written);
  favorites_->Tree().TopNodes()[1]->SetText(0, "FILES");
  EXPECT_FALSE(SyncFavoritesList(path, favorites_.get())) << "captions compare ignoring case";
  favorites_->Tree().TopNodes()[1]->SetText(0, "My Files");
  EXPECT_TRUE(SyncFavoritesList(path, favorites_.get()));
  EXPECT_EQ(TSafeIni(path).ReadString("Favorites", "Favorite1", ""), "My Files");
  // False therefore means either nothing to change or a failed write; a caller can't tell them
  // apart by the result.
  EXPECT_FALSE(SyncFavoritesList(platform::JoinPath(dataFolder_, "no/such/folder/favlist.ini"), favorites_.get()))
      << "a file that cannot be written is left alone";
}

TEST(FavoritesTreeHeightTest, RowsWithinHalfThePane) {
  // The first argument is the rows' height at 18 each, one row more than the nodes. Ten nodes need
  // 198, and half of 418 - 22 is just 198; with a pane of 400 the half is 189 and caps it. One
  // node needs 36 but gets the minimum of 50. A pane of 30 under a dock of 40 leaves no room, so
  // the height is 0, not 50.
  struct Case {
    int nodes, pane, dock;
    bool manager;
    int height;
  } cases[] = {{1, 418, 22, true, 50}, {10, 418, 22, true, 198}, {10, 400, 22, true, 189},
               {0, 600, 22, false, 50}, {3, 30, 40, true, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(FavoritesTreeHeight((c.nodes + 1) * 18, c.pane, c.dock, c.manager), c.height)
        << c.nodes << " in " << c.pane;
}

}  // namespace
}  // namespace ondo::test
