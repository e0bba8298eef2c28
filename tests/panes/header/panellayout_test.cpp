#include "panes/header/panellayout.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/settings/safeini.h"
#include "panes/header/headerlogic.h"
#include "platform/folders.h"
#include "search/saved/savedsearch.h"
#include "tests/support/test_env.h"

namespace ondo::test {
namespace {

using Ids = std::vector<int32_t>;

// Three sub-panels 100, 80 and 60 wide, 37 high, in one row.
TPanelLayout ThreeColumns() {
  TPanelLayout layout;
  for (int32_t width : {100, 80, 60}) layout.AddPanel(width, 37);
  return layout;
}

std::vector<Ids> RowIds(const TPanelLayout& layout) {
  std::vector<Ids> rows;
  for (const auto& row : layout.Rows()) {
    Ids& ids = rows.emplace_back();
    for (const TPanelEntry& entry : row) ids.push_back(entry.id);
  }
  return rows;
}

TEST(PanelLayoutTest, BordersBelongToTheSubPanelOnTheirLeft) {
  const TPanelLayout layout = ThreeColumns();
  struct Case {
    int32_t id, x, y, target;
  };
  const Case cases[] = {
      {0, 3, 10, -1},   // the first sub-panel's left edge is no border
      {1, 3, 10, 0},    // elsewhere it resizes the left neighbour
      {1, 0, 10, 0},  {1, 4, 10, 0},  {1, 5, 10, -1}, {1, 40, 10, -1},
      {1, 75, 10, -1}, {1, 76, 10, 1}, {1, 80, 10, 1}, {1, 81, 10, -1},
      {1, 78, -1, -1}, {1, 78, 37, 1}, {1, 78, 38, -1}, {7, 1, 1, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(layout.ResizeTargetAt(c.id, c.x, c.y), c.target) << c.id << " " << c.x << "," << c.y;
}

TEST(PanelLayoutTest, ResizesKeepTheMinimumAndTheRowContiguous) {
  TPanelLayout layout = ThreeColumns();
  layout.SetPanelWidth(1, 3);
  EXPECT_EQ(layout.FindPanel(1)->width, 10);
  EXPECT_EQ(layout.Left(2), 110);
  layout.SetPanelWidth(0, 250);
  EXPECT_EQ(layout.Left(1), 250);
  EXPECT_EQ(layout.MaxRowWidth(), 320);
}

TEST(PanelLayoutTest, ADragStartsPastFourPixelsSidewaysOrFiveUpOrDown) {
  const std::pair<std::pair<int, int>, bool> cases[] = {{{4, 0}, false}, {{-4, 0}, false}, {{5, 0}, true},
                                                        {{-5, 0}, true}, {{0, 4}, false},  {{0, 5}, true},
                                                        {{0, -5}, true}, {{4, 4}, false}};
  for (const auto& [move, starts] : cases) EXPECT_EQ(TPanelLayout::DragStarts(move.first, move.second), starts);
}

TEST(PanelLayoutTest, DraggingPastHalfANeighbourSwapsTheTwo) {
  TPanelLayout layout = ThreeColumns();
  int orderChanges = 0;
  layout.onOrderChanged = [&] { ++orderChanges; };
  layout.TrackDrag(1, 51, 0);  // not past the middle of sub-panel 0
  EXPECT_EQ(layout.ShownIds(), (Ids{0, 1, 2}));
  layout.TrackDrag(1, 49, 0);
  EXPECT_EQ(layout.ShownIds(), (Ids{1, 0, 2}));
  EXPECT_EQ(layout.Left(0), 80);
  EXPECT_EQ(layout.Left(2), 180);
  layout.TrackDrag(0, 80 + 51, 0);  // 131 + 100 passes the middle of 2 (210)
  EXPECT_EQ(layout.ShownIds(), (Ids{1, 2, 0}));
  EXPECT_EQ(orderChanges, 2);
  // Without new rows a drag downwards changes nothing.
  layout.TrackDrag(2, 80, 60);
  EXPECT_EQ(layout.RowCount(), 1);
}

TEST(PanelLayoutTest, DraggingDownMakesANewLastRowUnlessTheSubPanelIsAlone) {
  TPanelLayout layout = ThreeColumns();
  layout.allowNewRows = true;
  int added = 0, removed = 0;
  layout.onRowAdded = [&] { ++added; };
  layout.onRowRemoved = [&] { ++removed; };
  layout.TrackDrag(2, 180, 38);
  EXPECT_EQ(RowIds(layout), (std::vector<Ids>{{0, 1}, {2}}));
  EXPECT_EQ(layout.Top(2), 37);
  EXPECT_EQ(layout.Left(2), 0);
  EXPECT_EQ(layout.Height(), 74);
  layout.TrackDrag(2, 0, 80);  // alone in the last row
  EXPECT_EQ(RowIds(layout), (std::vector<Ids>{{0, 1}, {2}}));
  layout.TrackDrag(1, 100, 80);  // from row 0 into the next row, by x
  EXPECT_EQ(RowIds(layout), (std::vector<Ids>{{0}, {2, 1}}));
  layout.TrackDrag(0, 0, -40);  // alone in the first row: stays
  EXPECT_EQ(RowIds(layout), (std::vector<Ids>{{0}, {2, 1}}));
  layout.TrackDrag(2, 0, -5);  // up into row 0, before sub-panel 0
  EXPECT_EQ(RowIds(layout), (std::vector<Ids>{{2, 0}, {1}}));
  layout.TrackDrag(1, 0, -5);  // the last one up: its row goes
  EXPECT_EQ(RowIds(layout), (std::vector<Ids>{{1, 2, 0}}));
  EXPECT_EQ(added, 1);
  EXPECT_EQ(removed, 1);
}

TEST(PanelLayoutTest, HidingAndShowing) {
  TPanelLayout layout = ThreeColumns();
  EXPECT_TRUE(layout.HidePanel(1, false));
  EXPECT_EQ(layout.ShownIds(), (Ids{0, 2}));
  EXPECT_EQ(layout.HiddenIds(), (Ids{1}));
  EXPECT_FALSE(layout.HasPanel(1));
  EXPECT_NE(layout.FindPanel(1), nullptr);
  EXPECT_EQ(layout.Left(2), 100);
  EXPECT_TRUE(layout.ShowPanel(1, 5, 0));  // row clamped
  EXPECT_EQ(layout.ShownIds(), (Ids{1, 0, 2}));
  EXPECT_FALSE(layout.ShowPanel(1, 0, 0));  // not hidden
  EXPECT_TRUE(layout.HidePanel(0, false));
  EXPECT_TRUE(layout.HidePanel(2, false));
  EXPECT_FALSE(layout.HidePanel(1, false));  // the last one stays
  EXPECT_TRUE(layout.HidePanel(2, true));    // a hidden one is dropped
  EXPECT_EQ(layout.FindPanel(2), nullptr);
  EXPECT_EQ(layout.RowOf(2), 0);
  EXPECT_EQ(layout.PositionInRow(2), 0);
}

std::vector<const TColSearchState*> Pointers(const std::vector<TColSearchState>& states) {
  std::vector<const TColSearchState*> pointers;
  for (const TColSearchState& state : states) pointers.push_back(&state);
  return pointers;
}

TEST(PanelLayoutTest, StoredColumnStatesReproduceTheLayout) {
  TPanelLayout layout;
  for (int32_t width : {100, 80, 60, 50, 40}) layout.AddPanel(width, 37);
  layout.allowNewRows = true;
  layout.TrackDrag(1, 100, 40);  // a second row
  layout.TrackDrag(0, 120, 20);  // swaps with sub-panel 2
  layout.HidePanel(3, false);
  layout.SetPanelWidth(4, 77);
  const auto caption = [](int32_t id) { return "Column " + std::to_string(id); };
  const std::vector<TColSearchState> states = layout.StoreColumnStates(caption);
  ASSERT_EQ(states.size(), 5u);
  EXPECT_EQ(states.back().Name, "Column 3");
  EXPECT_FALSE(states.back().Visible);

  TPanelLayout fresh;
  for (int32_t width : {100, 80, 60, 50, 40}) fresh.AddPanel(width, 37);
  fresh.ApplyColumnStates(Pointers(states));
  EXPECT_EQ(RowIds(fresh), RowIds(layout));
  EXPECT_EQ(fresh.HiddenIds(), layout.HiddenIds());
  for (int32_t id = 0; id < 5; ++id) EXPECT_EQ(fresh.FindPanel(id)->width, layout.FindPanel(id)->width) << id;
}

TEST(PanelLayoutTest, OddColumnStatesLoadWithoutFault) {
  TPanelLayout layout = ThreeColumns();
  const auto state = [](int32_t id, int32_t row, int32_t column, int32_t width, bool visible) {
    TColSearchState s;
    s.ColumnPosition = id;
    s.RowIndex = row;
    s.ColIndex = column;
    s.Width = width;
    s.Visible = visible;
    return s;
  };
  const std::vector<TColSearchState> states = {
      state(2, 7, 9, 70, true),   // row and column past the end
      state(99, 0, 0, 50, true),  // no such column
      state(0, 0, 3, 120, true),  // a gap in the column indexes
      state(2, 0, 0, 10, true),   // repeated
      state(-1, 0, 0, 10, true),  // negative
  };
  layout.ApplyColumnStates(Pointers(states));
  EXPECT_EQ(RowIds(layout), (std::vector<Ids>{{0}, {2}}));
  EXPECT_EQ(layout.FindPanel(0)->width, 120);
  EXPECT_EQ(layout.FindPanel(2)->width, 70);
  EXPECT_EQ(layout.HiddenIds(), (Ids{1}));  // named by no state
  // Nothing usable keeps the layout.
  layout.ApplyColumnStates(Pointers({state(42, 0, 0, 10, true)}));
  EXPECT_EQ(RowIds(layout), (std::vector<Ids>{{0}, {2}}));
  EXPECT_EQ(layout.ToRowLayout().lines[1][0].column, 2);
}

TEST(HeaderLogicTest, WebQueriesAreEncodedForTheQueryString) {
  const std::pair<const char*, const char*> cases[] = {
      {"a b&c#d", "a+b%26c%23d"}, {"100%", "100%25"}, {"a+b", "a%2Bb"}, {"x:/=?!", "x%3A%2F%3D%3F%21"}, {"", ""}};
  for (const auto& [text, encoded] : cases) EXPECT_EQ(EncodeWebQuery(text), encoded) << text;
}

TEST(HeaderLogicTest, TheSearchHistoryPutsTheNewTextFirstAndKeepsTwentyFive) {
  TSafeIni history(platform::JoinPath(TestRoot(), "Searches.ini"));
  for (const char* text : {"gamma", "alpha", "beta"}) RememberSearch(history, text);
  EXPECT_EQ(RememberSearch(history, "ALPHA"), (std::vector<std::string>{"ALPHA", "beta", "gamma"}));
  for (int i = 0; i < 30; ++i) RememberSearch(history, "s" + std::to_string(i));
  const std::vector<std::string> items = RememberSearch(history, "last");
  ASSERT_EQ(items.size(), 25u);
  EXPECT_EQ(items.front(), "last");
  EXPECT_EQ(items.back(), "s6");
  TSafeIni reread(platform::JoinPath(TestRoot(), "Searches.ini"));
  EXPECT_EQ(reread.ReadString("Searches", "1", ""), "last");
}

TEST(HeaderLogicTest, TabsAndColumns) {
  // Shown-again buttons go after their neighbour.
  TPanelLayout bar;
  for (int i = 0; i < 6; ++i) bar.AddPanel(60, 20);  // buttons of tabs 2, 0, 1, 3, 6, 7
  const std::vector<int32_t> tabOfButton = {2, 0, 1, 3, 6, 7};
  const auto buttonOf = [&](int32_t tabId) {
    for (size_t i = 0; i < tabOfButton.size(); ++i) {
      if (tabOfButton[i] == tabId) return static_cast<int32_t>(i);
    }
    return -1;
  };
  EXPECT_EQ(TabButtonPosition(bar, 3, buttonOf), 1);  // after Email
  EXPECT_EQ(TabButtonPosition(bar, 6, buttonOf), 2);  // after Files
  EXPECT_EQ(TabButtonPosition(bar, 8, buttonOf), 6);  // after tab 7
  EXPECT_EQ(TabButtonPosition(bar, 1, buttonOf), 0);
  EXPECT_EQ(TabButtonPosition(bar, 9, buttonOf), 0);  // tab 8 has no button

  // A hidden tab gives way to the first visible, enabled other one.
  const std::vector<int32_t> tabs = {2, 0, 1, 3};
  const auto hidden = [](int32_t tabId) { return tabId == 0; };
  const auto disabled = [](int32_t tabId) { return tabId == 2; };
  EXPECT_EQ(AnyVisibleTab(tabs, -1, hidden, disabled), 1);
  EXPECT_EQ(AnyVisibleTab(tabs, 1, hidden, disabled), 3);
  EXPECT_THROW(AnyVisibleTab({2, 0}, -1, hidden, disabled), std::runtime_error);

  EXPECT_EQ(BestFitWidth(242, 250), 100);  // fitted already and wide: shrinks
  EXPECT_EQ(BestFitWidth(242, 100), 250);
  EXPECT_EQ(BestFitWidth(100, 108), 108);  // narrow: stays
  EXPECT_EQ(BestFitWidth(3, 50), 18);
  EXPECT_EQ(ContactUsUrl(2000, "https://ondo.example", "77", "1.2"),
            "https://ondo.example/contact_us/index.html?code=2200&info=77-1.2");
  EXPECT_EQ(ContactUsUrl(5, "https://ondo.example", "77", "1.2"), "");
}

}  // namespace
}  // namespace ondo::test
