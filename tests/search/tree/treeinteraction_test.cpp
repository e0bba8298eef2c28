// The searches trees' interaction over headless trees, a fake view and a
// hand-driven clock.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/messages.h"
#include "platform/messagebox.h"
#include "search/tree/treedialogs.h"
#include "search/tree/treeinteraction.h"
#include "tests/search/searchtree_fixture.h"

namespace ondo::test {
namespace {

namespace fs = std::filesystem;

// Rows of 20 pixels in visible order.
class FakeView : public TTreeViewPort {
 public:
  // The view keeps a reference, so the tree has to outlive it.
  explicit FakeView(TSearchTree& tree) : tree_(tree) {}
  // Integer division gives the row: y=47 is row 2, which spans 40 to 60. A negative y needs its
  // own test, as -5 / 20 is 0 in C++ and would hit the first row. Outside the rows the result is
  // null with zone 0.
  TTreeNode* NodeAt(int, int y, int& zone) const override {
    const auto visible = tree_.VisibleNodes();
    const int row = y / 20;
    zone = 0;
    if (y < 0 || row >= static_cast<int>(visible.size())) return nullptr;
    zone = TTreeManager::DropZone(y, row * 20, row * 20 + 20);
    return visible[row];
  }
  bool LeftButtonHeld() const override { return left; }
  bool ShiftHeld() const override { return shift; }
  void IncrementalSearch(char letter) override { searched += letter; }
  void OpenEditor(TTreeNode* node) override { editor = node; }
  bool HasContextMenu() const override { return menu; }
  void ShowContextMenu(int, int) override { ++menus; }
  // The y of the middle of a node's row, or of its zone.
  int RowY(const TTreeNode* node, int zone = 2) const {
    // Rows are counted over visible nodes only, as in NodeAt, so a y has to be taken again after
    // nodes are moved, expanded or collapsed.
    const auto visible = tree_.VisibleNodes();
    for (size_t i = 0; i < visible.size(); ++i) {
      // The four zones are taken as 5 pixels high each, and 2 more pixels lead into the zone. Row
      // 1, zone 4 gives 20 + 15 + 2 = 37.
      if (visible[i] == node) return static_cast<int>(i) * 20 + (zone - 1) * 5 + 2;
    }
    // A node inside a collapsed parent has no row. NodeAt answers null for -1, so an event sent
    // there meets no node.
    return -1;
  }
  // Set by the tests: what the interaction gets as answer when it asks for the button, the Shift
  // key and the menu.
  bool left = false, shift = false, menu = false;
  // Filled by the view: the calls that came in, for the tests to compare.
  int menus = 0;
  std::string searched;
  TTreeNode* editor = nullptr;

 private:
  TSearchTree& tree_;
};

// Two interactions, one for each tree, run on one clock that moves only in Advance. The tests play
// the part of the real controls: they send the events and change focus and selection themselves,
// then look at what was loaded or shown in a box.
class TreeInteractionTest : public SearchTreeTest {
 protected:
  void SetUp() override {
    SearchTreeTest::SetUp();
    // The drag tests depend on these settings: the saved tree takes nothing from the other tree,
    // and the favourites take searches but no folders.
    saved_->acceptFromOtherTree = false;
    favorites_->acceptFoldersFromOtherTree = false;
    favorites_->allowRemoteSearches = true;
    // The clock function reads now_ at each call, so a change of the member is seen without
    // telling the interaction.
    savedUi_ = std::make_unique<TTreeInteraction>(*saved_, savedView_, [this] { return now_; });
    favoritesUi_ = std::make_unique<TTreeInteraction>(*favorites_, favoritesView_, [this] { return now_; });
    // Stands in for loading a search. A selection that ends on a folder or on nothing leaves no
    // entry.
    saved_->onSearchSelected = [this](TTreeManager& m) {
      if (m.newNode && IsSearchNode(m.newNode)) loads_.push_back(m.newNode->Caption());
    };
  }
  void TearDown() override {
    // The display function set by RecordBoxes holds this fixture's address, so it has to go before
    // the fixture does.
    platform::SetMessageBoxDisplay({});
    setenv("ONDO_HEADLESS", "1", 1);
    // The interactions were built on the managers of the base fixture and must be gone before its
    // TearDown runs.
    favoritesUi_.reset();
    savedUi_.reset();
    SearchTreeTest::TearDown();
  }
  // Time alone triggers nothing; due work is done in Poll. A large step is a single poll at its
  // end, not a run of small ones.
  void Advance(int ms) {
    now_ += ms;
    savedUi_->Poll();
    favoritesUi_->Poll();
  }
  // A click: button down, the focus moves, button up.
  void Click(TTreeNode* node) {
    // The button goes down before the selection changes. That makes the change a pending one;
    // without it the search would load at once, as it does for a selection made by the program.
    savedUi_->OnTreeMouseDown(true, false);
    savedView_.left = true;
    savedTree_.ClearSelection();
    savedTree_.SetFocused(node);
    savedTree_.Select(node, true);
    // The view must already report the button as up when the mouse-up event arrives, as a real one
    // would.
    savedView_.left = false;
    savedUi_->OnTreeMouseUp(true, false, 0, savedView_.RowY(node));
  }
  void RecordBoxes() {
    // Boxes are to reach the display function here, which notes the text and answers OK. TearDown
    // turns headless mode on again for the tests that follow.
    setenv("ONDO_HEADLESS", "0", 1);
    platform::SetMessageBoxDisplay([this](const platform::MessageBoxRequest& request) {
      boxes_.push_back(request.text);
      return platform::MessageBoxReply{platform::IDOK, false};
    });
  }

  int64_t now_ = 1000;
  FakeView savedView_{savedTree_}, favoritesView_{favoritesTree_};
  std::unique_ptr<TTreeInteraction> savedUi_, favoritesUi_;
  std::vector<std::string> loads_, boxes_;
};

// The first click comes at 1000 and the second at 1100. A alone would be due at 1300, but the
// second click replaces it, so nothing has loaded at 1399 and B loads at 1400.
TEST_F(TreeInteractionTest, ClicksLoadTheLastSearch300MsAfterTheButtonComesUp) {
  TTreeNode* a = AddSearch(nullptr, "A");
  TTreeNode* b = AddSearch(nullptr, "B");
  Click(a);
  Advance(100);
  Click(b);
  Advance(299);
  EXPECT_TRUE(loads_.empty());
  Advance(1);
  EXPECT_EQ(loads_, (std::vector<std::string>{"B"}));
  // The load clears the pending mark, so later polls do not load the same search again.
  EXPECT_FALSE(saved_->possibleSearchUpdate);
  Advance(1000);
  EXPECT_EQ(loads_.size(), 1u);

  // A selection made by the program loads at once.
  saved_->SetSingleSelection(a);
  EXPECT_EQ(loads_, (std::vector<std::string>{"B", "A"}));
}

TEST_F(TreeInteractionTest, ArrowKeysLoadEachSettledSelectionAndCtrlMovesOnlyTheFocus) {
  TTreeNode* a = AddSearch(nullptr, "A");
  TTreeNode* b = AddSearch(nullptr, "B");
  TTreeNode* c = AddSearch(nullptr, "C");
  saved_->SetSingleSelection(a);
  // Selecting by program has just loaded A. The list is emptied so that it shows only what the
  // keys cause.
  loads_.clear();
  const TKeyPress down{TTreeKey::Down};
  savedUi_->OnKeyDown(down);
  savedTree_.ClearSelection();
  savedTree_.SetFocused(b);
  savedTree_.Select(b, true);
  savedUi_->OnKeyUp(down);
  // This is half the waiting time, so B is still pending when the next key goes down and is never
  // loaded.
  Advance(150);
  savedUi_->OnKeyDown(down);
  savedTree_.ClearSelection();
  savedTree_.SetFocused(c);
  savedTree_.Select(c, true);
  savedUi_->OnKeyUp(down);
  // The 300 ms count from the second key up, not from the first.
  Advance(299);
  EXPECT_TRUE(loads_.empty());
  Advance(1);
  EXPECT_EQ(loads_, (std::vector<std::string>{"C"}));

  // With Ctrl the focus goes from C up to B while C stays selected. As the selection did not
  // change, no load becomes pending, which the long wait below confirms.
  TKeyPress ctrlUp{TTreeKey::Up};
  ctrlUp.ctrl = true;
  EXPECT_TRUE(savedUi_->OnKeyDown(ctrlUp)) << "swallowed; acted on at key up";
  savedUi_->OnKeyUp(ctrlUp);
  EXPECT_EQ(savedTree_.Focused(), b);
  EXPECT_EQ(saved_->GetSingleSelection(), c);
  Advance(1000);
  EXPECT_EQ(loads_.size(), 1u);
}

TEST_F(TreeInteractionTest, KeysDeleteCheckAndLetters) {
  struct Link : TTreeWindowLink {
    void Delete1Click() override { ++deletes; }
    void MoveFocusToMainSearchCombo() override { ++focus; }
    int deletes = 0, focus = 0;
  } link;
  // The link is a plain pointer to a local object, so it is set back to null before the test ends.
  SetTreeWindowLink(&link);
  TTreeNode* a = AddSearch(nullptr, "A");
  saved_->SetSingleSelection(a);
  // Only the key-up event is sent, and it is enough to delete.
  savedUi_->OnKeyUp({TTreeKey::Delete});
  TKeyPress letter{TTreeKey::Letter, 'M'};
  // Typing a letter takes the highlight off the favourites button. It returns in IdleUpdate after
  // the key is up, not in the key-up event itself.
  savedUi_->OnKeyDown(letter);
  EXPECT_FALSE(saved_->highlightFavoritesButton);
  EXPECT_TRUE(saved_->letterTyped);
  savedUi_->OnKeyUp(letter);
  saved_->IdleUpdate();
  EXPECT_TRUE(saved_->highlightFavoritesButton);
  savedUi_->OnKeyDown({TTreeKey::Enter});
  EXPECT_EQ(link.deletes, 1);
  EXPECT_EQ(savedView_.searched, "M");
  EXPECT_EQ(link.focus, 1);
  SetTreeWindowLink(nullptr);
}

TEST_F(TreeInteractionTest, TheContextMenuHoldsBackAPendingChange) {
  TTreeNode* a = AddSearch(nullptr, "A");
  TTreeNode* status = saved_->AddFolderNode(nullptr, "status");
  // The node is created as a folder and then turned into a status line by its type value, since
  // the kind tests go by that value.
  SetNodeType(status, kServerStatusNodeType);
  EXPECT_TRUE(savedUi_->OnTreeContextPopup(0, savedView_.RowY(status))) << "no menu over a status line";
  EXPECT_FALSE(savedUi_->OnTreeContextPopup(0, savedView_.RowY(a))) << "without a menu the default goes on";
  savedView_.menu = true;
  // Starts as true, so a false below also proves that the callback ran.
  bool pendingSeen = true;
  saved_->beforeContextMenu = [&](TTreeManager& m) { pendingSeen = m.possibleSearchUpdate; };
  // A right button press holds the selection change back just as a left one does.
  savedUi_->OnTreeMouseDown(false, true);
  savedTree_.SetFocused(a);
  savedTree_.Select(a, true);
  ASSERT_TRUE(saved_->possibleSearchUpdate);
  EXPECT_TRUE(savedUi_->OnTreeContextPopup(0, savedView_.RowY(a)));
  // The mark is taken away before the callback and the menu, so the pending change cannot load a
  // search while the menu is open.
  EXPECT_FALSE(pendingSeen);
  EXPECT_EQ(savedView_.menus, 1);
  EXPECT_TRUE(saved_->possibleSearchUpdate) << "restored after the menu";
  Advance(1000);
  // No button-up event was sent, so the restored mark alone does not lead to a load.
  EXPECT_TRUE(loads_.empty());
}

TEST_F(TreeInteractionTest, RenamingChecksTheNewName) {
  RecordBoxes();
  TTreeNode* search = AddSearch(nullptr, "Old");
  TTreeNode* folder = saved_->AddFolderNode(nullptr, "Folder");
  // Follows the way of an edit in the tree: select the node, ask whether editing may start, then
  // hand over the text. The caption changes only if the text is accepted.
  auto rename = [&](TTreeNode* node, const std::string& text) {
    saved_->SetSingleSelection(node);
    EXPECT_TRUE(savedUi_->OnEditing());
    savedUi_->OnEdited(text);
  };
  // The name becomes the name of the search's file, so characters that file names cannot hold are
  // refused and the old caption stays.
  rename(search, "a:b");
  EXPECT_EQ(search->Caption(), "Old");
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0],
            "A saved search name cannot contain any of the following characters:\r\n\r\n\\ / : * ? \" < > |"
            "\r\n\r\nThe first character cannot be a '.'.");
  // A folder with this caption would count as the sample folder, whose contents follow other
  // rules.
  rename(folder, "Sample Searches");
  EXPECT_EQ(folder->Caption(), "Folder");
  EXPECT_EQ(boxes_.size(), 1u) << "silently";
  // Only the case changes. The check for existing names ignores case and must not take the search
  // for a duplicate of itself.
  rename(search, "OLD");
  EXPECT_EQ(search->Caption(), "OLD");
  EXPECT_TRUE(fs::exists(fs::path(folder_) / "OLD.Ondo"));
  // The folder is listed to compare exact spellings. On a file system that ignores case, asking
  // for "Old.Ondo" would also find "OLD.Ondo".
  const auto names = [&] {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder_)) found.push_back(entry.path().filename().string());
    return found;
  }();
  EXPECT_EQ(std::count(names.begin(), names.end(), "Old.Ondo"), 0);
}

TEST_F(TreeInteractionTest, DragsBetweenTheTreesAreRefusedByKind) {
  TTreeNode* search = AddSearch(nullptr, "S");
  TTreeNode* folder = saved_->AddFolderNode(nullptr, "F");
  // The favourite is made from the same search data as the saved node.
  TTreeNode* favorite = favorites_->AddSearchNode(nullptr, search->data);
  saved_->SetSingleSelection(search);
  // The favourite onto the saved-searches tree.
  favorites_->SetSingleSelection(favorite);
  EXPECT_FALSE(savedUi_->OnDragOver(favorites_.get(), 0, savedView_.RowY(search)));
  // A folder onto the favourites tree.
  saved_->SetSingleSelection(folder);
  EXPECT_FALSE(favoritesUi_->OnDragOver(saved_.get(), 0, 5));
  // A search that is already a favourite.
  SetNodeInFavorites(search, true);
  saved_->SetSingleSelection(search);
  EXPECT_FALSE(favoritesUi_->OnDragOver(saved_.get(), 0, 5));
  SetNodeInFavorites(search, false);
  // The same drag as two lines above, now accepted: the favourites mark on the node was the only
  // obstacle.
  EXPECT_TRUE(favoritesUi_->OnDragOver(saved_.get(), 0, 5));
  EXPECT_FALSE(savedUi_->OnDragOver(nullptr, 0, 5)) << "another program";
}

TEST_F(TreeInteractionTest, DroppingOnTheMiddleOfAFolderMakesTheFirstChild) {
  TTreeNode* search = AddSearch(nullptr, "S");
  TTreeNode* folder = saved_->AddFolderNode(nullptr, "F");
  AddSearch(folder, "Inside");
  saved_->SetSingleSelection(search);
  // The drag events have to come in this order: start, over, drop, end.
  savedUi_->OnTreeStartDrag();
  // Zone 2 lies in the middle part of a folder row and means "into the folder". The search goes in
  // front of "Inside", which was there before.
  const int y = savedView_.RowY(folder, 2);
  ASSERT_TRUE(savedUi_->OnDragOver(saved_.get(), 0, y));
  EXPECT_EQ(saved_->dropMarkNode, nullptr) << "the folder is marked as a whole";
  EXPECT_TRUE(savedUi_->FolderDrawnAsTarget(folder, 2));
  savedUi_->OnDragDrop(saved_.get(), 0, y);
  savedUi_->OnTreeEndDrag(true);
  EXPECT_EQ(folder->FirstChild(), search);
  // The test never saves the tree itself. Reading the file into a second tree shows that the drop
  // wrote it, with the folder left as the only top node.
  TSearchTree reread;
  TTreeManager rereadManager(reread);
  ASSERT_TRUE(rereadManager.LoadFromFile(saved_->treeFile, nullptr));
  ASSERT_EQ(reread.TopNodes().size(), 1u);
  EXPECT_EQ(reread.TopNodes()[0]->FirstChild()->Caption(), "S");
}

TEST_F(TreeInteractionTest, DropMarksFollowTheZones) {
  TTreeNode* a = AddSearch(nullptr, "A");
  TTreeNode* b = AddSearch(nullptr, "B");
  TTreeNode* c = AddSearch(nullptr, "C");
  saved_->SetSingleSelection(a);
  // In the top zone the mark belongs to the target's own row, as the line is drawn above it.
  ASSERT_TRUE(savedUi_->OnDragOver(saved_.get(), 0, savedView_.RowY(b, 1)));
  EXPECT_EQ(saved_->dropTargetNode, b);
  EXPECT_EQ(saved_->dropMarkNode, b);
  // Below B is the same place as above C, so the target stays B while the mark moves to the next
  // row.
  ASSERT_TRUE(savedUi_->OnDragOver(saved_.get(), 0, savedView_.RowY(b, 4)));
  EXPECT_EQ(saved_->dropTargetNode, b);
  EXPECT_EQ(saved_->dropMarkNode, c);
  // C is the last row and has no next one to carry the mark, so it stays on C and is drawn at the
  // bottom edge.
  ASSERT_TRUE(savedUi_->OnDragOver(saved_.get(), 0, savedView_.RowY(c, 3)));
  EXPECT_EQ(saved_->dropMarkNode, c);
  EXPECT_TRUE(savedUi_->DropMarkAtBottom(3));
  // The row spans 40 to 60. A bottom mark 2 pixels high starts at 60 - 2 = 58, and its left edge
  // is 10 + 17 + 19 = 46.
  const TMarkRect mark = DropMarkRect(10, 40, 60, 1, true);
  EXPECT_EQ(mark.left, 10 + 17 + 19);
  EXPECT_EQ(mark.top, 58);
  EXPECT_EQ(mark.width, 35);
  EXPECT_EQ(mark.height, 2);
}

TEST_F(TreeInteractionTest, TheSampleAreaKeepsItsSearches) {
  TTreeNode* samples = saved_->AddFolderNode(nullptr, "Sample Searches");
  TTreeNode* one = AddSearch(samples, "One", kFactorySearch);
  TTreeNode* two = AddSearch(samples, "Two", kFactorySearch);
  TTreeNode* mine = AddSearch(nullptr, "Mine");
  TTreeNode* other = saved_->AddFolderNode(nullptr, "Other");
  EXPECT_FALSE(IsSampleMoveRefused(two, one)) << "reordered within its folder";
  // The first argument is the moved node, the second the target. Samples may not leave their
  // folder, and other searches may not enter it, whether the target is the folder or a search
  // inside it.
  EXPECT_TRUE(IsSampleMoveRefused(one, mine));
  EXPECT_TRUE(IsSampleMoveRefused(one, samples));
  EXPECT_TRUE(IsSampleMoveRefused(mine, samples));
  EXPECT_TRUE(IsSampleMoveRefused(mine, one));
  EXPECT_FALSE(IsSampleMoveRefused(mine, other));
}

TEST_F(TreeInteractionTest, SaveAsOffersFreeNamesAndChecksThem) {
  AddSearch(nullptr, "Taken");
  TTreeNode* folder = saved_->AddFolderNode(nullptr, "Work");
  saved_->AddFolderNode(folder, "Inner");
  TTreeNode* samples = saved_->AddFolderNode(nullptr, "Sample Searches");
  saved_->AddFolderNode(samples, "Hidden");
  EXPECT_EQ(saved_->GetUniqueSearchName({}), "My New Search");
  std::vector<std::string> rows;
  // Level and caption are joined into one string for comparing. "All Searches" stands for the top
  // level, so real folders start at level 1. The sample folder is left out together with its
  // subfolders.
  for (const auto& row : SaveAsFolders(*saved_)) rows.push_back(std::to_string(row.level) + row.caption);
  EXPECT_EQ(rows, (std::vector<std::string>{"0All Searches", "1Work", "2Inner"}));
  EXPECT_EQ(SaveAsNameRefusal(*saved_, ".x"), SearchNameCharacterMessage());
  EXPECT_EQ(SaveAsNameRefusal(*saved_, "a?b"), SearchNameCharacterMessage());
  // The name is trimmed and compared without regard to case, so " taken " meets "Taken".
  EXPECT_EQ(SaveAsNameRefusal(*saved_, " taken "),
            "A saved search by that name already exists in the tree. Please use another name.");
  EXPECT_EQ(SaveAsNameRefusal(*saved_, "Fresh"), "");
  // With no parent folder given, the search is added at the end of the top level.
  ASSERT_TRUE(SaveSearchAs(*saved_, "My New Search", nullptr, 5));
  EXPECT_EQ(savedTree_.TopNodes().back()->Caption(), "My New Search");
  EXPECT_TRUE(fs::exists(fs::path(folder_) / "My New Search.Ondo"));
  // The first free number is 2 and is joined on without a blank.
  EXPECT_EQ(saved_->GetUniqueSearchName({}), "My New Search2");
}

TEST(ServerAddress, NormalisesAndChecksTheHost) {
  // Without a port, http gets 80 and https 443; port 443 without a scheme selects https. A missing
  // path becomes "/Ondo", a given one is kept. Blanks are dropped and backslashes become slashes,
  // so "ho st\x\y" gives host "host" and path "/x/y". Hosts with an empty part between dots are
  // invalid.
  struct Case {
    const char* text;
    bool valid;
    const char* url;
  } cases[] = {
      {"host", true, "http://host:80/Ondo"},
      {"https://host", true, "https://host:443/Ondo"},
      {"host:443/x", true, "https://host:443/x"},
      {"ho st\\x\\y", true, "http://host:80/x/y"},
      {"http://../", false, ""},
      {"http://./", false, ""},
      {"http://a..b/", false, ""},
      {"http://[::1]:8118/", true, "http://[::1]:8118/"},
  };
  for (const Case& c : cases) {
    const TServerAddress address = ParseServerAddress(c.text);
    EXPECT_EQ(address.valid, c.valid) << c.text;
    if (c.valid) {
      EXPECT_EQ(address.url, c.url) << c.text;
    }
  }
  // A host name alone may not carry a path, with either kind of slash.
  EXPECT_FALSE(IsServerHostName("a/b"));
  EXPECT_FALSE(IsServerHostName("a\\b"));
  EXPECT_TRUE(IsServerHostName("server-1.example"));
}

TEST_F(TreeInteractionTest, AddServerRefusesAKnownHostAndUndoesAFailedAdd) {
  RecordBoxes();
  // Adds the folder node but makes no connection: the check is only counted. The flow therefore
  // stays in Connecting until the test sets the outcome.
  struct Service : TServerFolderService {
    TTreeNode* AddServerFolder(TTreeManager& manager, const std::string& host, int) override {
      TTreeNode* node = manager.AddFolderNode(nullptr, host);
      SetNodeType(node, kServerFolderNodeType);
      return node;
    }
    void StartServerCheck(TTreeManager&, TTreeNode*) override { ++checks; }
    int checks = 0;
  } service;
  SetServerFolderService(&service);
  TAddServerFlow flow(*saved_);
  flow.SetText("localhost");
  ASSERT_TRUE(flow.Add());
  EXPECT_EQ(flow.State(), TAddServerState::Connecting);
  EXPECT_FALSE(flow.InputEnabled());
  EXPECT_EQ(ini_->ReadString("Servers", "Loc0", ""), "localhost");
  EXPECT_EQ(ini_->ReadInteger("Servers", "Port0", 0), 80);
  // The error removes both the settings and the folder node, and opens the input again for another
  // try.
  EXPECT_TRUE(flow.SetState(TAddServerState::Error));
  EXPECT_EQ(ini_->ReadString("Servers", "Loc0", ""), "") << "the half-added server is gone";
  EXPECT_EQ(saved_->FindServerFolder("localhost"), nullptr);
  EXPECT_TRUE(flow.InputEnabled());

  // The second try with the same text succeeds only because the failed one left nothing behind.
  // Done keeps the server, so the next flow finds it.
  ASSERT_TRUE(flow.Add());
  flow.SetState(TAddServerState::Done);
  TAddServerFlow second(*saved_);
  // Hosts are compared without regard to case.
  second.SetText("LOCALHOST");
  EXPECT_FALSE(second.Add());
  EXPECT_EQ(boxes_, (std::vector<std::string>{"The server you are trying to add already exists."}));
  // The service is a local object, so its pointer must not stay registered after the test.
  SetServerFolderService(nullptr);
}

}  // namespace
}  // namespace ondo::test
