// The saved-search commands' states by the trees' selection.
#include "mainwindow/searches/savedsearchrules.h"

#include <gtest/gtest.h>

namespace ondo {
namespace {

// Checks which saved-search commands are enabled or visible for hand-built selection facts,
// without a real tree. SearchSelection supplies the usual start, a search with data in a tree that
// has nodes; tests flip single flags on such copies, and empty braces stand for no selection. The
// rule functions take these facts with a few mode flags and return states, which are compared
// directly or, for the popup, through the names VisibleCommands collects.
TSelectionFacts SearchSelection() {
  TSelectionFacts facts;
  facts.present = facts.search = facts.hasData = facts.treeHasNodes = true;
  return facts;
}

TEST(SavedSearchRulesTest, FileMenuBySelection) {
  struct Case {
    const char* what;
    TSelectionFacts saved, favorites;
    bool admin;
    bool deleteOn, renameOn, newFolderOn;
  };
  TSelectionFacts sample = SearchSelection();
  sample.sample = sample.insideSamples = true;
  TSelectionFacts remote = SearchSelection();
  remote.remote = true;
  TSelectionFacts editing = SearchSelection();
  editing.editing = true;
  // Each row gives the saved tree's facts, the favourites' facts and the admin flag, then the
  // expected Delete, Rename and New Folder. Admin mode gives a sample only Delete back. A node
  // being edited ends like no selection at all: New Folder stays on, while samples and remote
  // searches block it too.
  const Case cases[] = {
      {"user search", SearchSelection(), {}, false, true, true, true},
      {"sample", sample, {}, false, false, false, false},
      {"sample, admin mode", sample, {}, true, true, false, false},
      {"remote search", remote, {}, false, false, false, false},
      {"editing", editing, {}, false, false, false, true},
      {"nothing", {}, {}, false, false, false, true},
  };
  for (const Case& c : cases) {
    const TSavedSearchCommandStates states = FileMenuCommandStates(c.saved, c.favorites, false, c.admin);
    EXPECT_EQ(states.del.enabled, c.deleteOn) << c.what;
    EXPECT_EQ(states.rename.enabled, c.renameOn) << c.what;
    EXPECT_EQ(states.newFolder.enabled, c.newFolderOn) << c.what;
  }
  TSelectionFacts favourite = SearchSelection();
  favourite.inFavorites = true;
  TSavedSearchCommandStates states = FileMenuCommandStates(favourite, {}, false, false);
  EXPECT_TRUE(states.removeFromFavorites.visible);
  EXPECT_FALSE(states.addToFavorites.visible);
  states = FileMenuCommandStates({}, SearchSelection(), false, false);
  EXPECT_FALSE(states.del.visible) << "a favourites selection hides Delete, Rename and New Folder";
  EXPECT_FALSE(states.rename.enabled);
  EXPECT_FALSE(states.addToFavorites.visible);
  EXPECT_TRUE(states.removeFromFavorites.visible);
  // Neither tree has a selection here, so the third argument alone turns Remove on.
  states = FileMenuCommandStates({}, {}, true, false);
  EXPECT_TRUE(states.removeFromFavorites.enabled) << "a pressed favourite or tab is the current search";
  EXPECT_FALSE(states.addToFavorites.enabled);
}

// The names come out in the order of the table below, whatever the popup's own order, so expected
// lists must follow it. Only visibility counts; enabled states need their own checks.
std::vector<std::string> VisibleCommands(const TSavedSearchCommandStates& s) {
  std::vector<std::string> names;
  const std::pair<const char*, const TCommandState*> all[] = {
      {"Delete", &s.del},          {"Rename", &s.rename},         {"NewFolder", &s.newFolder},
      {"Sort", &s.sort},           {"Add", &s.addToFavorites},    {"Remove", &s.removeFromFavorites},
      {"MoveUp", &s.moveUp},       {"MoveDown", &s.moveDown},     {"Permissions", &s.modifyPermissions},
      {"AddServer", &s.addServer}, {"RemoveServer", &s.removeServer}};
  for (const auto& [name, state] : all)
    if (state->visible) names.push_back(name);
  return names;
}

TEST(SavedSearchRulesTest, TreePopupByFocusedTree) {
  TSelectionFacts first = SearchSelection();
  // Only hasNext is set, so Move Down is enabled while Move Up stays visible but disabled.
  first.hasNext = true;
  TSavedSearchCommandStates states = TreePopupCommandStates({}, false, first, true, false, false);
  EXPECT_EQ(VisibleCommands(states), (std::vector<std::string>{"Sort", "Remove", "MoveUp", "MoveDown"}));
  EXPECT_FALSE(states.moveUp.enabled) << "the first favourite";
  EXPECT_TRUE(states.moveDown.enabled);
  states = TreePopupCommandStates({}, false, first, false, true, false);
  EXPECT_EQ(VisibleCommands(states),
            (std::vector<std::string>{"Sort", "Remove", "MoveUp", "MoveDown", "Permissions"}))
      << "the workgroup server's published searches";

  TSelectionFacts serverFolder;
  serverFolder.present = serverFolder.serverFolder = serverFolder.treeHasNodes = true;
  states = TreePopupCommandStates({}, true, serverFolder, true, false, false);
  EXPECT_EQ(VisibleCommands(states),
            (std::vector<std::string>{"Delete", "Rename", "NewFolder", "Sort", "AddServer", "RemoveServer"}));
  EXPECT_FALSE(states.del.enabled);
  // The second argument picks the command set: false gave Sort, Remove and the moves for this kind
  // of node, true gives Delete, Rename, New Folder, Sort and Add.
  states = TreePopupCommandStates({}, true, SearchSelection(), false, false, false);
  EXPECT_EQ(VisibleCommands(states), (std::vector<std::string>{"Delete", "Rename", "NewFolder", "Sort", "Add"}));
}

TEST(SavedSearchRulesTest, FavouriteCommandsAndCaptions) {
  TSelectionFacts favourite = SearchSelection();
  favourite.inFavorites = true;
  EXPECT_EQ(FavoriteCommandVisibility(favourite, false, false), (TFavoriteCommandVisibility{false, true}));
  EXPECT_EQ(FavoriteCommandVisibility(SearchSelection(), false, false), (TFavoriteCommandVisibility{true, false}));
  EXPECT_EQ(FavoriteCommandVisibility({}, false, true), (TFavoriteCommandVisibility{false, true}));
  EXPECT_EQ(FavoriteCommandVisibility({}, false, false), (TFavoriteCommandVisibility{true, true}));
  // An ampersand in a folder name is doubled so that the menu shows it instead of taking it as a
  // mnemonic; the command's own one is kept. An empty name adds no quotes.
  EXPECT_EQ(FolderCommandCaption("&Delete", "R&D"), "&Delete \"R&&D\"");
  EXPECT_EQ(FolderCommandCaption("&Rename", ""), "&Rename");
}

}  // namespace
}  // namespace ondo
