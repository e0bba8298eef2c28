// The column chooser form over a tab's strip, the strip's own widgets, and
// the taskbar style of a window (offscreen).
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <map>

#include "core/logs/usagelog.h"
#include "panes/header/columnchooserform.h"
#include "panes/header/customizepanel.h"
#include "panes/header/headerpanel.h"
#include "panes/header/headerstrip.h"
#include "panes/list/listpane.h"
#include "panes/panesinstall.h"
#include "panes/header/processchores.h"
#include "panes/resourcebitmaps.h"
#include "search/saved/savedsearch.h"
#include "store/tabs/columnsets.h"
#include "store/tabs/tabtable.h"
#include "store/tabs/usertabhost.h"
#include "tests/panes/listpane_fixture.h"
#include "tests/store/store_test_util.h"

namespace ondo::test {
namespace {

// The fixture puts a real list pane and a real header strip behind slot 0, so a change made in the
// strip can be read back from the pane's row layout through state_. The pane owns that state,
// which lives exactly as long as pane_.
class HeaderWidgetsTest : public ListPaneTest {
 protected:
  TListPaneState* MakeState() override {
    pane_ = std::make_unique<TListPane>(0);
    pane_->resize(600, 300);
    return &pane_->State();
  }
  // The slot's link is set to null before the pane is destroyed, so the strip is never left with a
  // pointer to a dead pane.
  void FreeState() override {
    SetStripListPane(0, nullptr);
    pane_.reset();
  }
  void SetUp() override {
    ListPaneTest::SetUp();
    for (const char* caption : {"Name", "Path", "Size"}) {
      TColumnInfo& column = tab_->Columns.emplace_back();
      // emplace_back has already grown the vector when the size is read, so the field ids run 2,
      // 3, 4. With a width of 100 apiece the three columns fill 300 pixels.
      SetColumnInfo(column, caption, static_cast<int32_t>(tab_->Columns.size()) + 1, false, false, 0, 100);
    }
    // Order matters here: the pane is linked to the slot first, then the strip is built from the
    // three columns, and the refresh comes last, when both ends exist.
    SetStripListPane(0, pane_.get());
    container_ = std::make_unique<QWidget>();
    strip_ = BuildHeaderPanels(*tab_, 0, container_.get());
    RefreshListColumns(0);
  }
  // The tab table lets go of the slot while the container passed to the strip is still alive, and
  // the base class tears down last. strip_ is a plain pointer and is not deleted here.
  void TearDown() override {
    ClearTabTable(0);
    container_.reset();
    ListPaneTest::TearDown();
  }
  std::unique_ptr<TListPane> pane_;
  std::unique_ptr<QWidget> container_;
  TCustomizePanel* strip_ = nullptr;
};

TEST_F(HeaderWidgetsTest, HeadersAre37PixelsWithTheirEditAndShapeTheList) {
  THeaderWidget* header = tab_->Columns[1].HeaderPanel->Inner();
  EXPECT_EQ(header->height(), 37);
  // The edit is inset by 6 on the left and 4 on the right, so a 100 wide header gives 100 - 10 =
  // 90. Below it 37 - 19 - 14 = 4 pixels remain.
  EXPECT_EQ(header->Edit()->geometry(), QRect(6, 19, 90, 14));
  EXPECT_FALSE(header->Edit()->hasFrame());
  EXPECT_EQ(header->x(), 100);
  EXPECT_EQ(state_->RowLayout().LineCount(), 1);
  EXPECT_EQ(state_->RowLayout().Width(), 300);
  // A width set in the layout reaches the edit after Relayout and FitWidth: 250 - 10 = 240.
  strip_->Layout().SetPanelWidth(1, 250);
  strip_->Relayout();
  header->FitWidth();
  EXPECT_EQ(header->Edit()->width(), 240);
  ApplyHeaderRowCount(0, 0);  // no rows counts as one
  EXPECT_EQ(state_->RowHeight(), state_->LineHeight());
  ApplyHeaderRowCount(2, 0);
  EXPECT_EQ(state_->RowHeight(), 2 * state_->LineHeight());
}

// A built-in tab's strip, before any saved search lays it out, shows the
// columns of the tab's shipped searches (the PIM tabs their whole sets);
// the others wait hidden, so a copy carries only the ones shown.
TEST_F(HeaderWidgetsTest, BuiltInTabsShowTheirDefaultColumnsUntilASearchLaysThemOut) {
  // Captions are listed in panel order, since the comparison below is between vectors. A tab
  // missing from this map is expected to show its whole column set.
  const std::map<std::string, std::vector<std::string>> expected = {
      {"Email", {"From", "To", "Subject", "Date/Time", "Folder Name", "Attachments"}},
      {"Files", {"Name", "Type", "Date/Time", "Size", "Path", "Folder Name"}},
      {"Attachment", {"From", "To", "Subject", "Date/Time", "Name", "Type", "Size", "Folder Name"}},
      {"Contact", {"File As", "Client", "Categories", "Email Address", "IM Address"}},
      {"IM", {"From", "To", "Message", "Date/Time", "Archive Type"}},
  };
  for (const TBuiltInTabDef& def : BuiltInTabs()) {
    SCOPED_TRACE(def.name);
    // Slot 1 keeps these tabs apart from the fixture's own tab and pane in slot 0.
    TabInfoPtr tab = AppendTabInfo(1);
    tab->Name = def.name;
    tab->TabId = def.tabId;
    for (const TColumnDef& c : def.columns) {
      SetColumnInfo(tab->Columns.emplace_back(), c.caption, c.fieldId, c.rightAlign, c.keepRightEnd, c.kind, c.width);
    }
    TCustomizePanel* panel = BuildHeaderPanels(*tab, 1, container_.get());
    std::vector<std::string> shown;
    // The function yields indexes into Columns, which are turned into captions so that a failure
    // reads plainly.
    for (int32_t index : ShownColumnsInPanelOrder(*tab)) shown.push_back(tab->Columns[static_cast<size_t>(index)].Caption);
    const auto wanted = expected.find(def.name);
    if (wanted == expected.end()) {
      EXPECT_EQ(shown.size(), def.columns.size());
      continue;
    }
    EXPECT_EQ(shown, wanted->second);
    // Hidden and shown panels must add up to the definition's columns, so none is lost when the
    // defaults are applied.
    EXPECT_EQ(panel->Layout().Hidden().size(), def.columns.size() - shown.size());
    EXPECT_EQ(panel->Layout().FindPanel(ShownColumnsInPanelOrder(*tab)[0])->width,
              tab->Columns[static_cast<size_t>(ShownColumnsInPanelOrder(*tab)[0])].Width);
    // A saved search's layout still rules.
    TSearchState state;
    state.TabName = def.name;
    // A state naming a single column must hide the others, including those the defaults had shown,
    // which leaves index 0 alone.
    auto only = std::make_unique<TColSearchState>();
    only->Name = def.columns[0].caption;
    only->Width = 90;
    state.AppendColState(std::move(only));
    // ApplyColumnStates is given a slot and not a tab, so the tab is first made the current one of
    // slot 1.
    SetCurrentTabInfo(1, tab);
    ApplyColumnStates(1, state);
    EXPECT_EQ(ShownColumnsInPanelOrder(*tab), std::vector<int32_t>{0});
  }
  // The fixture's TearDown clears slot 0 alone, so slot 1 is emptied here.
  ClearTabTable(1);
}

TEST_F(HeaderWidgetsTest, TheChooserAddsFirstAndGreysAndKeepsTheLastColumn) {
  // Hiding columns 2 and 1 leaves column 0 as the last one shown, which is the case the remove
  // button must refuse.
  strip_->Layout().HidePanel(2, false);
  strip_->Layout().HidePanel(1, false);
  TColumnChooserForm form;
  ASSERT_TRUE(form.Prepare(0));
  EXPECT_EQ(form.windowTitle(), "Column Layout");
  // The available list holds shown columns as well as hidden ones, so its count is three although
  // one column is in use.
  ASSERT_EQ(form.AvailableList->count(), 3);
  EXPECT_FALSE(form.SelectButton->isEnabled());
  form.RemoveButtonClick();  // the only column: a notice, nothing changes
  EXPECT_EQ(form.SelectedList->count(), 1);
  EXPECT_EQ(strip_->Layout().ShownIds(), std::vector<int32_t>{0});
  form.AvailableList->setCurrentRow(2);  // "Size"
  ASSERT_TRUE(form.SelectButton->isEnabled());
  QTest::mouseClick(form.SelectButton, Qt::LeftButton);
  // A column that is added goes to the front: {0} becomes {2, 0}.
  EXPECT_EQ(strip_->Layout().ShownIds(), (std::vector<int32_t>{2, 0}));
  EXPECT_EQ(form.SelectedList->item(0)->text(), "Size");
  // The item data combines the column index with bit 16, here 2 + 65536 = 65538, so code reading
  // the index from it must mask that bit off.
  EXPECT_EQ(form.AvailableList->item(2)->data(Qt::UserRole).toUInt(), 2u | 65536u);
  EXPECT_EQ(form.AvailableList->item(2)->foreground().color(), QColor(128, 128, 128));
  // Choosing the greyed row again leaves the button disabled, which keeps a column from being
  // added twice.
  form.AvailableList->setCurrentRow(2);
  EXPECT_FALSE(form.SelectButton->isEnabled());
  EXPECT_EQ(state_->RowLayout().lines[0][0].column, 2);  // the list follows
  // Nothing selected: the buttons do nothing.
  form.SelectedList->setCurrentRow(-1);
  form.MoveUpButtonClick();
  form.MoveDownButtonClick();
  EXPECT_EQ(strip_->Layout().ShownIds(), (std::vector<int32_t>{2, 0}));
}

TEST_F(HeaderWidgetsTest, TheSearchWindowWritesAndLaysOutTheStripsColumns) {
  InstallResultPanes();
  strip_->Layout().allowNewRows = true;
  // The column keeps its horizontal place but is dragged 40 down, past the 37 pixel header, so it
  // lands in a second row.
  strip_->Layout().TrackDrag(2, strip_->Layout().Left(2), 40);
  TSearchState state;
  state.TabName = tab_->Name;
  SearchWindow().WriteColumns(*tab_, state);
  ASSERT_EQ(state.ColStateCount(), 3);
  EXPECT_EQ(state.HeaderRows, 2);
  EXPECT_EQ(SearchWindow().HeaderRowCount(*tab_), 2);
  EXPECT_EQ(state.GetColState(2)->Name, "Size");
  // Row indexes count from zero, so 1 is the second row.
  EXPECT_EQ(state.GetColState(2)->RowIndex, 1);
  // A column's search text is its field's: what a search puts there is searched for.
  SearchWindow().SetColumnSearchText(0, *tab_, "Size", "big=");
  for (const TColumnInfo& column : tab_->Columns) {
    if (column.Caption == "Size") {
      EXPECT_EQ(column.HeaderPanel->Inner()->Edit()->text(), "big=");
    }
  }
  EXPECT_EQ(SearchWindow().ColumnSearchText(0, *tab_, "Size"), "big=");
  // Back to one row, then the states lay it out again.
  strip_->Layout().TrackDrag(2, 0, -10);
  ASSERT_EQ(strip_->Layout().RowCount(), 1);
  // The tab and the state are renamed alike so that they still match; the log check further down
  // expects this name for slot 0.
  tab_->Name = "Files";
  state.TabName = "Files";
  SearchWindow().LayOutColumns(*tab_, state);
  EXPECT_EQ(strip_->Layout().RowCount(), 2);
  EXPECT_EQ(state_->RowHeight(), 2 * state_->LineHeight());
  // A tab the window does not have: the diagnostic block and the error.
  state.TabName = "Nowhere";
  // The log's data folder is pointed at the test root, where usage.log is read back below.
  UsageLogContext context;
  context.dataFolder = [] { return TestRoot(); };
  SetUsageLogContext(context);
  try {
    ApplyColumnStates(0, state);
    // ADD_FAILURE does not leave the test, so the clean-up of the global hooks below still runs
    // when nothing is thrown.
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Error loading search information.");
  }
  SetUsageLogContext({});
  const std::string log = ReadTestFile(TestPath("usage.log"));
  EXPECT_NE(log.find("Error loading tab states.\r\nName: Nowhere"), std::string::npos) << log;
  EXPECT_NE(log.find("g_tabs[0].name: Files"), std::string::npos) << log;
  EXPECT_NE(log.find("g_isVantrelClosing: False"), std::string::npos) << log;
  // The tab table's hook makes tab panels.
  TTabInfo other;
  UserTabHost().CreateTabPanel(0, other);
  EXPECT_NE(other.TabPanel, nullptr);
  // The host, the search window and the hooks are global and would otherwise stay in place for
  // later tests.
  SetUserTabHost(nullptr);
  SetSearchWindow(nullptr);
  SetTabTableHooks({});
}

TEST(ProcessChoresTest, TheTaskbarStyleTogglesTheToolFlag) {
  QWidget window;
  ShowAppInTaskbar(&window, false);
  // Qt::Tool is made of several bits, and one of them, Qt::Window, is set on ordinary windows too.
  // Comparing with the whole value is therefore needed; a test for nonzero would pass for a plain
  // window.
  EXPECT_TRUE((window.windowFlags() & Qt::Tool) == Qt::Tool);
  ShowAppInTaskbar(&window, true);
  EXPECT_FALSE((window.windowFlags() & Qt::Tool) == Qt::Tool);
  // These two calls have no fixed result to compare: the first must simply return, the second must
  // not give a negative count.
  TrimWorkingSet();
  EXPECT_GE(CountPressedKeys(), 0);
}

}  // namespace
}  // namespace ondo::test

namespace ondo::test {
namespace {

TEST(ResourceBitmapTest, BitmapsAreFoundByNameInAnyCaseAndAMissingOneRaises) {
  for (const char* name : {"SortUpImg", "sortdownimg", "StartColumnImage", "ColumnFillerImageHigh", "CheckImage",
                           "WebArrowImage", "MidHeaderFillerImage"}) {
    EXPECT_FALSE(LoadResourceBitmap(name).isNull()) << name;
  }
  // The filler is as tall as a header widget, 37 pixels.
  EXPECT_EQ(LoadResourceBitmap("ColumnFillerImage").height(), 37);
  // A missing name throws instead of giving back a null bitmap.
  EXPECT_THROW(LoadResourceBitmap("NoSuchImage"), std::runtime_error);
}

}  // namespace
}  // namespace ondo::test
