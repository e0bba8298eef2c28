// The desktop window's result list: the status bar's count follows the
// rows, new results come into the rows at idle while the index grows, a
// header click sorts (and on the e-mail tab's lower header part focuses the
// column's field), a name typed into a column's field narrows the rows,
// the plus and minus keys, Select All, and a server search's single
// selection.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include "mainwindow/results/sortclick.h"
#include "panes/preview/browserpoolparts.h"
#include "panes/preview/multibrowser.h"
#include "mainwindow/window/statusbar.h"
#include "mainwindow/window/statustext.h"
#include "search/saved/searchwindow.h"
#include "store/tabs/columntable.h"
#include "tests/mainwindow/window_fixture.h"

namespace ondo {
namespace {

using test::kEmailTab;
using test::kFilesTab;


class ResultListTest : public test::WindowTest {
 protected:
  // The Files tab with `files` files, its search run.
  void FilesTab(int files) {
    Open();
    AddFiles(files);
    Select(kFilesTab);
    Idle();
    ASSERT_EQ(Pane().State().TotalRows(), files);
  }
  std::string Count() const { return window_->StatusPanels()->PanelText(0); }
  std::string NameAtRow(int32_t row) {
    std::string name;
    window_->Results().WithSearchResults(kSearchForced, [&](IItemList* results) {
      name = FindDatabase(100)->GetFieldText(2, Pane().State().ItemAtRow(row, results));
    });
    return name;
  }
  int32_t ColumnOf(int32_t tabId, int32_t field) {
    const TabInfoPtr tab = LookupTabInfo(0, tabId);
    for (int32_t i = 0; i < tab->ColumnCount(); ++i)
      if (ColumnFieldId(i, *tab) == field) return i;
    return -1;
  }
  void Click(int32_t column, int32_t y = 5, bool shift = false) {
    THeaderClickRecord click;
    click.column = column;
    click.y = y;
    click.keepOtherKeys = shift;
    window_->HeaderClick(click);
  }
};

TEST_F(ResultListTest, TheCountFollowsTheRowsAndNewResultsComeAtIdle) {
  FilesTab(3);
  // The first row is focused.
  EXPECT_EQ(Count(), ResultCountText(0, 3));
  EXPECT_EQ(Count(), "1 of 3");
  AddFiles(2);
  EXPECT_TRUE(window_->FetchIntoList()) << "the index grew";
  EXPECT_EQ(Pane().State().TotalRows(), 5);
  EXPECT_EQ(Count(), "1 of 5");
  EXPECT_FALSE(window_->FetchIntoList()) << "nothing new";
  // With no scan running nothing changes the index behind the window's
  // back: an idle pass arms no timer for the next fetch.
  Idle();
  auto* timer = window_->findChild<QTimer*>("ResultFetchTimer");
  ASSERT_NE(timer, nullptr);
  EXPECT_FALSE(timer->isActive());
  // No result: "0 results found".
  QTest::keyClicks(SearchEdit(kFilesTab, ColumnOf(kFilesTab, 2)), "zzz");
  EXPECT_EQ(Pane().State().TotalRows(), 0);
  EXPECT_EQ(Count(), ResultCountText(-1, 0));
}

TEST_F(ResultListTest, AHeaderClickSortsByItsColumn) {
  FilesTab(3);
  const int32_t name = ColumnOf(kFilesTab, 2);
  const int32_t date = ColumnOf(kFilesTab, 4);
  ASSERT_GE(name, 0);
  ASSERT_GE(date, 0);
  Click(name);
  EXPECT_EQ(NameAtRow(0), "report0.txt");
  EXPECT_EQ(NameAtRow(2), "report2.txt");
  Click(name);
  EXPECT_EQ(NameAtRow(0), "report2.txt") << "the only key flips";
  const TSortSpec& spec = Pane().State().SortSpec();
  ASSERT_EQ(spec.Count(), 1);
  EXPECT_TRUE(spec.GetSortInfo(0)->Backward());
  Click(date, 5, true);
  EXPECT_EQ(Pane().State().SortSpec().Count(), 2) << "Shift adds the date";
  EXPECT_TRUE(Pane().State().SortSpec().GetSortInfo(1)->Backward()) << "newest first on the Files tab";
  EXPECT_EQ(LookupTabInfo(0, kFilesTab)->SortSpec->Count(), 2) << "the tab keeps the order";
  EXPECT_EQ(Count(), "1 of 3");
}

TEST_F(ResultListTest, TheEmailTabsLowerHeaderFocusesTheColumnsField) {
  Open();
  window_->show();
  Select(kEmailTab);
  Idle();
  const TabInfoPtr email = LookupTabInfo(0, kEmailTab);
  const auto before = email->SortSpec ? TSortSpec(*email->SortSpec) : TSortSpec();
  const int32_t from = ColumnOf(kEmailTab, 15);  // shown on the Email tab
  Click(from, 13);
  EXPECT_EQ(window_->focusWidget(), SearchEdit(kEmailTab, from));
  EXPECT_TRUE(email->SortSpec ? email->SortSpec->SameAs(&before) : before.Count() == 0) << "nothing sorted";
}

TEST_F(ResultListTest, ANameTypedIntoItsColumnsFieldNarrowsTheRows) {
  FilesTab(3);
  QLineEdit* field = SearchEdit(kFilesTab, ColumnOf(kFilesTab, 2));
  ASSERT_NE(field, nullptr);
  QTest::keyClicks(field, "report1");
  EXPECT_EQ(Pane().State().TotalRows(), 1);
  EXPECT_EQ(NameAtRow(0), "report1.txt");
  // A text the program puts in runs nothing by itself.
  field->setText("");
  EXPECT_EQ(Pane().State().TotalRows(), 1);
  EXPECT_TRUE(window_->SearchChanged());
}

TEST_F(ResultListTest, PlusAndMinusMoveTheFocusedRow) {
  FilesTab(3);
  const auto focusedRow = [this] {
    int32_t row = -1;
    window_->Results().WithSearchResults(kSearchForced, [&](IItemList* results) {
      row = Pane().State().RowOfItem(Pane().State().Focused().item, results);
    });
    return row;
  };
  ASSERT_EQ(focusedRow(), 0);
  QTest::keyClick(&Pane(), Qt::Key_Plus);
  QTest::keyClick(&Pane(), Qt::Key_Equal);
  EXPECT_EQ(focusedRow(), 2);
  EXPECT_EQ(Pane().State().SelectedCount(), 1);
  QTest::keyClick(&Pane(), Qt::Key_Minus);
  EXPECT_EQ(focusedRow(), 1);
  EXPECT_EQ(Count(), "2 of 3");
}

TEST_F(ResultListTest, SelectAllAndTheServerSearchsSingleSelection) {
  FilesTab(4);
  window_->SelectAllButtonClick(&Pane());
  EXPECT_EQ(Pane().State().SelectedCount(), 4);
  SearchWindow().SetServerSearchList(true);
  EXPECT_TRUE(Pane().State().ServerSearchSelection());
  Pane().State().ClearSelection(true);
  window_->SelectAllButtonClick(&Pane());
  EXPECT_EQ(Pane().State().SelectedCount(), 0);
  SearchWindow().SetServerSearchList(false);
  EXPECT_FALSE(Pane().State().ServerSearchSelection());
}

// A tab whose rows each show a page: after a selection change its pool
// holds one page per row, keyed by the item; another tab's pool is left
// alone.
TEST_F(ResultListTest, ATabWithAPagePerRowKeepsOnePagePerRowInItsPool) {
  FilesTab(3);
  const TabInfoPtr files = LookupTabInfo(0, kFilesTab);
  files->Browser = MakeWebTabBrowserPool(std::make_unique<TBrowserPoolWidgets>(window_->ViewPanePanel()),
                                         window_->ViewPanePanel());
  const auto selectRow = [this](int32_t row) {
    window_->Results().WithSearchResults(kSearchForced, [&](IItemList* results) {
      Pane().State().SelectRow(row, results, -1, 0, true);
    });
    QTest::qWait(50);  // the update runs after the selection event
  };
  selectRow(1);
  EXPECT_EQ(files->Browser->PageCount(), 0) << "no page field: the pool is not touched";
  files->PageUrlField = 1 + 2;  // the name stands for the address
  selectRow(2);
  ASSERT_EQ(files->Browser->PageCount(), 3);
  for (int32_t row = 0; row < 3; ++row) {
    int32_t item = -1;
    window_->Results().WithSearchResults(kSearchForced,
                                         [&](IItemList* results) { item = Pane().State().ItemAtRow(row, results); });
    files->Browser->ShowPage(std::to_string(item));
    EXPECT_EQ(files->Browser->CurrentKey(), std::to_string(item)) << "the row's page is known: " << row;
  }
  files->Browser.reset();
}

}  // namespace
}  // namespace ondo
