// The searches trees in a host window: loading on clicks and keys, renaming,
// dragging, and the save-as and add-server dialogs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QScreen>
#include <filesystem>

#include "panes/dialogs/addserverdlg.h"
#include "panes/dialogs/savesearchasform.h"
#include "panes/searches/searchestreeview.h"
#include "platform/messagebox.h"
#include "search/client/serverfolders.h"
#include "search/client/serversearch.h"
#include "search/tree/treedialogs.h"
#include "tests/core/loopback_http.h"
#include "tests/support/xtest_driver.h"
#include "tests/search/searchtree_fixture.h"

namespace ondo::test {
namespace {

namespace fs = std::filesystem;

// Puts both trees of the base fixture into one real window. Tests fill the trees first, then call
// ShowHost, then send input and look at the recorded loads and message texts.
class SearchesTreeViewTest : public SearchTreeTest {
 protected:
  // The base goes first because it provides the two managers changed here. The drop flags set here
  // are what the refusal tests at the end rely on.
  void SetUp() override {
    SearchTreeTest::SetUp();
    saved_->acceptFromOtherTree = false;
    favorites_->acceptFoldersFromOtherTree = false;
    favorites_->allowRemoteSearches = true;
    setenv("ONDO_HEADLESS", "0", 1);
    // Message boxes are answered at once with their default button, so a refused name or address
    // cannot stall a test. The texts are kept so that tests can check how many came and what they
    // said.
    platform::SetMessageBoxDisplay([this](const platform::MessageBoxRequest& request) {
      messages.push_back(request.text);
      return platform::MessageBoxReply{request.defaultAnswer, false};
    });
  }
  // The views refer to the managers, so the window goes before the base clears up. The message box
  // handler captures this fixture and has to be removed before the fixture is gone.
  void TearDown() override {
    host.reset();
    platform::SetMessageBoxDisplay({});
    setenv("ONDO_HEADLESS", "1", 1);
    SearchTreeTest::TearDown();
  }
  // The host window: both trees side by side; every loaded search recorded
  // with the time it loaded.
  void ShowHost() {
    host = std::make_unique<QWidget>();
    // The layout belongs to the host and hands it the views added below, so resetting the host
    // deletes them too. The two view pointers are not valid after that.
    auto* layout = new QHBoxLayout(host.get());
    savedView = new TSearchesTreeView(*saved_, "SearchesTree");
    favoritesView = new TSearchesTreeView(*favorites_, "FavoritesTree");
    savedView->SetOtherTree(favoritesView);
    layout->addWidget(savedView);
    layout->addWidget(favoritesView);
    host->resize(600, 400);
    saved_->onSearchSelected = [this](TTreeManager& m) {
      // Selecting a folder also reaches this handler but is not a load, so it is left out.
      if (IsSearchNode(m.newNode)) loads.push_back({m.newNode->Caption(), clock.elapsed()});
    };
    // Load times and the times taken in the tests come from this one clock, which is why they can
    // be subtracted from each other.
    clock.start();
    host->show();
    // A failed assertion here leaves ShowHost but not the test that called it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
  }
  // The point is in viewport coordinates, as mouseClick on the viewport needs; the drag tests map
  // it to the screen first.
  QPoint Center(TSearchesTreeView* view, const TTreeNode* node) { return view->NodeRect(node).center(); }
  void ClickNode(TTreeNode* node) {
    QTest::mouseClick(savedView->viewport(), Qt::LeftButton, {}, Center(savedView, node));
  }

  struct Load {
    std::string caption;
    qint64 at;
  };
  std::unique_ptr<QWidget> host;
  TSearchesTreeView* savedView = nullptr;
  TSearchesTreeView* favoritesView = nullptr;
  std::vector<Load> loads;
  std::vector<std::string> messages;
  QElapsedTimer clock;
};

// The click on B follows before A's delay has run out and replaces A's pending load. The further
// 400 ms wait is longer than the delay checked here, so a late load of A would show up as a second
// entry.
TEST_F(SearchesTreeViewTest, ClicksLoadOnlyTheLastSearchAfterTheDelay) {
  TTreeNode* a = AddSearch(nullptr, "A");
  TTreeNode* b = AddSearch(nullptr, "B");
  ShowHost();
  ClickNode(a);
  ClickNode(b);
  const qint64 released = clock.elapsed();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !loads.empty(); }, 5000));
  EXPECT_EQ(loads[0].caption, "B");
  EXPECT_GE(loads[0].at - released, 290);
  QTest::qWait(400);
  EXPECT_EQ(loads.size(), 1u);

  // No events are processed between this call and the check, so the load has to happen inside the
  // call, without the delay that clicks have.
  saved_->SetSingleSelection(a);
  ASSERT_EQ(loads.size(), 2u) << "a selection by the program loads at once";
  EXPECT_EQ(loads[1].caption, "A");
}

TEST_F(SearchesTreeViewTest, ArrowKeysLoadSettledSelectionsAndCtrlDownMovesTheFocus) {
  TTreeNode* a = AddSearch(nullptr, "A");
  TTreeNode* b = AddSearch(nullptr, "B");
  AddSearch(nullptr, "C");
  ShowHost();
  saved_->SetSingleSelection(a);
  // The selection above has already loaded A; clearing the list makes B the first entry.
  loads.clear();
  savedView->setFocus();
  const qint64 pressed = clock.elapsed();
  QTest::keyClick(savedView, Qt::Key_Down);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !loads.empty(); }, 5000));
  EXPECT_EQ(loads[0].caption, "B");
  EXPECT_GE(loads[0].at - pressed, 290);

  // Focus and selection part here: the focus goes on to C while B stays selected. With the
  // selection unchanged, no load may follow even after the delay has passed.
  QTest::keyClick(savedView, Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(savedTree_.Focused()->Caption(), "C");
  EXPECT_EQ(saved_->GetSingleSelection(), b);
  QTest::qWait(400);
  EXPECT_EQ(loads.size(), 1u) << "browsing loads nothing";
}

// The search by letter looks into closed folders as well. The selection moves at once, while the
// load still waits for the delay.
TEST_F(SearchesTreeViewTest, ALetterFindsTheNextCaptionAndOpensItsFolder) {
  TTreeNode* apple = AddSearch(nullptr, "Apple");
  TTreeNode* folder = saved_->AddFolderNode(nullptr, "Fruit");
  TTreeNode* mango = AddSearch(folder, "Mango");
  ShowHost();
  saved_->SetSingleSelection(apple);
  loads.clear();
  savedView->setFocus();
  QTest::keyClick(savedView, Qt::Key_M);
  EXPECT_EQ(saved_->GetSingleSelection(), mango);
  EXPECT_TRUE(folder->Expanded());
  // Apple is row 0 and Fruit row 1, so this index is the folder. The node's flag and the view's
  // state are checked apart because the two must agree.
  EXPECT_TRUE(savedView->isExpanded(savedView->model()->index(1, 0)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !loads.empty(); }, 5000));
  EXPECT_EQ(loads[0].caption, "Mango");
}

TEST_F(SearchesTreeViewTest, RenamingInPlaceChecksTheName) {
  TTreeNode* search = AddSearch(nullptr, "Old");
  ShowHost();
  saved_->SetSingleSelection(search);
  savedView->setFocus();
  QTest::keyClick(savedView, Qt::Key_F2);
  // The editor is a child of the viewport and exists as soon as the key has been handled.
  auto* editor = savedView->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->setText("a:b");
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_EQ(search->Caption(), "Old");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("cannot contain"), std::string::npos);

  // The closed editor is removed by a deferred delete. It has to be gone before the next search
  // for a line edit, which could otherwise find the old one.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QTest::keyClick(savedView, Qt::Key_F2);
  editor = savedView->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  // The new name differs from "Old" in case alone. It must not be refused as a name already taken,
  // and the file on disk has to follow the new case.
  editor->setText("OLD");
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_EQ(search->Caption(), "OLD");
  EXPECT_TRUE(fs::exists(fs::path(folder_) / "OLD.Ondo"));
}

// One form goes through a refused name, a blank name and a good one. A bad character is reported
// when OK is pressed and leaves the form open; a name of spaces disables the button instead.
TEST_F(SearchesTreeViewTest, SaveAsOffersAFreeNameAndSavesAtTheTop) {
  TTreeNode* folder = saved_->AddFolderNode(nullptr, "Work");
  AddSearch(folder, "Inside");
  ShowHost();
  TSaveSearchAsForm form(*saved_);
  form.iconIndex = 5;
  EXPECT_EQ(form.NameEdit()->text(), "My New Search");
  // The top entry is the current one when the form opens, so the search is saved beside the folder
  // "Work" and not in it.
  EXPECT_EQ(form.Folders()->currentItem()->text(0), "All Searches");
  form.NameEdit()->setText("a?b");
  form.OkButton()->click();
  EXPECT_EQ(messages.size(), 1u);
  form.NameEdit()->setText("  ");
  EXPECT_FALSE(form.OkButton()->isEnabled());
  form.NameEdit()->setText("My New Search");
  form.OkButton()->click();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(savedTree_.TopNodes().back()->Caption(), "My New Search");
  EXPECT_TRUE(fs::exists(fs::path(folder_) / "My New Search.Ondo"));
  // The first name is now taken, so the next form offers it with a 2 added.
  TSaveSearchAsForm second(*saved_);
  EXPECT_EQ(second.NameEdit()->text(), "My New Search2");
}

TEST_F(SearchesTreeViewTest, AddServerShowsTheAddressAndRefusesAKnownHost) {
  ShowHost();
  TAddServerDlg dialog(*saved_);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  EXPECT_EQ(dialog.Feedback()->text(), "(Enter URL above)");
  struct Case {
    const char* text;
    const char* shown;
  } cases[] = {{"host", "http://host:80/Ondo"},
               {"https://host", "https://host:443/Ondo"},
               {"host:443/x", "https://host:443/x"},
               {"ho st\\x", "http://host:80/x"}};
  for (const Case& c : cases) {
    dialog.UrlEdit()->setText(c.text);
    EXPECT_EQ(dialog.Feedback()->text().toStdString(), c.shown) << c.text;
    EXPECT_TRUE(dialog.AddButton()->isEnabled());
  }
  // With dots alone in the host's place there is nothing to connect to, so the button is disabled
  // while typing and no message is needed.
  dialog.UrlEdit()->setText("http://../");
  EXPECT_FALSE(dialog.AddButton()->isEnabled());
  dialog.UrlEdit()->setText("");
  EXPECT_EQ(dialog.Feedback()->text(), "(Enter URL above)");

  // The known server is entered in lower case and typed in capitals, so the match has to ignore
  // case. The dialog then stays idle and editable, ready for another address.
  ini_->WriteString("Servers", "Name0", "localhost");
  ini_->WriteString("Servers", "Loc0", "localhost");
  dialog.UrlEdit()->setText("LOCALHOST");
  dialog.AddButton()->click();
  EXPECT_EQ(messages, (std::vector<std::string>{"The server you are trying to add already exists."}));
  EXPECT_EQ(dialog.State(), TAddServerState::Idle);
  EXPECT_TRUE(dialog.UrlEdit()->isEnabled());
}

// This runs the real chain: the dialog adds the folder through the registered service, the service
// checks the server over HTTP, and the result comes back to the dialog through the installed link.
TEST_F(SearchesTreeViewTest, AServerIsAddedThroughItsFirstCheckOrTakenAwayWhenItCannotBeReached) {
  LoopbackHttpServer peer([](const HttpSeen& seen) {
    HttpAnswer answer;
    // A list of zero published names is still a good answer: the server counts as reached, and its
    // folder gets the single line "(no searches available)".
    if (seen.path.find("cmd=publishednames") != std::string::npos) answer.body = "0\r\n";
    return answer;
  });
  TServerSearch client;
  saved_->serverCheckRate = 3600000;
  TServerFolders folders(*saved_, client);
  folders.StartTimers();
  // The service and the dialog link are global. They are set before a dialog is used and cleared
  // at the end, because the folders object lives on this test's stack.
  SetServerFolderService(&folders);
  InstallAddServerDialogLink();
  ShowHost();
  TAddServerDlg dialog(*saved_);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  dialog.UrlEdit()->setText(QString::fromStdString("127.0.0.1:" + std::to_string(peer.Port()) + "/"));
  dialog.AddButton()->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.State() == TAddServerState::Done; }, 10000))
      << dialog.StatusLabel()->text().toStdString();
  EXPECT_EQ(dialog.StatusLabel()->text(), "Server successfully added.");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 5000));
  TTreeNode* folder = saved_->FindServerFolder("127.0.0.1");
  ASSERT_NE(folder, nullptr);
  ASSERT_EQ(folder->ChildCount(), 1);
  EXPECT_EQ(folder->FirstChild()->Caption(), "(no searches available)");

  // Nothing listens on port 1: the dialog's error state removes its server.
  TAddServerDlg second(*saved_);
  second.show();
  second.UrlEdit()->setText("localhost:1/");
  second.AddButton()->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return second.State() == TAddServerState::Error; }, 10000));
  EXPECT_EQ(saved_->FindServerFolder("localhost"), nullptr);
  // The first server holds index 0, so the failed one would have been stored under Loc1. The
  // folder, the stored entry and the running check all have to be gone.
  EXPECT_EQ(ini_->ReadString("Servers", "Loc1", ""), "");
  EXPECT_EQ(folders.FolderUnderCheck(), nullptr);
  SetAddServerDialogLink(nullptr);
  SetServerFolderService(nullptr);
}

TEST_F(SearchesTreeViewTest, AnAddedServerCloses1000MsAfterDone) {
  // This service adds the folder node but starts no check. The dialog therefore stays at
  // Connecting until the test sets the next state itself.
  struct Service : TServerFolderService {
    TTreeNode* AddServerFolder(TTreeManager& manager, const std::string& host, int) override {
      TTreeNode* node = manager.AddFolderNode(nullptr, host);
      SetNodeType(node, kServerFolderNodeType);
      return node;
    }
  } service;
  SetServerFolderService(&service);
  ShowHost();
  TAddServerDlg dialog(*saved_);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  dialog.UrlEdit()->setText("127.0.0.1:8118");
  dialog.AddButton()->click();
  EXPECT_EQ(dialog.State(), TAddServerState::Connecting);
  EXPECT_EQ(dialog.StatusLabel()->text(), "Connecting to server...");
  EXPECT_FALSE(dialog.UrlEdit()->isEnabled());
  dialog.SetState(TAddServerState::Done);
  EXPECT_EQ(dialog.StatusLabel()->text(), "Server successfully added.");
  // The window is still open right after the state change, so SetState has returned without
  // waiting. The closing comes later, from the event loop run by the next line.
  EXPECT_TRUE(dialog.isVisible()) << "no wait that blocks the window";
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 5000));
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(ini_->ReadString("Servers", "Loc0", ""), "127.0.0.1");

  // A failed check takes the half-added server away again.
  TAddServerDlg second(*saved_);
  second.show();
  second.UrlEdit()->setText("otherhost");
  second.AddButton()->click();
  // Going to the error state undoes the adding within the call itself: node and stored entry are
  // gone and the address can be edited again, with no events processed in between.
  EXPECT_TRUE(second.SetState(TAddServerState::Error));
  EXPECT_EQ(second.StatusLabel()->text(), "Unable to connect to server...please try again...");
  EXPECT_EQ(saved_->FindServerFolder("otherhost"), nullptr);
  EXPECT_EQ(ini_->ReadString("Servers", "Loc1", ""), "");
  EXPECT_TRUE(second.UrlEdit()->isEnabled());
  SetServerFolderService(nullptr);
}

TEST_F(SearchesTreeViewTest, ADragOnTheMiddleOfACollapsedFolderHighlightsItAndDropsInto) {
  TTreeNode* search = AddSearch(nullptr, "S");
  TTreeNode* folder = saved_->AddFolderNode(nullptr, "Folder");
  AddSearch(folder, "Inside");
  AddSearch(nullptr, "T");
  ShowHost();
  saved_->SetSingleSelection(search);
  QWidget* port = savedView->viewport();
  const QPoint from = port->mapToGlobal(Center(savedView, search));
  const QPoint to = port->mapToGlobal(Center(savedView, folder));
  bool highlighted = false;
  // The callback looks at the tree in mid-drag, because the highlight is gone after the drop. It
  // returns false until the drag has begun.
  ASSERT_TRUE(XTestDrag(from, to, [&] {
    if (!saved_->dragging) return false;
    const QRect row = savedView->NodeRect(folder);
    const QPoint mouse = port->mapFromGlobal(QCursor::pos());
    // QRect::bottom() is the last row of pixels inside the rectangle, so one is added to get the
    // edge below. A row with top 20 and height 18 has bottom 37 and passes 20 and 38.
    const int zone = TTreeManager::DropZone(mouse.y(), row.top(), row.bottom() + 1);
    TTreeInteraction& ui = savedView->Interaction();
    highlighted = ui.FolderDrawnAsTarget(folder, ui.CellZone(folder, zone, row.contains(mouse)));
    // The picture is taken only when the variable names a folder. The repaint comes first so that
    // the grab shows the current highlight.
    if (const char* shots = std::getenv("ONDO_TREE_SHOTS")) {
      port->repaint();
      host->screen()->grabWindow(0).save(QString("%1/tree-drag.png").arg(shots));
    }
    return true;
  }));
  EXPECT_TRUE(highlighted);
  EXPECT_EQ(folder->FirstChild(), search);
  // A second tree read from the file proves that the drop was also saved. S has left the top
  // level, so the folder is now the first top node.
  TSearchTree reread;
  TTreeManager rereadManager(reread);
  ASSERT_TRUE(rereadManager.LoadFromFile(saved_->treeFile, nullptr));
  ASSERT_FALSE(reread.TopNodes().empty());
  EXPECT_EQ(reread.TopNodes()[0]->FirstChild()->Caption(), "S");
}

TEST_F(SearchesTreeViewTest, AFavoriteIsNotDroppedOnTheSavedSearchesTree) {
  TTreeNode* search = AddSearch(nullptr, "S");
  AddSearch(nullptr, "T");
  TTreeNode* favorite = favorites_->AddSearchNode(nullptr, search->data);
  ShowHost();
  favorites_->SetSingleSelection(favorite);
  bool refused = false;
  ASSERT_TRUE(XTestDrag(favoritesView->viewport()->mapToGlobal(Center(favoritesView, favorite)),
                        savedView->viewport()->mapToGlobal(Center(savedView, savedTree_.TopNodes()[1])), [&] {
                          // A refused drag shows neither an insertion mark nor a target folder.
                          // This is read during the drag, since both could be cleared by the time
                          // the button is released.
                          refused = !saved_->dropMarkNode && !saved_->dropTargetNode;
                          return favorites_->dragging;
                        }));
  EXPECT_TRUE(refused);
  EXPECT_EQ(Captions(savedTree_.TopNodes()), (std::vector<std::string>{"S", "T"}));
  EXPECT_EQ(favoritesTree_.Count(), 1);
}

// Two kinds of node are refused for different reasons: the folder by the flag set in SetUp, the
// search because it is already marked as a favorite.
TEST_F(SearchesTreeViewTest, FoldersAndFavoritesAreNotDroppedOnTheFavoritesTree) {
  TTreeNode* search = AddSearch(nullptr, "S");
  TTreeNode* folder = saved_->AddFolderNode(nullptr, "Folder");
  TTreeNode* other = AddSearch(nullptr, "Other");
  // This entry gives the favorites tree a row to aim at, and it is the one node that must remain
  // at the end.
  favorites_->AddSearchNode(nullptr, other->data);
  SetNodeInFavorites(search, true);
  int drops = 0;
  favorites_->onDropFromOtherTree = [&](TTreeManager&) { ++drops; };
  ShowHost();
  const QPoint into = favoritesView->viewport()->mapToGlobal(Center(favoritesView, favoritesTree_.TopNodes()[0]));
  for (TTreeNode* dragged : {folder, search}) {
    saved_->SetSingleSelection(dragged);
    ASSERT_TRUE(XTestDrag(savedView->viewport()->mapToGlobal(Center(savedView, dragged)), into,
                          [&] { return saved_->dragging; }))
        << dragged->Caption();
  }
  EXPECT_EQ(drops, 0);
  EXPECT_EQ(favoritesTree_.Count(), 1);
}

}  // namespace
}  // namespace ondo::test
