// The desktop window over the real index library and its tab table: the
// current tab's search runs at the next idle pass and its rows are painted
// (one grey separator each); tab switches with and without keeping each
// tab's search text; the attachments question; the web tab's tall rows; the
// tabs' sort orders and the searches pane in the settings; the result
// access's delivery rules.
#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <fstream>

#include "core/settings/adminini.h"
#include "core/settings/productregistry.h"
#include "core/text/translations.h"
#include "mainwindow/results/emptylist.h"
#include "mainwindow/window/mainform.h"
#include "mainwindow/results/resultaccess.h"
#include "mainwindow/results/rowicons.h"
#include "mainwindow/results/rowpainter.h"
#include "panes/header/headerform.h"
#include "panes/list/listpane.h"
#include "scanning/usersearch/searchstate.h"
#include "scanning/usersearch/searchvarconduit.h"
#include "scanning/varconduit.h"
#include "store/database.h"
#include "store/tabs/tabdata.h"
#include "store/tabs/tabtable.h"
#include "store/tabs/usertabhost.h"
#include "tests/mainwindow/window_fixture.h"
#include "tests/support/test_env.h"

namespace ondo {
namespace {

using test::kAttachmentsTab;
using test::kEmailTab;
using test::kFilesTab;

// Opens the desktop window over a real index, puts files into it, switches tabs and runs the idle
// pass by hand. For an ordinary tab Select only leaves a search pending and Idle runs it, so a
// test can look at the state between the two. Settings go in as ini text or product registry
// values and are read back after SaveWindowState. The tab table is shared by the whole program, so
// a test that opens several windows destroys each one and clears table 0 before the next.
class TabSwitchTest : public test::WindowTest {};

TEST_F(TabSwitchTest, TheFilesTabPaintsARowWithASeparatorForEachIndexedFile) {
  Open();
  Select(kEmailTab);
  Idle();
  EXPECT_EQ(Pane().State().TotalRows(), 0) << "nothing is indexed yet";
  AddFiles(3);
  Select(kFilesTab);
  EXPECT_TRUE(window_->SearchPending()) << "the switch leaves the search to the idle pass";
  // The list still shows the Email tab's empty result, because the new search has not run.
  EXPECT_EQ(Pane().State().TotalRows(), 0);
  Idle();
  EXPECT_FALSE(window_->SearchPending());
  ASSERT_EQ(Pane().State().TotalRows(), 3);
  // Paints into the pane's own buffer, so the pixels can be read without a window on screen.
  ASSERT_TRUE(Pane().ComposeAll());
  const QImage shot = Pane().DisplayBuffer().toImage();
  const int rowHeight = Pane().State().RowHeight();
  const QRgb separator = kRowSeparatorColour.rgb();
  int separators = 0;
  for (int y = 0; y < shot.height(); ++y) {
    // Both sample points must have the separator's colour, so a single text pixel of the same grey
    // is not counted as a line.
    if (shot.pixel(shot.width() / 2, y) == separator && shot.pixel(2, y) == separator) ++separators;
  }
  EXPECT_EQ(separators, 3);
  // The separator is the last pixel line of its row: row 0 ends at rowHeight - 1.
  EXPECT_EQ(shot.pixel(10, rowHeight - 1), separator);
  // Each row carries text: dark pixels above its separator.
  for (int row = 0; row < 3; ++row) {
    int dark = 0;
    // Stops one line early to leave the separator out of the count.
    for (int y = row * rowHeight; y < (row + 1) * rowHeight - 1; ++y) {
      // The comparison adds 1 for a dark pixel and 0 for a light one.
      for (int x = 0; x < shot.width(); ++x) dark += qGray(shot.pixel(x, y)) < 100;
    }
    EXPECT_GT(dark, 20) << "row " << row;
  }
}

TEST_F(TabSwitchTest, EachTabKeepsItsOwnTextOnlyWhilePreserveSearchIsOn) {
  for (bool preserve : {true, false}) {
    SCOPED_TRACE(preserve ? "preserve" : "no preserve");
    Open();
    GetScannerVarConduit(true)->SetPreserveSearch(preserve);
    Select(kEmailTab);
    window_->SetMainSearchText("invoice");
    Select(kFilesTab);
    // Files has no text of its own yet, so the box is empty in both rounds; "invoice" must not
    // carry over.
    EXPECT_EQ(window_->GetMainSearchText(), "");
    window_->SetMainSearchText("budget");
    if (QLineEdit* edit = SearchEdit(kFilesTab, 0)) edit->setText("report");
    Select(kEmailTab);
    EXPECT_EQ(window_->GetMainSearchText(), preserve ? "invoice" : "");
    Select(kFilesTab);
    // With preserve on, each tab gets back what it was left with: "invoice" for Email, "budget"
    // for Files. With it off, every switch empties the box.
    EXPECT_EQ(window_->GetMainSearchText(), preserve ? "budget" : "");
    if (QLineEdit* edit = SearchEdit(kFilesTab, 0)) {
      // The text in a column's own edit follows the same rule as the main box.
      EXPECT_EQ(edit->text().isEmpty(), !preserve);
    }
    // The window goes before the tab table it shows; the next round then starts with fresh tabs.
    window_.reset();
    ClearTabTable(0);
  }
}

TEST_F(TabSwitchTest, TheAttachmentsTabKeepsItsNumberColumnsTextWhenTheOthersAreCleared) {
  Open();
  GetScannerVarConduit(true)->SetPreserveSearch(false);
  Select(kAttachmentsTab);
  const TabInfoPtr tab = LookupTabInfo(0, kAttachmentsTab);
  // -1 means not found. The loop takes the first number column and the first column of another
  // kind, looking only at columns that have a search edit.
  int32_t number = -1, text = -1;
  for (int32_t i = 0; i < tab->ColumnCount(); ++i) {
    if (!SearchEdit(kAttachmentsTab, i)) continue;
    if (tab->Columns[static_cast<size_t>(i)].Kind == kColumnNumber && number < 0) number = i;
    if (tab->Columns[static_cast<size_t>(i)].Kind != kColumnNumber && text < 0) text = i;
  }
  // A text column is required, while the number column is optional and its steps are guarded by
  // number >= 0.
  ASSERT_GE(text, 0);
  SearchEdit(kAttachmentsTab, text)->setText("word");
  if (number >= 0) SearchEdit(kAttachmentsTab, number)->setText("12");
  // Leaving the tab and coming back is what clears the text; with preserve off only the number
  // column's "12" survives.
  Select(kFilesTab);
  Select(kAttachmentsTab);
  EXPECT_EQ(SearchEdit(kAttachmentsTab, text)->text(), "");
  if (number >= 0) {
    EXPECT_EQ(SearchEdit(kAttachmentsTab, number)->text(), "12");
  }
}

TEST_F(TabSwitchTest, TheAttachmentsQuestionComesOnceAndNeverFromVersion306On) {
  struct Case {
    const char* scannedAt;  // nullptr: never written
    bool adminFirstRun;
    int asked;
  };
  // 305 and 306 stand on either side of the limit: the first still asks, the second does not. A
  // value never written counts as old and asks, unless this is the first run after an admin
  // install.
  const Case cases[] = {{nullptr, false, 1}, {"305", false, 1}, {"306", false, 0}, {"310", false, 0}, {nullptr, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scannedAt ? c.scannedAt : "-") + (c.adminFirstRun ? " admin" : ""));
    if (c.scannedAt) {
      WriteProductRegString("ScannedEmailAtVer", c.scannedAt, true);
    } else {
      // Registry values last from one round to the next, so "never written" has to be produced by
      // deleting the value.
      DeleteProductRegValue("ScannedEmailAtVer", true);
    }
    // Both values are written in every round, also for "No" and 0, so that nothing is left over
    // from the case before.
    WriteMachineProductRegString("AdminInstall", c.adminFirstRun ? "Yes" : "No");
    WriteProductRegInteger("FirstRunAfterInstall", c.adminFirstRun ? 1 : 0, true);
    Open();
    int asked = 0;
    // Set before the first Select, because the question comes up during the switch itself.
    window_->SetYesNoAsker([&asked](const std::string& text) {
      EXPECT_EQ(text, Translate("IDS_5"));
      ++asked;
      return false;
    });
    // The attachments tab is entered three times with other tabs in between, yet the count may
    // reach only 1.
    for (int32_t tab : {kAttachmentsTab, kFilesTab, kAttachmentsTab, kEmailTab, kAttachmentsTab}) Select(tab);
    EXPECT_EQ(asked, c.asked);
    EXPECT_FALSE(window_->RestartRequested()) << "No changes nothing";
    window_.reset();
    ClearTabTable(0);
  }
  // Yes restarts: the window closes with a restart asked for.
  DeleteProductRegValue("ScannedEmailAtVer", true);
  WriteMachineProductRegString("AdminInstall", "No");
  Open();
  window_->SetYesNoAsker([](const std::string&) { return true; });
  // Runs the search left from opening the window, so the pending mark checked below can come only
  // from the switch to Attachments.
  Idle();
  Select(kAttachmentsTab);
  EXPECT_TRUE(window_->RestartRequested());
  EXPECT_FALSE(window_->SearchPending()) << "the switch ends at the answer";
}

TEST_F(TabSwitchTest, TheWebTabHasTallRowsAndNoneWithoutText) {
  Open("[General]\nEnableWebTab=1\n");
  AddFiles(2);
  Select(kFilesTab);
  Idle();
  // Kept for comparison, since the web tab's height of 75 must give way to this one on the way
  // back.
  const int32_t ordinary = Pane().State().RowHeight();
  EXPECT_TRUE(window_->FileViewerShown()) << "files show the file viewer";
  EXPECT_FALSE(window_->EmailBrowser()->isVisibleTo(window_.get()));
  Select(kWebTabId);
  EXPECT_FALSE(window_->FileViewerShown());
  EXPECT_TRUE(window_->EmailBrowser()->isVisibleTo(window_.get()));
  EXPECT_EQ(Pane().State().RowHeight(), 75);
  EXPECT_EQ(Pane().State().TotalRows(), 0) << "an empty text shows no web rows";
  EXPECT_FALSE(window_->SearchPending()) << "the web tab searches on Go only";
  Select(kFilesTab);
  EXPECT_EQ(Pane().State().RowHeight(), ordinary);
  Idle();
  // The row height returns with the switch, but the two file rows come only with the idle pass.
  EXPECT_EQ(Pane().State().TotalRows(), 2);
}

TEST_F(TabSwitchTest, SortListsAndHiddenTabsAreReadIntoTheTabsAndWrittenBack) {
  // The Files tab (position 1): column 2 descending, then column 1; the web
  // tab's list (position 2) is no list.
  WriteProductRegString("UIResetAtVer", "2000", true);
  // 65538 is 65536 + 2: the high part marks descending order and the rest is column 2. The
  // following 1 is column 1 ascending. The stored version 2000 keeps these lists from being reset
  // as an old layout.
  Open("[Window]\nState=0\nSort01Column=65538,1\nSort02Column=3,x\n[General]\nUserHidAttachment0=1\n");
  EXPECT_FALSE(Header().TabButtonShown(kAttachmentsTab)) << "the user hid it";
  EXPECT_TRUE(Header().TabButtonShown(kFilesTab));
  Select(kFilesTab);
  const TabInfoPtr files = LookupTabInfo(0, kFilesTab);
  ASSERT_TRUE(files->SortSpec);
  ASSERT_EQ(files->SortSpec->Count(), 2);
  // The ini counts columns, while the sort list holds field numbers, so the comparison goes
  // through the column's FieldId.
  EXPECT_EQ(files->SortSpec->GetSortInfo(0)->FieldNumber(), files->Columns[2].FieldId);
  EXPECT_TRUE(files->SortSpec->GetSortInfo(0)->Backward());
  EXPECT_EQ(files->SortSpec->GetSortInfo(1)->FieldNumber(), files->Columns[1].FieldId);
  EXPECT_FALSE(files->SortSpec->GetSortInfo(1)->Backward());
  EXPECT_TRUE(Pane().State().SortSpec().SameAs(files->SortSpec.get())) << "the list sorts as the current tab";
  window_->SaveWindowState(true);
  TAdminIni saved(iniPath_);
  // The list is written back in the form it was read, with the direction folded into the number
  // again.
  EXPECT_EQ(saved.ReadString("Window", "Sort01Column", ""), "65538,1");
  EXPECT_TRUE(saved.ReadBool("General", "UserHidAttachment0", false));
  // The default is true, so reading false proves that the value was really written.
  EXPECT_FALSE(saved.ReadBool("General", "UserHidFiles0", true));
  // The web tab is switched off (no EnableWebTab), not hidden by the user.
  EXPECT_FALSE(saved.ValueExists("General", "UserHidWeb0"));
}

TEST_F(TabSwitchTest, TheFirstRunSortsNewestFirstAndOldLayoutsAreResetOnce) {
  // With no stored version the window takes this for a first run.
  DeleteProductRegValue("UIResetAtVer", true);
  Open();  // the first run
  for (int32_t tabId : {kFilesTab, kEmailTab, kAttachmentsTab, 11}) {
    const TabInfoPtr tab = LookupTabInfo(0, tabId);
    // A tab missing from this table is passed over.
    if (!tab) continue;
    ASSERT_TRUE(tab->SortSpec) << tabId;
    EXPECT_EQ(tab->SortSpec->GetSortInfo(0)->FieldNumber(), 4) << tabId;
    EXPECT_TRUE(tab->SortSpec->GetSortInfo(0)->Backward()) << tabId;
  }
  // The run stores its version; the default "0" would come back if it had not.
  EXPECT_NE(ReadProductRegString("UIResetAtVer", "0", true), "0");
  window_.reset();
  ClearTabTable(0);
  // A layout of an old build: every tab by its first column, ascending.
  WriteProductRegString("UIResetAtVer", "1030", true);
  // The same 65538 that gives column 2 descending under version 2000 is dropped here, because 1030
  // counts as an old layout.
  Open("[Window]\nState=0\nSort01Column=65538\n");
  const TabInfoPtr files = LookupTabInfo(0, kFilesTab);
  // The reset leaves one entry, column 0 ascending, in place of the stored one.
  ASSERT_EQ(files->SortSpec->Count(), 1);
  EXPECT_EQ(files->SortSpec->GetSortInfo(0)->FieldNumber(), files->Columns[0].FieldId);
  EXPECT_FALSE(files->SortSpec->GetSortInfo(0)->Backward());
}

TEST_F(TabSwitchTest, TheSearchesPaneStateComesBackAndIsSaved) {
  Open("[Window]\nState=0\n[General]\nSearchesPaneVisible=1\nSearchesPaneWidth=180\nSearchesPaneTopSectionHeight=90\n");
  // Asks whether the panel would show inside its window, which holds even while the window itself
  // is not on screen.
  EXPECT_TRUE(window_->SearchesPanel()->isVisibleTo(window_.get()));
  EXPECT_EQ(window_->SearchesPanel()->width(), 180);
  // Hiding the pane must change only its visible flag; the width 180 and the top height 90 still
  // have to be saved.
  window_->SearchesPanel()->hide();
  window_->SaveWindowState(true);
  TAdminIni saved(iniPath_);
  EXPECT_FALSE(saved.ReadBool("General", "SearchesPaneVisible", true));
  EXPECT_EQ(saved.ReadInteger("General", "SearchesPaneWidth", 0), 180);
  EXPECT_EQ(saved.ReadInteger("General", "SearchesPaneTopSectionHeight", 0), 90);
  EXPECT_EQ(saved.ReadInteger("General", "WebSearch", -1), 2);
}

// The fetch: nothing before the first search of a search ran (unless
// forced), nothing without a database, nothing when unchanged; the
// new-search mark is cleared by the next delivery.
TEST_F(TabSwitchTest, TheResultAccessDeliversOnlyWhatTheRulesAllow) {
  Open();
  AddFiles(2);
  Select(kFilesTab);
  TResultAccess& access = window_->Results();
  int calls = 0;
  const TResultsCallback count = [&calls](IItemList* list) {
    ++calls;
    EXPECT_NE(list, nullptr);
  };
  // No idle pass has run since the window opened, so the first-search rule still holds back an
  // unforced fetch.
  ASSERT_TRUE(access.NoSearchRunYet());
  EXPECT_FALSE(access.WithSearchResults(kSearchIncremental, count));
  EXPECT_EQ(calls, 0);
  // Forcing passes that rule and delivers the list, which also makes it the state that later
  // fetches are compared with.
  EXPECT_TRUE(access.WithSearchResults(kSearchForced, count));
  EXPECT_EQ(calls, 1);
  // Lifts the first-search rule by hand, so that the refusal below can come only from unchanged
  // results.
  access.SetNoSearchRunYet(false);
  EXPECT_FALSE(access.WithSearchResults(kSearchIncremental, count)) << "nothing changed";
  int repaints = 0;
  access.SetRepaintAllHook([&repaints] { ++repaints; });
  access.SetNewSearchLoaded(true);
  // Three files are now indexed, so an unforced fetch has something new to deliver.
  AddFiles(1);
  EXPECT_TRUE(access.WithSearchResults(kSearchIncremental, count)) << "the index changed";
  EXPECT_EQ(access.CurrentResults()->Count(), 3);
  // The hook was set after the forced delivery, so it sees just this one.
  EXPECT_EQ(repaints, 1);
  EXPECT_FALSE(access.NewSearchLoaded());
  // A missing callback is a broken precondition and throws, even when the fetch is forced.
  EXPECT_THROW(access.WithSearchResults(kSearchForced, TResultsCallback()), AssertionFailure);
  const int32_t database = UISearchVarConduit().currentDatabaseId;
  // -1 stands for no database, and even a forced fetch then delivers nothing. The old id is put
  // back afterwards because the conduit is shared by the program.
  UISearchVarConduit().currentDatabaseId = -1;
  EXPECT_FALSE(access.WithSearchResults(kSearchForced, count));
  UISearchVarConduit().currentDatabaseId = database;
}

// The empty list explains itself by the tab's database.
TEST_F(TabSwitchTest, TheEmptyListSaysWhyItIsEmpty) {
  Open("[Window]\nState=0\n");
  Select(kFilesTab);
  EXPECT_EQ(EmptyListText(0, false), Translate("IDS_456")) << "nothing indexed, no scanner";
  // One indexed file is enough to change the explanation, though the list asked about is still
  // empty.
  AddFiles(1);
  EXPECT_EQ(EmptyListText(0, false), Translate("IDS_451"));
  // The web tab: searching while its page is on its way.
  SetCurrentTabInfo(0, LookupTabInfo(0, kWebTabId));
  EXPECT_EQ(EmptyListText(0, true), Translate("IDS_452"));
  EXPECT_EQ(EmptyListText(0, false), Translate("IDS_451"));
}

TEST_F(TabSwitchTest, TheFullWidthPreviewTwiceGivesTheListItsWidthBack) {
  // A fixed size and place keep the measured width from depending on defaults.
  Open("[Window]\nState=0\nLeft=0\nTop=0\nWidth=900\nHeight=600\n");
  window_->show();
  // The layout has to settle before the width is measured, and again after the second toggle.
  QCoreApplication::processEvents();
  const int width = window_->ListPanePanel()->width();
  window_->ToggleFullBrowserClick();
  EXPECT_FALSE(window_->ListPanePanel()->isVisible());
  // Saved while the list is hidden, so the ini must hold the full-width state.
  window_->SaveWindowState(true);
  EXPECT_EQ(TAdminIni(iniPath_).ReadInteger("Window", "FullBrowser", 0), 1);
  window_->ToggleFullBrowserClick();
  QCoreApplication::processEvents();
  EXPECT_TRUE(window_->ListPanePanel()->isVisible());
  EXPECT_EQ(window_->ListPanePanel()->width(), width);
}

// The window inside the mail client runs the mail and PIM switches only.
TEST_F(TabSwitchTest, TheEmbeddedWindowIgnoresTheFilesImWebAndTableTabs) {
  Open();
  // The embedded window works on tab table 1, apart from the desktop window's table 0.
  LoadTabTable(1);
  {
    // The inner block destroys this window before table 1 is cleared.
    TOutlookMainForm embedded{TStartupFacts{}};
    const auto switchTo = [&embedded](int32_t tabId) {
      // Clears the mark first, so the returned value tells of this switch alone. The table's
      // current tab is set before ChangeToTab, as the two have to agree.
      embedded.SetSearchPending(false);
      SetCurrentTabInfo(1, LookupTabInfo(1, tabId));
      embedded.ChangeToTab(tabId);
      return embedded.SearchPending();
    };
    for (int32_t ignored : {kFilesTab, 11, kWebTabId, 1001}) EXPECT_FALSE(switchTo(ignored)) << ignored;
    EXPECT_TRUE(switchTo(kEmailTab));
    EXPECT_TRUE(switchTo(kAttachmentsTab));
  }
  ClearTabTable(1);
}

// Rows of the Files tab carry the icon of their type (folders the folder's);
// other tabs none.
TEST_F(TabSwitchTest, FilesRowsHaveTheirTypesIcon) {
  Open();
  TDatabase* all = FindDatabase(100);
  Writer writer = all->GetWriter();
  ASSERT_TRUE(writer);
  // Field 2 is the name, 3 the path and 11 the flags, as the server tab's columns further down use
  // them. The folder's flags "001" have a third character that the file's "00" lacks.
  test::TestItem file({{1, "Text Document"}, {2, "notes.txt"}, {3, "/home/user"}, {11, "00"}});
  test::TestItem folder({{1, "Folder"}, {2, "docs"}, {3, "/home/user/docs"}, {11, "001"}});
  ASSERT_EQ(all->AddItem(writer, file, false), kTaken);
  ASSERT_EQ(all->AddItem(writer, folder, false), kTaken);
  // The folder was added last, so its item number is last and the file's is last - 1.
  const int32_t last = all->LastAddedItem();
  const TabInfoPtr files = LookupTabInfo(0, kFilesTab);
  const TabInfoPtr email = LookupTabInfo(0, kEmailTab);
  ASSERT_TRUE(files && email);
  const QPixmap fileIcon = RowIcon(*files, *all, last - 1);
  const QPixmap folderIcon = RowIcon(*files, *all, last);
  EXPECT_FALSE(fileIcon.isNull());
  EXPECT_FALSE(folderIcon.isNull());
  EXPECT_EQ(fileIcon.width(), 16);
  EXPECT_NE(fileIcon.toImage(), folderIcon.toImage());
  // The same item gives no icon on the Email tab: the tab decides, not only the item.
  EXPECT_TRUE(RowIcon(*email, *all, last - 1).isNull());
  EXPECT_EQ(FileTypeIcon("other.txt").toImage(), fileIcon.toImage()) << "one icon per extension";

  // A server search of files: its name, path and flags columns tell.
  TTabInfo server;
  server.TabId = 1001;
  server.Kind = kServerSearchTab;
  server.Columns.resize(3);
  server.Columns[0].FieldId = 3;
  server.Columns[1].FieldId = 2;
  server.Columns[2].FieldId = 11;
  // PathField, NameField and FlagsField are positions in Columns, not field numbers: 0 leads to
  // field 3, 1 to field 2 and 2 to field 11.
  server.PathField = 0;
  server.NameField = 1;
  server.FlagsField = 2;
  // Joins the tab to database 100, the one that holds the two items. Its search kind in Flags[1]
  // is still 0, so the first check finds no icon.
  server.TabData = std::make_shared<TTabData>(1001, 100, true, "");
  EXPECT_TRUE(RowIcon(server, *all, last - 1).isNull()) << "search kind 0: no files";
  // Only this value changes between the two checks, so it alone turns the icons on.
  server.TabData->Flags[1] = kFilesSearchKind;
  EXPECT_EQ(RowIcon(server, *all, last - 1).toImage(), fileIcon.toImage());
  EXPECT_EQ(RowIcon(server, *all, last).toImage(), folderIcon.toImage());
}

}  // namespace
}  // namespace ondo
