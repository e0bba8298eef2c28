// The desktop window's search activation over real trees: the desk band's
// copy-data requests by kind, by name and Clear, the "-deskbandsearch"
// start, the window title, the box's focus, and refine mode's rows.
#include "mainwindow/searchbar/searchactivation.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "core/processstate.h"
#include "core/settings/safeini.h"
#include "core/startmodes.h"
#include "mainwindow/window/focusring.h"
#include "mainwindow/window/mainform.h"
#include "mainwindow/searchbar/searchcombo.h"
#include "mainwindow/searchbar/refinemode.h"
#include "mainwindow/searches/searchespane.h"
#include "mainwindow/searches/searchesparts.h"
#include "mainwindow/searches/searchselectionrestore.h"
#include "panes/header/headerstrip.h"
#include "platform/folders.h"
#include "platform/winbus.h"
#include "search/saved/savedsearch.h"
#include "search/tree/searchnodedata.h"
#include "search/saved/searchselection.h"
#include "search/tree/searchtree.h"
#include "search/tree/searchtrees.h"
#include "search/saved/searchwindow.h"
#include "search/tree/treeinteraction.h"
#include "search/tree/treemanager.h"
#include "store/tabs/tabtable.h"
#include "tests/store/index_test_util.h"
#include "tests/support/test_env.h"

namespace ondo {
namespace {

// Runs a real desktop window over two saved searches on disk and drives it by copy-data requests,
// start arguments, key strokes and stored settings. What a request did is read back mostly from
// the window title and the search box. The tab table, the local searches, the tree managers, the
// start values and the current selection are program-wide state, so set-up builds them before the
// window and tear-down takes them apart after it. A test may therefore change any of them without
// upsetting the next one.
class SearchActivationTest : public test::IndexLibraryTest {
 protected:
  void SetUp() override {
    test::IndexLibraryTest::SetUp();
    for (auto [name, id] : std::initializer_list<std::pair<const char*, int32_t>>{{"Files", 0}, {"Email", 2}}) {
      // The saved searches below refer to these tabs by name, so the names must match the ones
      // given there.
      TabInfoPtr tab = AppendTabInfo(0);
      tab->Name = name;
      tab->TabId = id;
      for (const char* caption : {"From", "Subject"}) {
        tab->Columns.emplace_back();
        // The first letter picks the field: "From" gets 15 and "Subject" gets 14.
        SetColumnInfo(tab->Columns.back(), caption, caption[0] == 'F' ? 15 : 14, false, false, kColumnText, 100);
      }
    }
    SetCurrentTabInfo(0, TabInfoAt(0, 0));
    folder_ = platform::JoinPath(test::TestRoot(), "saved searches");
    // The folder is a program-wide start value; the old one is kept so that TearDown can put it
    // back.
    savedFolder_ = StartValues().savedSearchesFolder;
    StartValues().savedSearchesFolder = folder_;
    for (auto [name, tabName] : std::initializer_list<std::pair<const char*, const char*>>{{"Email", "Email"},
                                                                                         {"All", "Files"}}) {
      TSearchState state(0, 3, 1);
      state.TabName = tabName;
      state.Search = "saved text";
      // The tab's columns, as a search captured from the window holds them.
      int32_t index = 0;
      for (const char* caption : {"From", "Subject"}) {
        auto column = std::make_unique<TColSearchState>();
        column->Name = caption;
        column->ColIndex = index++;
        column->Width = 100;
        state.AddColState(column);
      }
      // Folder and base name have to be set before the save, since they make up the path: "All"
      // becomes All.Ondo in this folder, the file a later test copies.
      state.SetFolder(folder_);
      state.SetBaseName(name);
      state.SaveToFile();
      LocalSearches().push_back(CreateSearchNodeData(state.GetFilePath(), true));
    }
    saved_ = std::make_unique<TTreeManager>(savedTree_);
    favorites_ = std::make_unique<TTreeManager>(favoritesTree_);
    // The manager gets bare pointers to data that LocalSearches() owns, so the data has to outlive
    // the manager.
    for (const auto& data : LocalSearches()) saved_->AddSearchNode(nullptr, data.get());
    SetProgramTreeManagers(saved_.get(), favorites_.get());
    form_ = std::make_unique<TDesktopMainForm>(TStartupFacts{});
    form_->show();
    // The focus tests need a window that is really on screen. A failed assertion here also keeps
    // the test body from running.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
  }
  void TearDown() override {
    // The window goes first, while the trees it works with still exist. The program-wide pointers
    // are cleared before the managers are destroyed, so none is left dangling, and the search data
    // goes after the managers that point to it.
    form_.reset();
    SetSearchWindow(nullptr);
    SetProgramTreeManagers(nullptr, nullptr);
    favorites_.reset();
    saved_.reset();
    FreeLocalSearches();
    CurSearchSelectionInfo().Clear();
    ClearTabTable(0);
    StartValues().savedSearchesFolder = savedFolder_;
  }
  std::string Title() const { return form_->windowTitle().toStdString(); }
  std::string Box() const { return form_->GetMainSearchText(); }

  std::string folder_, savedFolder_;
  // Declared before the managers built on them: members are destroyed in reverse order, so the
  // trees outlast the managers even if TearDown did not reset them.
  TSearchTree savedTree_, favoritesTree_;
  std::unique_ptr<TTreeManager> saved_, favorites_;
  std::unique_ptr<TDesktopMainForm> form_;
};

// The requests run one after another on the same window, each a kind, a tab character and a text.
// Their order matters: the "x" request restores saved terms only because the "3" request before it
// selected Email.
TEST_F(SearchActivationTest, CopyDataRequestsTitleTheWindowAndFillTheBox) {
  const std::string product = ProductName();
  // A kind that names no saved search clears and focuses the box.
  ASSERT_TRUE(HandleExternalSearchCopyData("7\tfoo"));
  EXPECT_EQ(Title(), product);
  EXPECT_EQ(Box(), "");
  // Focus arrives through the event loop, so the check waits for it instead of reading it at once.
  EXPECT_TRUE(QTest::qWaitFor([this] { return form_->SearchCombo()->hasFocus(); }));

  ASSERT_TRUE(HandleExternalSearchCopyData("3\tfoo"));
  EXPECT_EQ(Title(), product + " - Email - foo");
  EXPECT_EQ(Box(), "foo") << "the given text, not the saved search's own";
  EXPECT_EQ(CurrentTabInfo(0)->Name, "Email");
  EXPECT_EQ(platform::WindowTitle(form_->Handle()), Title()) << "the published window's title too";

  // Clear with the saved search selected restores its saved terms.
  ASSERT_TRUE(HandleExternalSearchCopyData("x\tfoo"));
  EXPECT_EQ(Box(), "saved text");

  // The title names the saved search, "All", while the tab that becomes current is the one stored
  // in it, "Files".
  ASSERT_TRUE(HandleExternalSearchCopyData("0\tinv"));
  EXPECT_EQ(Title(), product + " - All - inv");
  EXPECT_EQ(CurrentTabInfo(0)->Name, "Files");
}

TEST_F(SearchActivationTest, TheDeskbandSearchStartActivatesByName) {
  // The third argument names the saved search and the fourth is the text for the box, as the
  // expected title shows.
  const std::vector<std::string> arguments = {"-deskbandsearch", "-2", "Email", "hello"};
  TStartupFacts facts;
  facts.arguments = arguments;
  // Without this reset the assignment would build the new window while the old one still exists.
  form_.reset();
  form_ = std::make_unique<TDesktopMainForm>(facts);
  RunDeskbandStartRequests(*form_, arguments);
  EXPECT_EQ(Title(), ProductName() + " - Email - hello");
  EXPECT_EQ(Box(), "hello");
  // A named request for a search no tree holds only clears: the selected
  // search gets its saved terms back, the request's text is not applied.
  form_->Activation().ActivateNewNamedSearch(TSearchLocator("Nowhere", true, ""), "zzz", "Unknown");
  EXPECT_EQ(Box(), "saved text");
}

TEST_F(SearchActivationTest, TypingRetitlesTheWindow) {
  // Selects Email with no text of its own; the typed keys then supply the last part of the title.
  HandleExternalSearchCopyData("3\t");
  form_->SearchCombo()->setFocus();
  QTest::keyClicks(form_->SearchCombo(), "report");
  EXPECT_EQ(Title(), ProductName() + " - Email - report");
}

// Unlike the Clear request after a selected search, Escape has no saved terms to go back to here,
// so the box ends empty and the title is the bare product name.
TEST_F(SearchActivationTest, EscapeWithNothingSelectedEmptiesTheBox) {
  SetCurrentTabInfo(0, nullptr);  // also before a tab is current
  form_->SearchCombo()->setFocus();
  QTest::keyClicks(form_->SearchCombo(), "zorbq");
  // Makes sure that the keys reached the box; otherwise finding it empty after Escape would prove
  // nothing.
  ASSERT_EQ(Box(), "zorbq");
  QTest::keyClick(form_->SearchCombo(), Qt::Key_Escape);
  EXPECT_EQ(Box(), "");
  EXPECT_EQ(Title(), ProductName());
}

TEST_F(SearchActivationTest, TheStoredSelectionAndAFileArgumentPutTheirSearchOnScreen) {
  const std::string product = ProductName();
  const std::string path = platform::JoinPath(test::TestRoot(), "selection.ini");
  // The unnamed stream is destroyed at the end of the statement, which closes the file before it
  // is read below.
  std::ofstream(path) << "[General]\nCurSearchSelectionInfo.m_searchLocator=l//All\n"
                         "CurSearchSelectionInfo.m_location=1\n";
  {
    // The block ends this object before the file is rewritten, so the next restore reads the new
    // contents through a new object.
    TSafeIni ini(path);
    ASSERT_TRUE(RestoreSearchSelection(*form_, ini, false));
    EXPECT_EQ(Title(), product + " - All - saved text");
  }
  // An opened file that has gone: Email instead.
  std::ofstream(path) << "[General]\nCurSearchSelectionInfo.m_searchLocator=l//Gone\n"
                         "CurSearchSelectionInfo.m_location=3\nCurSearchSelectionInfo.m_path=/nowhere/Gone.Ondo\n";
  {
    TSafeIni ini(path);
    // Falling back to Email still counts as a restored selection, hence true.
    ASSERT_TRUE(RestoreSearchSelection(*form_, ini, false));
    EXPECT_EQ(Title(), product + " - Email - saved text");
  }
  // A copy outside the saved-searches folder, as the first argument, and
  // then as the stored opened file.
  const std::string copy = platform::JoinPath(test::TestRoot(), "Copy.Ondo");
  std::filesystem::copy_file(platform::JoinPath(folder_, "All.Ondo"), copy);
  // The file is taken only as the first argument; in second place, after "words", it opens
  // nothing.
  EXPECT_FALSE(OpenSavedSearchArgument(*form_, {"words", copy}));
  ASSERT_TRUE(OpenSavedSearchArgument(*form_, {copy}));
  EXPECT_EQ(Title(), product + " - Copy - saved text");
  EXPECT_EQ(CurSearchSelectionInfo().place, kSelectionOpenedFile);
  {
    TSafeIni ini(path);
    SaveSearchSelection(ini);
    ini.UpdateFile();
  }
  // Moves the selection to Email first, so that the title checked below can come only from the
  // restore.
  ASSERT_TRUE(HandleExternalSearchCopyData("3\t"));
  TSafeIni ini(path);
  ASSERT_TRUE(RestoreSearchSelection(*form_, ini, false));
  EXPECT_EQ(Title(), product + " - Copy - saved text");
}

TEST_F(SearchActivationTest, TheTreesReachTheWindowThroughItsOwnLink) {
  ASSERT_NE(form_->Searches(), nullptr);
  TSearchesPane* pane = form_->Searches()->Pane();
  ASSERT_NE(pane, nullptr);
  // Hides the pane so that the link has something to change. Visibility is then read once through
  // the link and once from the pane itself, which shows that both mean the same pane.
  pane->ShowSearchesPane(false, false);
  EXPECT_FALSE(TreeWindowLink().SearchesPaneVisible());
  TreeWindowLink().ShowSearchesPane();
  EXPECT_TRUE(pane->PaneShown());
}

// Place 0 is the box, 1 the result list and 2 the preview. With no trees on the ring, Tab from 2
// wraps to 0 and Backtab from 0 wraps to 2.
TEST_F(SearchActivationTest, TabWalksTheRingAndSkipsTheMissingTrees) {
  TFocusRing* ring = FocusRingOf(*form_);
  ASSERT_NE(ring, nullptr);
  form_->activateWindow();
  MoveFocusToSearchBox(form_->SearchCombo());
  ASSERT_TRUE(QTest::qWaitFor([this] { return form_->SearchCombo()->hasFocus(); }));
  // Looks up the focus widget anew at each call, because every key press moves the focus.
  const auto place = [ring] { return ring->PlaceOf(QApplication::focusWidget()); };
  QTest::keyClick(form_->SearchCombo(), Qt::Key_Tab);
  EXPECT_EQ(place(), 1) << "the result list";
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(place(), 2) << "the preview";
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(place(), 0) << "no trees: back to the box";
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(place(), 2);
  EXPECT_FALSE(ring->HandleTabKey(true, false)) << "Ctrl+Tab is no ring step";
}

TEST_F(SearchActivationTest, RefineToggledTwiceGivesCaptionRowsAgain) {
  QWidget container;
  TabInfoPtr tab = CurrentTabInfo(0);
  BuildHeaderPanels(*tab, 0, &container);
  // Sets the starting state explicitly, so the first height check does not depend on how the
  // window came up.
  SetRefineSearch(*form_, false, false);
  EXPECT_EQ(ColumnRowHeight(*tab), kCaptionRowHeight);
  form_->Activation().refinePending = true;
  RunPendingRefine(*form_);
  EXPECT_EQ(ColumnRowHeight(*tab), kRefineRowHeight);
  EXPECT_TRUE(form_->Activation().refineOn);
  // The mark is set by hand before each run; a run turns refine mode to the opposite of what it
  // was.
  form_->Activation().refinePending = true;
  RunPendingRefine(*form_);
  EXPECT_EQ(ColumnRowHeight(*tab), kCaptionRowHeight);
  EXPECT_FALSE(form_->Activation().refineOn);
}

}  // namespace
}  // namespace ondo
