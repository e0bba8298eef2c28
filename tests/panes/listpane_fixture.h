#pragma once
// A list pane state over a fake result list: the index library bound (the
// selection set is the library's), window 0's tab table holding the Files
// tab as the current tab, a recording main-window link, rows 18 pixels high
// in a client area of ten whole slots.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "panes/list/listpanestate.h"
#include "store/tabs/tabtable.h"
#include "tests/panes/fake_itemlist.h"
#include "tests/panes/fake_mainformlink.h"
#include "tests/store/index_test_util.h"

namespace ondo::test {

inline constexpr int32_t kRowHeight = 18;
inline constexpr int32_t kSlots = 10;

class ListPaneTest : public IndexLibraryTest {
 protected:
  void SetUp() override {
    IndexLibraryTest::SetUp();
    ClearTabTable(0);
    tab_ = AppendTabInfo(0);
    tab_->TabId = 0;
    tab_->DatabaseId = 100;
    SetCurrentTabInfo(0, tab_);
    state_ = MakeState();
    link_.pane = state_;
  }
  void TearDown() override {
    FreeState();
    state_ = nullptr;
    ClearTabTable(0);
  }
  // The state the tests drive (a widget's own, in the widget tests).
  virtual TListPaneState* MakeState() {
    ownState_ = std::make_unique<TListPaneState>(0);
    ownState_->Create(kRowHeight, 400, kRowHeight * kSlots);
    return ownState_.get();
  }
  virtual void FreeState() { ownState_.reset(); }

  // The results become `items` (0 .. count - 1 by default) and the rows are
  // refilled.
  void Show(std::vector<int32_t> items) {
    link_.results = std::make_shared<FakeItemList>(std::move(items));
    state_->RefreshRows(link_.results.get());
  }
  void Show(int32_t count) { Show(FakeItemList::Range(count)); }
  IItemList* Results() { return link_.results.get(); }

  // A point in the middle of a result row, in pane co-ordinates.
  int32_t YOf(int32_t row) const { return row * state_->RowHeight() - state_->ScrollY() + state_->RowHeight() / 2; }
  void Click(int32_t row, uint8_t modifiers = 0) {
    state_->LeftButtonDown(5, YOf(row), modifiers);
    state_->LeftButtonUp(5, YOf(row));
  }
  // The selected rows in result order.
  std::set<int32_t> SelectedRows() {
    std::set<int32_t> rows;
    for (int32_t row = 0; row < Results()->Count(); ++row) {
      if (state_->IsItemSelected(state_->ItemAtRow(row, Results()))) rows.insert(row);
    }
    return rows;
  }
  int32_t FocusedRow() { return state_->RowOfItem(state_->Focused().item, Results()); }

  TabInfoPtr tab_;
  RecordingMainFormLink link_;
  TListPaneState* state_ = nullptr;

 private:
  std::unique_ptr<TListPaneState> ownState_;
};

}  // namespace ondo::test
