// The searches tree manager over a headless tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "core/logs/assertion.h"

#include "core/messages.h"
#include "core/text/textfiles.h"
#include "platform/eventlog.h"
#include "search/saved/searchstatefile.h"
#include "tests/store/store_test_util.h"
#include "tests/search/searchtree_fixture.h"

namespace ondo::test {
namespace {

namespace fs = std::filesystem;

// The fixture adds answered message boxes to the searches tree of SearchTreeTest. A test stays
// headless until it calls Answer. From then on the text of each box shown is added to boxes, so a
// test that compares the whole vector also proves that no other box came up.
class TreeManagerTest : public SearchTreeTest {
 protected:
  // The display set by Answer captures this, so it has to go before the fixture does. The
  // environment variable belongs to the whole process and would otherwise reach the next test.
  void TearDown() override {
    platform::SetMessageBoxDisplay({});
    setenv("ONDO_HEADLESS", "1", 1);
    SearchTreeTest::TearDown();
  }
  // Boxes are answered by a display that records their texts.
  void Answer(int answer) {
    // Headless mode answers a box by itself and writes its text to the event log, so it has to be
    // off for the display to be asked.
    setenv("ONDO_HEADLESS", "0", 1);
    platform::SetMessageBoxDisplay([this, answer](const platform::MessageBoxRequest& request) {
      boxes.push_back(request.text);
      return platform::MessageBoxReply{answer, false};
    });
  }
  bool Exists(const std::string& name) const { return fs::exists(platform::JoinPath(folder_, name)); }
  std::vector<std::string> boxes;
};

TEST_F(TreeManagerTest, NewFoldersTakeTheFirstFreeName) {
  AddSearch(nullptr, "Mail");
  ASSERT_TRUE(saved_->NewFolder());
  EXPECT_EQ(host_.edited, savedTree_.Nodes().back()) << "the new folder is renamed in place";
  // A new folder goes into the selected folder and becomes the selection itself. Without this line
  // the second one would land inside the first, where the plain name is still free, and "New
  // Folder2" would never be tried.
  saved_->SetSingleSelection(nullptr);
  ASSERT_TRUE(saved_->NewFolder());
  EXPECT_EQ(Captions(savedTree_.TopNodes()), (std::vector<std::string>{"Mail", "New Folder", "New Folder2"}));

  // A "New Folder" inside another folder blocks the name at the top level,
  // but not inside a folder without one.
  TTreeNode* outer = saved_->AddFolderNode(nullptr, "Outer");
  // The capitals show that names are compared without regard to case. At the top level "New
  // Folder" and "New Folder2" are taken, this node takes number 3, and so the next free name has
  // number 4.
  saved_->AddFolderNode(outer, "NEW FOLDER3");
  saved_->SetSingleSelection(nullptr);
  ASSERT_TRUE(saved_->NewFolder());
  EXPECT_EQ(savedTree_.TopNodes().back()->Caption(), "New Folder4");
  // Node 1 is the first "New Folder", which is still empty. The numbering starts afresh inside it,
  // and it is expanded so that the new child can be seen and renamed.
  saved_->SetSingleSelection(savedTree_.TopNodes()[1]);
  ASSERT_TRUE(saved_->NewFolder());
  EXPECT_EQ(savedTree_.TopNodes()[1]->FirstChild()->Caption(), "New Folder");
  EXPECT_TRUE(savedTree_.TopNodes()[1]->Expanded());
  EXPECT_EQ(saved_->GetSingleSelection(), savedTree_.TopNodes()[1]->FirstChild());
}

TEST_F(TreeManagerTest, NewSearchesTakeAFreeFileName) {
  EXPECT_EQ(saved_->GetUniqueSearchName({}), "My New Search");
  // MakeSearch makes a search without putting a node in the tree, yet its name counts as taken.
  // With the plain name and number 2 used, the next one is 3.
  MakeSearch("My New Search");
  MakeSearch("My New Search2");
  EXPECT_EQ(saved_->GetUniqueSearchName({}), "My New Search3");
  // A free name that is passed in comes back whole: ".5" is not cut off as an extension, nor is
  // the number counted up.
  EXPECT_EQ(saved_->GetUniqueSearchName("Plan 2.5"), "Plan 2.5");

  // An empty name asks for a generated one. The new search gets a file, a selected node and the
  // last place in LocalSearches.
  TSearchNodeData* data = saved_->NewSearch({}, true, 4, false);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->GetName(), "My New Search3");
  EXPECT_TRUE(Exists("My New Search3.Ondo"));
  EXPECT_EQ(data->GetIconIndex(), 4);
  EXPECT_EQ(saved_->GetSingleSelection()->data, data);
  EXPECT_EQ(LocalSearches().back().get(), data);

  Answer(platform::IDOK);
  // A name given by the caller is not counted up when it is taken. The call shows a box, makes
  // nothing and returns null, so callers have to check the result.
  EXPECT_EQ(saved_->NewSearch("My New Search2", true, 1, false), nullptr);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "A saved search by that name already exists in the tree. Please use another name.");
}

TEST_F(TreeManagerTest, DeletingRefusesTheLastSearchSamplesAndRemoteSearches) {
  // Yes is the answer to every box, so a refusal can't come from the user. The exact box lists
  // below also show that the delete question was never reached.
  Answer(platform::IDYES);
  TTreeNode* folder = saved_->AddFolderNode(nullptr, "All of them");
  TTreeNode* only = AddSearch(folder, "Mail");
  saved_->SetSingleSelection(only);
  EXPECT_FALSE(saved_->DeleteCurrentSelection());
  // The folder holds the only search, so deleting the folder would empty the tree just as deleting
  // the search would. Both get the same message.
  saved_->SetSingleSelection(folder);
  EXPECT_FALSE(saved_->DeleteCurrentSelection());
  const std::string allSearches = "You must have at least one search in the \"All Searches\" tree.";
  EXPECT_EQ(boxes, (std::vector<std::string>{allSearches, allSearches}));

  // From here on there is more than one search, so the refusals that follow come from rules about
  // the single item and not from the rule about the last search.
  TTreeNode* factory = AddSearch(nullptr, "Email", kFactorySearch);
  TTreeNode* samples = saved_->AddFolderNode(nullptr, "Sample Searches");
  TTreeNode* sample = AddSearch(samples, "Sample");
  TTreeNode* holder = saved_->AddFolderNode(nullptr, "Holder");
  // The samples folder stays protected when it is moved below the top level. Holder is an ordinary
  // folder and is refused only for what it contains, hence its different message.
  savedTree_.Move(samples, holder, 0);
  boxes.clear();
  for (TTreeNode* node : {factory, sample, samples}) {
    saved_->SetSingleSelection(node);
    EXPECT_FALSE(saved_->DeleteCurrentSelection());
  }
  saved_->SetSingleSelection(holder);
  EXPECT_FALSE(saved_->DeleteCurrentSelection());
  EXPECT_EQ(boxes, (std::vector<std::string>{
                       "This item cannot be deleted.", "This item cannot be deleted.", "This item cannot be deleted.",
                       "This folder cannot be deleted because it contains one or more read-only saved searches."}));

  // A downloaded search of a server.
  TSearchNodeData* remoteData = MakeSearch("Shared");
  TTreeNode* remote = saved_->AddFolderNode(nullptr, "srv");
  TTreeNode* remoteNode = savedTree_.AddChild(remote);
  remoteNode->SetText(0, "Shared");
  // The second text column holds the node's properties, each ended by a carriage return. The data
  // behind this node was made like that of a local search, so it is these properties that make the
  // node a remote one.
  remoteNode->SetText(1, "NodeType=s\rName=Shared\rServerLoc=srv\rInLocalSearches=f\r");
  remoteNode->data = remoteData;
  boxes.clear();
  saved_->SetSingleSelection(remoteNode);
  EXPECT_FALSE(saved_->DeleteCurrentSelection());
  EXPECT_EQ(boxes, (std::vector<std::string>{"This item cannot be deleted."}));
  // The tree's own Delete asks nothing and takes the child along. What remains is "All of them",
  // Mail, Email, "Sample Searches", Sample and Holder, which makes 6.
  savedTree_.Delete(remote);
  EXPECT_EQ(savedTree_.Count(), 6) << "nothing refused was deleted";
}

TEST_F(TreeManagerTest, DeletingAsksAndDeletesTheFiles) {
  // Mail has to exist beside the folder. Without it Inner would be the last search and the
  // deletion would be refused before any question.
  TTreeNode* mail = AddSearch(nullptr, "Mail");
  TTreeNode* folder = saved_->AddFolderNode(nullptr, "Old");
  TTreeNode* inner = AddSearch(folder, "Inner");
  // A second file beside the search file, with the same base name. Deleting the search has to
  // remove both.
  std::ofstream(platform::JoinPath(folder_, "Inner.OndoB")) << "copy";
  std::vector<std::pair<std::string, bool>> told;
  saved_->onSearchRenameOrDelete = [&](const TSearchLocator& old, const TSearchLocator* renamed, bool deleted) {
    // A deletion is reported with a null new locator and the deleted flag set. Both are folded
    // into one bool, so true means that the two agreed.
    told.emplace_back(old.name, deleted && renamed == nullptr);
  };

  // Headless, the question is answered No.
  saved_->SetSingleSelection(folder);
  EXPECT_FALSE(saved_->DeleteCurrentSelection());
  EXPECT_TRUE(Exists("Inner.Ondo"));
  EXPECT_NE(ReadTestFile(platform::EventLogPath()).find("Delete Folder 'Old' and all of it's contents?"),
            std::string::npos);

  Answer(platform::IDYES);
  // The data pointer is taken before the deletion because the node is gone afterwards. The data
  // object itself lives on and is only marked as deleted, and lookups by locator then pass it
  // over.
  TSearchNodeData* innerData = inner->data;
  EXPECT_TRUE(saved_->DeleteCurrentSelection());
  EXPECT_EQ(boxes, (std::vector<std::string>{"Delete Folder 'Old' and all of it's contents?"}));
  EXPECT_FALSE(Exists("Inner.Ondo"));
  EXPECT_FALSE(Exists("Inner.OndoB"));
  EXPECT_TRUE(innerData->deleted);
  EXPECT_EQ(FindSearchNodeData(innerData->locator), nullptr);
  EXPECT_EQ(told, (std::vector<std::pair<std::string, bool>>{{"Inner", true}}));
  EXPECT_EQ(savedTree_.Nodes(), (std::vector<TTreeNode*>{mail}));
  EXPECT_EQ(saved_->GetSingleSelection(), nullptr);
  // The counts cover both attempts, so the one answered No caused no refresh and no change of
  // focus.
  EXPECT_EQ(host_.tabRefreshes, 1);
  EXPECT_EQ(host_.focusCalls, 1);
  EXPECT_TRUE(fs::exists(saved_->treeFile)) << "the tree is saved";
}

TEST_F(TreeManagerTest, DropZonesAndMoves) {
  struct Zone {
    int y, zone;
  } zones[] = {{100, 1}, {103, 1}, {104, 2}, {108, 2}, {109, 3}, {114, 3}, {115, 4}, {118, 4}};
  // The arguments are y, top and bottom, with the bottom row outside. For 100 to 119 the outer
  // quarters are 19 / 4 = 4 rows each. Of the 11 rows between them zone 2 gets 5 (104 to 108) and
  // zone 3 gets 6 (109 to 114).
  for (const Zone& z : zones) EXPECT_EQ(TTreeManager::DropZone(z.y, 100, 119), z.zone) << z.y;  // H 19: q 4, h 5
  // For 17 rows the quarters are again 4, and the 9 between them split into 4 and 5. Zone 3
  // therefore starts at 108 and zone 4 at 113.
  EXPECT_EQ(TTreeManager::DropZone(102, 100, 117), 1);  // H 17: q 4, h 4
  EXPECT_EQ(TTreeManager::DropZone(108, 100, 117), 3);
  EXPECT_EQ(TTreeManager::DropZone(113, 100, 117), 4);

  TTreeNode* a = AddSearch(nullptr, "A");
  TTreeNode* folder = saved_->AddFolderNode(nullptr, "F");
  TTreeNode* b = AddSearch(nullptr, "B");
  auto top = [&] { return Captions(savedTree_.TopNodes()); };
  // The bool tells whether the target is a folder, which changes what a zone means. On a folder,
  // zone 1 puts the node before it, 2 inside it and 4 after it.
  saved_->MoveNode(b, folder, true, 1);
  EXPECT_EQ(top(), (std::vector<std::string>{"A", "B", "F"}));
  saved_->MoveNode(b, folder, true, 4);
  EXPECT_EQ(top(), (std::vector<std::string>{"A", "F", "B"}));
  saved_->MoveNode(b, folder, true, 2);
  EXPECT_EQ(b->Parent(), folder);
  // A search as the target is only split into halves: zone 2 puts the node before it and zone 3
  // after it. The node also leaves the folder it was in.
  saved_->MoveNode(b, a, false, 2);
  EXPECT_EQ(top(), (std::vector<std::string>{"B", "A", "F"}));
  saved_->MoveNode(b, a, false, 3);
  EXPECT_EQ(top(), (std::vector<std::string>{"A", "B", "F"}));
  // Zone 0 stands for no place to drop, and the order stays as it was.
  saved_->MoveNode(b, a, false, 0);
  EXPECT_EQ(top(), (std::vector<std::string>{"A", "B", "F"}));
  // MoveDown and MoveUp change places with the neighbour: A, B, F becomes B, A, F, and then F
  // passes A.
  saved_->MoveDown(a);
  EXPECT_EQ(top(), (std::vector<std::string>{"B", "A", "F"}));
  saved_->MoveUp(folder);
  EXPECT_EQ(top(), (std::vector<std::string>{"B", "F", "A"}));
}

TEST_F(TreeManagerTest, SortingIgnoresCase) {
  AddSearch(nullptr, "cherry");
  AddSearch(nullptr, "Banana");
  AddSearch(nullptr, "apple");
  saved_->SortSelection(true);
  // A comparison of plain character codes would put "Banana" first, since capitals come before
  // small letters.
  EXPECT_EQ(Captions(savedTree_.TopNodes()), (std::vector<std::string>{"apple", "Banana", "cherry"}));
  // With a top-level search selected, it is the level the search stands on that gets sorted, here
  // in descending order.
  saved_->SetSingleSelection(savedTree_.TopNodes()[1]);
  saved_->SortSelection(false);
  EXPECT_EQ(Captions(savedTree_.TopNodes()), (std::vector<std::string>{"cherry", "Banana", "apple"}));
}

TEST_F(TreeManagerTest, FindNodeGivesTheFirstAddedAfterMovesAndAReload) {
  TSearchNodeData* mail = MakeSearch("Mail");
  TTreeNode* folder = saved_->AddFolderNode(nullptr, "Folder");
  // One search may have several nodes. Both nodes here share the data of Mail, and only their
  // captions tell them apart.
  TTreeNode* first = saved_->AddSearchNode(folder, mail, "first");
  saved_->AddSearchNode(nullptr, mail, "second");
  // Now "second" stands above "Folder" and its child, so a walk from the top would meet the wrong
  // node first. FindNode has to go by the order of adding, and the saved file has to keep that
  // order too.
  savedTree_.MoveAfter(folder, savedTree_.TopNodes().back());
  EXPECT_EQ(saved_->FindNode(mail->locator, false), first);
  ASSERT_TRUE(saved_->SaveToFile());

  std::string error;
  ASSERT_TRUE(saved_->LoadFromFile({}, &error)) << error;
  // Loading brings back the nodes, and attaching then joins them to the searches. The old node
  // pointers are not used after the load, so the result is checked by its caption.
  saved_->AttachNodeData();
  // The locator is in capitals: names of searches match without regard to case.
  TTreeNode* found = saved_->FindNode(TSearchLocator("MAIL", true, ""), false);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->Caption(), "first");
  EXPECT_EQ(Captions(savedTree_.TopNodes()), (std::vector<std::string>{"second", "Folder"}));
}

TEST_F(TreeManagerTest, AttachingDropsNodesWithoutData) {
  TTreeNode* folder = saved_->AddFolderNode(nullptr, "F");
  TTreeNode* gone = AddSearch(folder, "Gone");
  AddSearch(gone, "Child");  // under a search that goes: goes with it
  AddSearch(nullptr, "Kept");
  ASSERT_TRUE(saved_->SaveToFile());
  // The first local search is that of "Gone". Marking it as deleted after the save leaves the tree
  // file with a node for which attaching finds no search.
  LocalSearches().front()->deleted = true;
  std::string error;
  ASSERT_TRUE(saved_->LoadFromFile({}, &error));
  saved_->AttachNodeData();
  // "Child" goes although its own search still exists, because its parent node is removed. The
  // folder stays even though it is now empty.
  EXPECT_EQ(Captions(savedTree_.Nodes()), (std::vector<std::string>{"F", "Kept"}));
  EXPECT_EQ(savedTree_.Nodes()[1]->data, LocalSearches().back().get());
  EXPECT_EQ(savedTree_.Nodes()[1]->imageIndex, LocalSearches().back()->imageIndex);
}

TEST_F(TreeManagerTest, RenamingKeepsOneFileOfTheNewName) {
  TTreeNode* node = AddSearch(nullptr, "Mail");
  // A leftover second file under the new name. If the rename left it there, it would pass for the
  // copy of the renamed search.
  std::ofstream(platform::JoinPath(folder_, "Post.OndoB")) << "stale";
  std::optional<std::pair<TSearchLocator, TSearchLocator>> told;
  saved_->onSearchRenameOrDelete = [&](const TSearchLocator& old, const TSearchLocator* renamed, bool) {
    // A rename always hands over the new locator here, so it is used without a check. A deletion
    // passes null instead.
    told.emplace(old, *renamed);
  };
  ASSERT_TRUE(saved_->RenameSearch(node, "Mail", "Post"));
  EXPECT_FALSE(Exists("Mail.Ondo"));
  EXPECT_TRUE(Exists("Post.Ondo"));
  // This name differs from the real one only in the case of the extension, so the check relies on
  // a file system that tells case apart.
  EXPECT_FALSE(Exists("Post.ondo"));
  EXPECT_FALSE(Exists("Post.OndoB"));
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename().string());
  // Listing the whole folder also catches leftovers under names that the checks above don't ask
  // for.
  EXPECT_EQ(names, (std::vector<std::string>{"Post.Ondo"}));
  EXPECT_EQ(node->Caption(), "Post");
  // The name is kept in the node's properties apart from the caption, and a rename has to change
  // both.
  EXPECT_EQ(GetNodeName(node), "Post");
  EXPECT_EQ(node->data->GetFilePath(), platform::JoinPath(folder_, "Post.Ondo"));
  auto file = LoadSearchStateFile(node->data->GetFilePath());
  EXPECT_EQ(file->GetBaseName(), "Post");
  ASSERT_TRUE(told);
  EXPECT_EQ(told->first.name, "Mail");
  EXPECT_EQ(told->second.name, "Post");
  EXPECT_EQ(host_.captionUpdates, 1);

  // A rename the shell refuses (no such file) puts the caption back.
  fs::remove(platform::JoinPath(folder_, "Post.Ondo"));
  // Stands for an edit in place, where the typed text is already the caption when the rename
  // starts. It matches neither name, so the check below shows that the old one was really put
  // back.
  node->SetText(0, "Typed");
  EXPECT_FALSE(saved_->RenameSearch(node, "Post", "Other"));
  EXPECT_EQ(node->Caption(), "Post");
  EXPECT_EQ(GetNodeName(node), "Post");
}

TEST_F(TreeManagerTest, SelectingASearchLoadsItAtOnce) {
  TTreeNode* mail = AddSearch(nullptr, "Mail");
  TTreeNode* other = AddSearch(nullptr, "Other");
  int selected = 0;
  saved_->onSearchSelected = [&](TTreeManager&) { ++selected; };
  ASSERT_TRUE(saved_->SelectSearch(TSearchLocator("mail", true, ""), true, false, "typed"));
  EXPECT_EQ(saved_->GetSingleSelection(), mail);
  EXPECT_EQ(selected, 1);
  EXPECT_EQ(window_.MainSearchText(0, *FindTab("Files")), "typed") << "the main text given replaces the saved one";
  // Changes the screen only. Selecting another search must keep this text in the working state of
  // the one being left, or the user's edits would be lost.
  window_.SetMainSearchText(0, *FindTab("Files"), "changed");
  saved_->SetSingleSelection(other);
  EXPECT_EQ(window_.MainSearchText(0, *FindTab("Files")), "text of Other");
  ASSERT_NE(mail->data->workingState, nullptr) << "the screen was cached into the old search";
  EXPECT_EQ(mail->data->workingState->Search, "changed");

  // Inside a manager update nothing is acted on.
  saved_->BeginUpdate();
  // BeginUpdate sets the delay to 0 and EndUpdate restores 300, so the two calls have to be
  // paired.
  EXPECT_EQ(saved_->changeDelayInterval, 0);
  saved_->SetSingleSelection(mail);
  saved_->EndUpdate();
  EXPECT_EQ(saved_->changeDelayInterval, 300);
  // The two come from SelectSearch and from selecting Other. The selection of Mail during the
  // update is not reported, not even afterwards.
  EXPECT_EQ(selected, 2);
  EXPECT_FALSE(saved_->SelectSearch(TSearchLocator("Missing", true, ""), false, false, {}));

  EXPECT_TRUE(saved_->SelectFirstSearch());
  EXPECT_EQ(saved_->GetSingleSelection(), mail);
  EXPECT_EQ(saved_->GetSelectionCaption(), "Mail");
}

TEST_F(TreeManagerTest, QueriesAndMeasures) {
  TTreeNode* folder = saved_->AddFolderNode(nullptr, "Folder");
  AddSearch(folder, "A");
  TTreeNode* server = saved_->AddFolderNode(folder, "srv");
  SetNodeType(server, kServerFolderNodeType);
  TTreeNode* b = AddSearch(server, "B");
  AddSearch(nullptr, "Longer name");
  EXPECT_EQ(saved_->SearchCount(), 3);
  // Folder holds A directly and B below the server folder. Only A is counted, whereas SearchCount
  // counts all three.
  EXPECT_EQ(saved_->SearchCountIn(folder), 1) << "not through server folders";
  EXPECT_EQ(saved_->FindServerFolder("SRV"), server);
  EXPECT_EQ(saved_->TreeHeight(), 3 * savedTree_.rowHeight);
  EXPECT_EQ(savedTree_.columnWidth, 11 * kHeadlessCharWidth + 16 + 30);
  savedTree_.MakeVisible(b);
  saved_->FitColumnWidth();
  // B is visible now but still narrower: one character plus an indent of 2 * 19, against the 11
  // characters of "Longer name" without indent.
  EXPECT_EQ(savedTree_.columnWidth, 11 * kHeadlessCharWidth + 16 + 30);
  b->SetText(0, "A much longer caption");
  saved_->FitColumnWidth();
  // The new caption has 21 characters and stands two levels deep, so it now sets the width.
  EXPECT_EQ(savedTree_.columnWidth, 21 * kHeadlessCharWidth + 2 * 19 + 16 + 30);
  // A node passed in is left out of the measuring, so the width falls back to that of "Longer
  // name".
  saved_->FitColumnWidth(b);
  EXPECT_EQ(savedTree_.columnWidth, 11 * kHeadlessCharWidth + 16 + 30);
  // True is also the answer when nothing is selected, so it doesn't prove that there is a selected
  // node.
  EXPECT_TRUE(saved_->SelectionIsSample()) << "nothing selected";

  std::vector<std::string> names;
  saved_->LocalSearchFileNames(names);
  // The names come in capitals and with their extension, so a name compared with them has to be
  // put in capitals first.
  EXPECT_EQ(names, (std::vector<std::string>{"A.ONDO", "B.ONDO", "LONGER NAME.ONDO"}));
  // Existing folders are matched without regard to case, the empty part is skipped, and only "New"
  // is made. The next call finds that same folder again.
  EXPECT_EQ(saved_->EnsureFolderPath({"folder", "", "New"})->Parent(), folder);
  EXPECT_EQ(saved_->EnsureFolderPath({"FOLDER", "new"}), folder->Children().back());
}

TEST_F(TreeManagerTest, PublishedSearchesAreClosedToNamedUsers) {
  TTreeNode* mail = AddSearch(nullptr, "Mail");
  TTreeNode* folder = saved_->AddFolderNode(nullptr, "F");
  AddSearch(folder, "Inner");
  const TPublishedSearches all = PublishedSearchList(*saved_, {});
  // Inner is missing because it stands inside a folder. The four lists run in parallel, one entry
  // per search.
  EXPECT_EQ(all.captions, (std::vector<std::string>{"Mail"}));
  EXPECT_EQ(all.paths, (std::vector<std::string>{platform::JoinPath(folder_, "Mail.Ondo")}));
  EXPECT_EQ(all.uids, (std::vector<uint32_t>{mail->data->GetSearchUID()}));
  EXPECT_EQ(all.versions, (std::vector<uint32_t>{mail->data->GetSearchVersion()}));
  // A named user gets nothing as long as no access object is set. The empty user name above is not
  // checked at all.
  EXPECT_TRUE(PublishedSearchList(*saved_, "bob").captions.empty());

  struct Everyone : TSearchFileAccess {
    bool UserMayReadFile(const std::string& user, const std::string&) override { return user == "bob"; }
  } access;
  SetSearchFileAccess(&access);
  EXPECT_EQ(PublishedSearchList(*saved_, "bob").captions.size(), 1u);
  EXPECT_TRUE(PublishedSearchList(*saved_, "eve").captions.empty());
  // The access object is local to this test, so the global pointer must be cleared before it goes
  // out of scope.
  SetSearchFileAccess(nullptr);
}

TEST_F(TreeManagerTest, TheTreeCheckFindsABrokenNode) {
  TTreeNode* node = AddSearch(nullptr, "Mail");
  EXPECT_NO_THROW(CheckTrees("fine"));
  SetNodeName(node, "Other");
  EXPECT_THROW(CheckTrees("broken"), AssertionFailure);
  // The name is put right again so that the missing file alone can fail the next check.
  SetNodeName(node, "Mail");
  fs::remove(node->data->GetFilePath());
  EXPECT_THROW(CheckTrees("no file"), AssertionFailure);
  // The node still has no file at this point, so it is taken out before the fixture is torn down.
  savedTree_.Clear();
}

TEST_F(TreeManagerTest, ServerSearchesAreFoundUnderTheirServer) {
  ini_->WriteString("Servers", "Loc0", "srv1");
  ini_->WriteString("Servers", "Loc1", "srv2");
  // Reading stops at the first missing number. There is no Loc2, so Loc3 is never looked at.
  ini_->WriteString("Servers", "Loc3", "unreached");
  TSearchState state(5, 10, 1);
  state.TabName = kServerTabName;
  state.ServerPart().IsServerSearch = true;
  state.ServerPart().Location = "srv2";
  // The searches of a server lie in a subfolder named after it, below the folder passed to
  // LoadServerSearches.
  state.SetFolder(platform::JoinPath(folder_, "srv2"));
  state.SetBaseName("Shared");
  fs::create_directories(state.Folder());
  state.SaveToFile();
  EXPECT_EQ(GetServerLocations(), (std::vector<std::string>{"srv1", "srv2"}));
  LoadServerSearches(folder_);
  // Each configured server gets an entry, even srv1, which has no folder here.
  ASSERT_EQ(ServerList().size(), 2u);
  ASSERT_NE(FindServerEntry("SRV2"), nullptr);
  ASSERT_EQ(FindServerEntry("srv2")->searches.size(), 1u);
  EXPECT_EQ(FindServerEntry("nowhere"), nullptr);
  TSearchNodeData* shared = FindSearchNodeData(TSearchLocator("shared", false, "SRV2"));
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(shared->GetCaption(), "Shared on srv2");
  // The name alone is not enough: the same search is not found under another server or as a local
  // one.
  EXPECT_EQ(FindSearchNodeData(TSearchLocator("Shared", false, "srv1")), nullptr);
  EXPECT_EQ(FindSearchNodeData(TSearchLocator("Shared", true, "")), nullptr);

  TTreeNode* node = saved_->AddSearchNode(nullptr, shared);
  EXPECT_EQ(GetNodeServerLoc(node), "srv2");
  EXPECT_TRUE(IsRemoteSearchNode(node));
  FreeServerEntry("SRV2");
  EXPECT_EQ(ServerList().size(), 1u);
  // The node was attached to a search of the entry just freed, so it has to leave the tree before
  // teardown.
  savedTree_.Clear();
}

}  // namespace
}  // namespace ondo::test
