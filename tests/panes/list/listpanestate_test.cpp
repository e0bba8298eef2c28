/*
 * Drives the list pane's row logic without a widget: fake results are shown, mouse, key, wheel and
 * scroll input goes straight into the state, and selection, focus and scroll position are read
 * back. A row is a place in the results and an item is the number found there; the selection is
 * kept by item, so it can follow an item to another row. Results have to be shown before input is
 * sent, because points are worked out from the current scroll position.
 */
#include "panes/list/listpanestate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/panes/listpane_fixture.h"

namespace ondo::test {
namespace {

using Rows = std::set<int32_t>;

std::set<int32_t> RowsFrom(int32_t first, int32_t last) {
  std::set<int32_t> rows;
  for (int32_t row = first; row <= last; ++row) rows.insert(row);
  return rows;
}

// The height is 18 * dpi / 96. At 120 dpi that is 22.5, which goes to the even 22, while 13.5 at
// 72 dpi goes up to 14.
TEST(ListPaneGeometryTest, RowHeightIs18AtEveryDpiRoundedHalfToEven) {
  const std::pair<int, int32_t> cases[] = {{96, 18}, {120, 22}, {72, 14}, {80, 15}, {144, 27}, {112, 21}, {192, 36}};
  for (const auto& [dpi, height] : cases) EXPECT_EQ(TListPaneState::RowHeightForDpi(dpi), height) << dpi;
}

// A cell exactly as wide as its column shows no hint. The dots come on top of the 150 characters
// kept.
TEST(ListPaneHintTest, OnlyCellsWiderThanTheirColumnShowAHintCutAt150Characters) {
  EXPECT_EQ(TListPaneState::HintText("short", 40, 100), "");
  EXPECT_EQ(TListPaneState::HintText("exact", 100, 100), "");
  EXPECT_EQ(TListPaneState::HintText("wide", 101, 100), "wide");
  const std::string long150(150, 'x');
  EXPECT_EQ(TListPaneState::HintText(long150, 900, 100), long150);
  EXPECT_EQ(TListPaneState::HintText(long150 + "yz", 900, 100), long150 + "...");
  // Characters, not bytes: 151 two-byte letters cut after the 150th.
  std::string umlauts;
  // Each letter takes two bytes, so 150 of them end at byte 300; cutting at 150 bytes would keep
  // just 75.
  for (int i = 0; i < 151; ++i) umlauts += "\xC3\xA4";
  EXPECT_EQ(TListPaneState::HintText(umlauts, 900, 100), umlauts.substr(0, 300) + "...");
}

// The set is sized by item number, not by the ten results shown: item 31 fits into 32 places, item
// 32 needs 64. From 1048576 on it grows by 6/5, rounded down: 1048576 * 6 / 5 = 1258291.
TEST_F(ListPaneTest, TheSelectionSetGrowsFrom32ByDoublingThenBySixFifths) {
  Show(10);
  const std::pair<int32_t, int32_t> cases[] = {
      {0, 32}, {31, 32}, {32, 64}, {100, 128}, {1048575, 1048576}, {1048576, 1258291}, {1258291, 1509949}};
  for (const auto& [item, size] : cases) {
    state_->SetSelected(item, 100, -1, 0, true);
    EXPECT_EQ(state_->SelectionSize(), size) << item;
    EXPECT_TRUE(state_->IsItemSelected(item));
  }
  // Clearing keeps the size; an item beyond the set reads unselected.
  state_->ClearSelection(true);
  EXPECT_EQ(state_->SelectionSize(), 1509949);
  EXPECT_EQ(state_->SelectedCount(), 0);
  EXPECT_FALSE(state_->IsItemSelected(2000000));
}

// Items out of order, the largest in the middle: every one is selected and
// the set grows as it would one item at a time.
TEST_F(ListPaneTest, SelectAllOverUnorderedItemsSelectsEachAndGrowsTheSetOnce) {
  // The largest item is neither first nor last, so sizing the set from either end of the list
  // would be too small for it.
  Show(std::vector<int32_t>{40, 3, 1048576, 7, 100});
  state_->SelectAll();
  EXPECT_EQ(SelectedRows(), RowsFrom(0, 4));
  EXPECT_EQ(state_->SelectedCount(), 5);
  EXPECT_EQ(state_->SelectionSize(), 1258291);
  EXPECT_EQ(FocusedRow(), 4);
  // 4 is a selected row here but not one of the items, which shows that the set is indexed by
  // item.
  EXPECT_FALSE(state_->IsItemSelected(4));
}

// With no rows the top row is -1, and neither clicks nor keys, with or without Shift, may select
// anything or reach the link as a list click.
TEST_F(ListPaneTest, AnEmptyListSelectsNothingByKeyOrClick) {
  Show(0);
  EXPECT_EQ(state_->TopRow(), -1);
  Click(0);
  for (TListKey key : {TListKey::kHome, TListKey::kEnd, TListKey::kPageDown, TListKey::kDown, TListKey::kUp}) {
    state_->KeyDown(key, 0);
    state_->KeyDown(key, kModShift);
  }
  state_->SelectAll();
  EXPECT_EQ(state_->SelectedCount(), 0);
  EXPECT_EQ(link_.listClicks, 0);
}

TEST_F(ListPaneTest, TheFirstRefreshSelectsAndFocusesTheTopRow) {
  Show(20);
  EXPECT_EQ(SelectedRows(), Rows{0});
  EXPECT_EQ(FocusedRow(), 0);
  EXPECT_EQ(state_->TopRow(), 0);
  EXPECT_EQ(state_->SlotItem(9), 9);
  EXPECT_EQ(link_.countUpdates, 1);
  Show(3);
  // Three results fill slots 0 to 2; the slot after them must not keep its item from the longer
  // list.
  EXPECT_EQ(state_->SlotItem(3), kEmptySlot);
}

// One click or press/release per step: 'c' click, 'p' press, 'r' release,
// 'R' right press and release.
struct MouseStep {
  char kind;
  // May lie past the last result, as row 30 of 20 does, to aim below the rows.
  int32_t row;
  // Has no effect on a release, since LeftButtonUp takes no modifiers.
  uint8_t modifiers;
};
struct MouseCase {
  const char* name;
  std::vector<MouseStep> steps;
  Rows selected;
  int32_t focused;
};

// A Shift range runs from the anchor and replaces the previous range: click 4, Shift 6, Shift 1
// leaves rows 1 to 4. Ctrl-click changes the selection but leaves the focus where it was. A press
// inside a multiple selection moves just the focus; the reduction to one row waits for the
// release.
TEST_F(ListPaneTest, MousePressAndReleaseRules) {
  const MouseCase cases[] = {
      {"click 2; shift-click 6", {{'c', 2, 0}, {'c', 6, kModShift}}, RowsFrom(2, 6), 6},
      {"click 6; shift-click 2", {{'c', 6, 0}, {'c', 2, kModShift}}, RowsFrom(2, 6), 2},
      {"shift ranges start at the anchor", {{'c', 4, 0}, {'c', 6, kModShift}, {'c', 1, kModShift}}, RowsFrom(1, 4), 1},
      {"ctrl-click adds", {{'c', 2, 0}, {'c', 5, kModCtrl}}, {2, 5}, 2},
      {"ctrl-click again removes", {{'c', 2, 0}, {'c', 5, kModCtrl}, {'c', 5, kModCtrl}}, {2}, 2},
      {"ctrl on the only selected row keeps it", {{'c', 2, 0}, {'c', 2, kModCtrl}}, {2}, 2},
      {"ctrl-shift adds a range", {{'c', 1, 0}, {'c', 2, kModCtrl}, {'c', 7, kModCtrl | kModShift}}, RowsFrom(1, 7), 7},
      {"press on a multiple selection keeps it", {{'c', 2, 0}, {'c', 6, kModShift}, {'p', 4, 0}}, RowsFrom(2, 6), 4},
      {"... and the release reduces it", {{'c', 2, 0}, {'c', 6, kModShift}, {'p', 4, 0}, {'r', 4, 0}}, {4}, 4},
      {"a plain click elsewhere clears", {{'c', 2, 0}, {'c', 6, kModShift}, {'c', 8, 0}}, {8}, 8},
      {"right press on an unselected row selects it", {{'c', 2, 0}, {'c', 4, kModShift}, {'R', 7, 0}}, {7}, 7},
      {"right press on a selected row keeps the selection", {{'c', 2, 0}, {'c', 4, kModShift}, {'R', 3, 0}}, RowsFrom(2, 4), 4},
      {"a click below the last row changes nothing", {{'c', 2, 0}, {'c', 30, 0}}, {2}, 2},
  };
  for (const MouseCase& c : cases) {
    // Emptying the list drops the previous case's selection. Without it the next refresh would
    // count as a re-run and keep a single selected row instead of starting at row 0.
    Show(0);
    Show(20);
    for (const MouseStep& step : c.steps) {
      const int32_t y = YOf(step.row);
      switch (step.kind) {
        case 'c': Click(step.row, step.modifiers); break;
        case 'p': state_->LeftButtonDown(5, y, step.modifiers); break;
        case 'r': state_->LeftButtonUp(5, y); break;
        case 'R':
          state_->RightButtonDown(5, y, step.modifiers);
          state_->RightButtonUp(5, y);
          break;
      }
    }
    EXPECT_EQ(SelectedRows(), c.selected) << c.name;
    EXPECT_EQ(FocusedRow(), c.focused) << c.name;
  }
}

struct KeyStep {
  TListKey key;
  uint8_t modifiers;
};
struct KeyCase {
  const char* name;
  // Clicked before the keys, so it sets both the anchor and the focus.
  int32_t clickRow;
  std::vector<KeyStep> keys;
  Rows selected;
  int32_t focused;
  // In pixels; 180 is ten rows of 18.
  int32_t scrollY;
};

// The Shift keys differ in what happens to the focus: Shift+Home and Shift+Page Down leave it on
// row 5, Shift+End and Shift with an arrow move it. Page Down scrolls by ten rows and selects the
// row now on top, not the one a page below the focus.
TEST_F(ListPaneTest, KeyRulesWithAndWithoutShift) {
  // 900 - 180 = 720, which puts row 40 on top.
  const int32_t bottom = 50 * kRowHeight - kSlots * kRowHeight;
  const KeyCase cases[] = {
      {"Home", 5, {{TListKey::kHome, 0}}, {0}, 0, 0},
      {"Shift+Home keeps the focus", 5, {{TListKey::kHome, kModShift}}, RowsFrom(0, 5), 5, 0},
      {"End", 5, {{TListKey::kEnd, 0}}, {49}, 49, bottom},
      {"Shift+End moves the focus to the last row, no scroll", 5, {{TListKey::kEnd, kModShift}}, RowsFrom(5, 49), 49, 0},
      {"Page Down selects the new top row", 5, {{TListKey::kPageDown, 0}}, {10}, 10, 180},
      {"Shift+Page Down ranges to the focused row", 5, {{TListKey::kPageDown, kModShift}}, RowsFrom(5, 10), 5, 180},
      {"Page Up at the top", 5, {{TListKey::kPageUp, 0}}, {0}, 0, 0},
      {"Page Down, Page Up", 5, {{TListKey::kPageDown, 0}, {TListKey::kPageUp, 0}}, {0}, 0, 0},
      {"Down", 5, {{TListKey::kDown, 0}}, {6}, 6, 0},
      {"Up", 5, {{TListKey::kUp, 0}}, {4}, 4, 0},
      {"Up on row 0", 0, {{TListKey::kUp, 0}}, {0}, 0, 0},
      {"Shift+Down from the anchor", 5, {{TListKey::kDown, kModShift}, {TListKey::kDown, kModShift}}, RowsFrom(5, 7), 7, 0},
      {"Shift+Up from the anchor", 5, {{TListKey::kUp, kModShift}}, RowsFrom(4, 5), 4, 0},
      {"Down past the last whole slot scrolls one row", 9, {{TListKey::kDown, 0}}, {10}, 10, 18},
      {"Down on the last row", 49, {{TListKey::kDown, 0}}, {49}, 49, bottom},
  };
  for (const KeyCase& c : cases) {
    Show(0);
    Show(50);
    // Row 49 is outside the client area at scroll 0. Scrolled to the end, its middle is at 49 * 18
    // - 720 + 9 = 171, inside the 180 pixels.
    if (c.clickRow >= kSlots) state_->SetScroll(0, bottom, Results());
    Click(c.clickRow);
    for (const KeyStep& k : c.keys) state_->KeyDown(k.key, k.modifiers);
    EXPECT_EQ(SelectedRows(), c.selected) << c.name;
    EXPECT_EQ(FocusedRow(), c.focused) << c.name;
    EXPECT_EQ(state_->ScrollY(), c.scrollY) << c.name;
    EXPECT_EQ(state_->ScrollY() % kRowHeight, 0) << c.name;
  }
}

// What is kept is the distance from the top row. Row 35 under top row 30 sits on slot 5; when the
// item moves to row 85, the pane scrolls to 85 - 5 = 80.
TEST_F(ListPaneTest, AReRunKeepsASingleSelectedRowOnItsSlot) {
  Show(200);
  state_->SetScroll(0, 30 * kRowHeight, Results());
  Click(35);
  ASSERT_EQ(SelectedRows(), Rows{35});
  // The same results again.
  Show(200);
  EXPECT_EQ(state_->RowOfItem(35, Results()) - state_->TopRow(), 5);
  // Fifty new items ahead of it: the item moves to row 85 and keeps slot 5.
  std::vector<int32_t> items = FakeItemList::Range(50, 1000);
  for (int32_t item : FakeItemList::Range(200)) items.push_back(item);
  Show(items);
  EXPECT_EQ(state_->RowOfItem(35, Results()), 85);
  EXPECT_EQ(state_->TopRow(), 80);
  EXPECT_EQ(state_->SlotItem(5), 35);
  EXPECT_EQ(state_->SelectedCount(), 1);
  EXPECT_TRUE(state_->IsItemSelected(35));
  EXPECT_EQ(state_->Focused().item, 35);
  // A re-run without it clamps and selects the top row.
  Show(FakeItemList::Range(20, 100));
  EXPECT_FALSE(state_->IsItemSelected(35));
  EXPECT_EQ(state_->SelectedCount(), 1);
}

// With an ascending first key, row r shows item count - 1 - r, so row 0 of five shows item 4. Web
// rows need no result list, which is why RowOfItem works with a null one here.
TEST_F(ListPaneTest, WebRowsRunBackwardsUnlessTheFirstKeyDescends) {
  tab_->TabId = kWebTabId;
  TSortSpec ascending;
  ascending.AddKey(4, false);
  state_->SetSortSpec(ascending);
  state_->SetWebResultCount(5);
  EXPECT_EQ(state_->SlotItem(0), 4);
  EXPECT_EQ(state_->SlotItem(4), 0);
  EXPECT_EQ(state_->SlotItem(5), kEmptySlot);
  EXPECT_EQ(state_->Focused().item, 4);
  EXPECT_EQ(state_->RowOfItem(1, nullptr), 3);
  int32_t row = -1, item = -1;
  ASSERT_TRUE(state_->RowFromPoint(0, 2 * kRowHeight + 1, row, item));
  EXPECT_EQ(item, 2);
  TSortSpec descending;
  descending.AddKey(4, true);
  state_->SetSortSpec(descending);
  // Keeps the focus on its row after the direction changed: item 4 on row 0 becomes item 5 - 1 - 4
  // = 0.
  state_->ReverseWebFocus();
  EXPECT_EQ(state_->SlotItem(0), 0);
  EXPECT_EQ(state_->Focused().item, 0);
}

// In this mode Shift-click, Ctrl-click and SelectAll leave the selected row alone, while a plain
// click still moves it.
TEST_F(ListPaneTest, AServerSearchSelectsOneRowAtMost) {
  Show(20);
  state_->SetServerSearchSelection(true);
  Click(2);
  Click(6, kModShift);
  EXPECT_EQ(SelectedRows(), Rows{2});
  Click(8, kModCtrl);
  EXPECT_EQ(SelectedRows(), Rows{2});
  state_->SelectAll();
  EXPECT_EQ(SelectedRows(), Rows{2});
  Click(9);
  EXPECT_EQ(SelectedRows(), Rows{9});
  state_->KeyDown(TListKey::kEnd, kModShift);
  EXPECT_EQ(state_->SelectedCount(), 1);
  state_->SetServerSearchSelection(false);
  state_->SelectAll();
  EXPECT_EQ(state_->SelectedCount(), 20);
  EXPECT_EQ(FocusedRow(), 19);
}

// A full notch is 120 and moves three rows here. Nine parts of 12 make 108 and scroll nothing; the
// tenth completes the notch. Each part still returns true, as does a notch over rows that all fit,
// whereas a false last argument makes Wheel return false and leave the position alone.
TEST_F(ListPaneTest, WheelPartsOfANotchAddUp) {
  Show(100);
  for (int i = 0; i < 9; ++i) EXPECT_TRUE(state_->Wheel(-12, 3, true));
  EXPECT_EQ(state_->ScrollY(), 0);
  EXPECT_TRUE(state_->Wheel(-12, 3, true));
  EXPECT_EQ(state_->ScrollY(), 3 * kRowHeight);
  EXPECT_TRUE(state_->Wheel(-120, 3, true));
  EXPECT_EQ(state_->ScrollY(), 6 * kRowHeight);
  EXPECT_TRUE(state_->Wheel(240, 3, true));
  EXPECT_EQ(state_->ScrollY(), 0);
  EXPECT_FALSE(state_->Wheel(-120, 3, false));
  EXPECT_EQ(state_->ScrollY(), 0);
  // Rows that fit the client area do not scroll.
  Show(5);
  EXPECT_TRUE(state_->Wheel(-120, 3, true));
  EXPECT_EQ(state_->ScrollY(), 0);
}

// Fifty rows in ten slots end at top row 40. With five extra pixels there are eleven visible rows
// and the limit is 900 - 185 = 715, not a multiple of the row height.
TEST_F(ListPaneTest, ScrollingClampsToTheLastFullPage) {
  Show(50);
  state_->ScrollBy(0, 100000);
  EXPECT_EQ(state_->TopRow(), 40);
  EXPECT_EQ(state_->ScrollY(), 40 * kRowHeight);
  EXPECT_EQ(state_->VerticalBarMax(), 40 * kRowHeight);
  EXPECT_EQ(state_->SlotItem(9), 49);
  // A partial slot: the last row ends at the bottom edge.
  state_->Resize(400, kRowHeight * kSlots + 5);
  EXPECT_EQ(state_->VisibleRows(), 11);
  state_->ScrollBy(0, 100000);
  EXPECT_EQ(state_->ScrollY(), 50 * kRowHeight - (kRowHeight * kSlots + 5));
  state_->ScrollBy(0, -100000);
  EXPECT_EQ(state_->ScrollY(), 0);
  EXPECT_EQ(state_->TopRow(), 0);
}

// Each pair is a column and its width, each inner list one line of the row. Columns 0 and 1 share
// the first line and column 2 lies below them, so the row height has to be doubled for the second
// line to be hit.
TEST_F(ListPaneTest, ColumnsUnderAPointFollowTheRowLayout) {
  TRowLayout layout;
  layout.lines = {{{0, 100}, {1, 50}}, {{2, 150}}};
  state_->SetRowLayout(layout);
  state_->SetRowHeight(2 * kRowHeight);
  Show(20);
  int32_t width = 0;
  EXPECT_EQ(state_->ColumnAt(99, 5, width), 0);
  EXPECT_EQ(width, 100);
  EXPECT_EQ(state_->ColumnAt(100, 5, width), 1);  // a boundary belongs to the right
  EXPECT_EQ(width, 50);
  EXPECT_EQ(state_->ColumnAt(160, 5, width), -1);
  EXPECT_EQ(state_->ColumnAt(10, kRowHeight + 3, width), 2);
  EXPECT_EQ(state_->ColumnAt(10, 2 * kRowHeight * 20 + 1, width), -1);  // below the last row
  // Narrow the client area so the layout scrolls sideways.
  state_->Resize(120, kRowHeight * kSlots);
  state_->SetScrollX(30);
  EXPECT_EQ(state_->ScrollX(), 30);
  EXPECT_EQ(tab_->ScrollX, -30);  // the header strip follows
  // 75 + 30 scrolled pixels is 105 in the layout, past the boundary at 100.
  EXPECT_EQ(state_->ColumnAt(75, 5, width), 1);
  state_->SetScrollX(1000);
  EXPECT_EQ(state_->ScrollX(), 30);  // content 150 - client 120
}

TEST_F(ListPaneTest, DoubleClickOpensTheFirstSelectedItemAndMovesEndHintsOrStartDrags) {
  Show(20);
  Click(3);
  state_->DoubleClick();
  EXPECT_TRUE(link_.Called("OpenResult 3"));
  TRowLayout layout;
  layout.lines = {{{0, 100}, {1, 100}}};
  state_->SetRowLayout(layout);
  // The hint belongs to one cell, item 3 in column 0. Moving to x 10 stays inside it; x 150 is in
  // column 1 and ends it.
  state_->SetHint(TItemRef{3, 100}, 0);
  EXPECT_EQ(state_->MouseMove(10, YOf(3), false), 0u);
  EXPECT_EQ(state_->MouseMove(150, YOf(3), false), TListPaneState::kMoveHintEnded);
  EXPECT_FALSE(state_->HintShown());
  // A held button starts a drag-out; the same point again does nothing.
  EXPECT_EQ(state_->MouseMove(151, YOf(3), true), TListPaneState::kMoveStartDrag);
  EXPECT_EQ(state_->MouseMove(151, YOf(3), true), 0u);
  state_->SetTracking(true);
  // While tracking is on, even a new point with the button held starts no drag.
  EXPECT_EQ(state_->MouseMove(152, YOf(3), true), 0u);
}

// An event with item -1 reports the cleared selection and comes before the one for the new row, so
// a plain click gives two. Setting an equal sort spec again reports no change.
TEST_F(ListPaneTest, SelectionEventsAndSortChanges) {
  std::vector<int32_t> events;
  state_->onSelectionChanged = [&](TItemRef item) { events.push_back(item.item); };
  int sortChanges = 0;
  state_->onSortChanged = [&] { ++sortChanges; };
  Show(20);
  Click(4);
  EXPECT_EQ(events, (std::vector<int32_t>{0, -1, 4}));
  events.clear();
  Click(6, kModShift);  // the range fires one event, for its end row
  EXPECT_EQ(events, (std::vector<int32_t>{-1, 6}));
  TSortSpec spec;
  spec.AddKey(2, false);
  state_->SetSortSpec(spec);
  state_->SetSortSpec(spec);
  EXPECT_EQ(sortChanges, 1);
}

}  // namespace
}  // namespace ondo::test
