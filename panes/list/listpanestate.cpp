/*
 * Keeps what the result list shows and selects: the scroll position, a cache with one item per
 * visible slot, the selection flags, the focus, and the item whose place on screen is to be kept.
 * Scrolling goes through ApplyScroll, which rounds the position and refills the slots; RefreshRows
 * does the refill for list results and RefreshWebRows for web results. Selecting goes through
 * SetSelected, which also moves the focus and raises the change event. Work that needs the result
 * list runs inside WithResults, or gets the list as a parameter from a caller that is already
 * inside. The view is told of changes through hooks, each of which may be unset.
 */
#include "panes/list/listpanestate.h"

#include <algorithm>

#include "core/startmodes.h"
#include "panes/mainformlink.h"
#include "panes/list/serverrows.h"
#include "store/indexbinding.h"
#include "store/itemresults.h"
#include "store/tabs/tabtable.h"

namespace ondo {

TListPaneState::TListPaneState(int32_t window) : window_(window), selection_(IndexCore()) {
  // There is at least one slot from the start, because FillSlots reads slot 0 without a check.
  rowCache_.assign(1, TItemRef{kEmptySlot, -1});
}

// Integer rounding with ties to the even height: 104 dpi gives 19.5 and becomes 20, 120 dpi gives
// 22.5 and becomes 22.
int32_t TListPaneState::RowHeightForDpi(int dpi) {
  const int64_t scaled = 18LL * dpi;
  int64_t height = scaled / 96;
  const int64_t rest = scaled % 96;
  if (rest * 2 > 96 || (rest * 2 == 96 && height % 2 != 0)) ++height;
  return static_cast<int32_t>(std::clamp<int64_t>(height, 1, 65535));
}

// --- the current tab and the window ---

std::shared_ptr<TTabInfo> TListPaneState::CurrentTab() const { return CurrentTabInfo(window_); }

int32_t TListPaneState::CurrentTabId() const {
  const TabInfoPtr tab = CurrentTab();
  return tab ? tab->TabId : -1;
}

int32_t TListPaneState::CurrentDatabaseId() const {
  const TabInfoPtr tab = CurrentTab();
  return tab ? tab->DatabaseId : -1;
}

bool TListPaneState::IsServerSearchTab() const {
  const TabInfoPtr tab = CurrentTab();
  return tab && tab->Kind == kServerSearchTab;
}

// The body also runs when there is no main window, then with a null list, so each body has to cope
// with null.
void TListPaneState::WithResults(const std::function<void(IItemList*)>& body) const {
  if (TMainFormLink* link = MainFormLink(window_)) {
    link->WithSearchResults(body);
  } else {
    body(nullptr);
  }
}

void TListPaneState::Invalidate() const {
  if (view_.invalidate) view_.invalidate();
}

void TListPaneState::RepaintNow() const {
  if (view_.repaintNow) view_.repaintNow();
}

void TListPaneState::BarsChanged() const {
  if (view_.scrollBarsChanged) view_.scrollBarsChanged();
}

void TListPaneState::CountClick() const {
  if (TMainFormLink* link = MainFormLink(window_)) link->CountListClick();
}

void TListPaneState::PortalItemChosen() const {
  if (!StartValues().portalFeaturesOn) return;
  if (TMainFormLink* link = MainFormLink(window_)) link->SelectSearchPage(true);
}

// --- geometry ---

void TListPaneState::Create(int32_t lineHeight, int32_t clientWidth, int32_t clientHeight) {
  // Line and row height start equal. SetRowHeight changes only the row height, so a row can then
  // hold several lines.
  lineHeight_ = rowHeight_ = std::max(1, lineHeight);
  clientWidth_ = std::max(0, clientWidth);
  clientHeight_ = std::max(0, clientHeight);
  visibleRows_ = std::max(1, clientHeight_ / rowHeight_);
  // The new slots get their empty value from EmptySlots on the next line.
  if (SlotCount() < visibleRows_) rowCache_.resize(static_cast<size_t>(visibleRows_));
  EmptySlots();
  contentWidth_ = std::max(requestedWidth_, clientWidth_);
}

void TListPaneState::UpdateVisibleRows() {
  // A partly visible row counts as well: height 100 with 18-pixel rows gives 5 whole rows and a
  // rest, so 6.
  visibleRows_ = clientHeight_ / rowHeight_;
  if (visibleRows_ == 0 || clientHeight_ % rowHeight_ != 0) ++visibleRows_;
  const int32_t old = SlotCount();
  // The cache grows but does not shrink, so SlotCount can be larger than visibleRows_.
  if (old < visibleRows_) rowCache_.resize(static_cast<size_t>(visibleRows_), TItemRef{kEmptySlot, -1});
}

void TListPaneState::EmptySlots() {
  for (TItemRef& slot : rowCache_) slot = TItemRef{kEmptySlot, -1};
}

void TListPaneState::SetRowHeight(int32_t height) {
  // At least 1, since the height is used as a divisor throughout.
  rowHeight_ = std::max(1, height);
  const int32_t old = visibleRows_;
  UpdateVisibleRows();
  if (visibleRows_ != old) {
    if (IsWebTab()) {
      RefreshWebRows();
    } else {
      WithResults([this](IItemList* results) { RefreshRows(results); });
    }
  }
  BarsChanged();
  Invalidate();
}

void TListPaneState::Resize(int32_t clientWidth, int32_t clientHeight) {
  clientWidth_ = std::max(0, clientWidth);
  clientHeight_ = std::max(0, clientHeight);
  const int32_t old = visibleRows_;
  UpdateVisibleRows();
  // The kept item's offset is scaled with the window: slot 4 of 10 becomes slot 2 of 5.
  if (keepOffset_ != -1 && old > 0) keepOffset_ = keepOffset_ * visibleRows_ / old;
  TMainFormLink* link = MainFormLink(window_);
  // A closing window gets the new measures, but its results are no longer asked for.
  if (link && link->IsClosing()) return;
  if (IsWebTab()) {
    RefreshWebRows();
  } else {
    WithResults([this](IItemList* results) { RefreshRows(results); });
  }
  // The content is at least as wide as the client area, so the requested width is applied again
  // after each resize.
  SetContentWidth(requestedWidth_);
  BarsChanged();
}

void TListPaneState::SetContentWidth(int32_t width) {
  // The request is stored apart from the effective width: 300 in a 500-pixel client gives 500, and
  // after shrinking the client to 400 it gives 400.
  requestedWidth_ = width;
  const int32_t content = std::max(width, clientWidth_);
  const bool changed = content != contentWidth_;
  contentWidth_ = content;
  if (HorizontalBarMax() == 0) {
    if (scrollX_ != 0) SetScrollX(0);
    if (TMainFormLink* link = MainFormLink(window_)) link->ResetHorizontalScroll(CurrentTabId());
  }
  if (changed) {
    BarsChanged();
    Invalidate();
  }
}

void TListPaneState::SetRowLayout(TRowLayout layout) {
  layout_ = std::move(layout);
  // Read from layout_, because the parameter has been moved from.
  SetContentWidth(layout_.Width());
  Invalidate();
}

int32_t TListPaneState::VerticalBarMax() const {
  // Multiplied in 64 bits, since row height times row count can exceed 32 bits. 100 rows of 18
  // pixels in a 500-pixel client give a maximum of 1300.
  const int64_t content = static_cast<int64_t>(rowHeight_) * totalRows_;
  return content > clientHeight_ ? static_cast<int32_t>(content - clientHeight_) : 0;
}

int32_t TListPaneState::HorizontalBarMax() const {
  return clientWidth_ >= contentWidth_ ? 0 : contentWidth_ - clientWidth_;
}

// --- queries ---

int32_t TListPaneState::SlotItem(int32_t slot) const {
  if (slot < 0 || slot >= SlotCount()) return -1;
  return rowCache_[static_cast<size_t>(slot)].item;
}

bool TListPaneState::IsItemSelected(int32_t item) const { return item >= 0 && selection_.GetFlag(item); }

// Goes by item number, not by the order on screen; FindFirstSelectedRow gives the first one in
// list order. Together with NextSelectedItem it walks the selection without needing the result
// list.
int32_t TListPaneState::FirstSelectedItem() const {
  if (SelectedCount() == 0) return -1;
  const int32_t size = selection_.GetSize();
  for (int32_t item = 0; item < size; ++item) {
    if (selection_.GetFlag(item)) return item;
  }
  return -1;
}

int32_t TListPaneState::NextSelectedItem(int32_t item) const {
  if (item < 0) return -1;
  const int32_t size = selection_.GetSize();
  for (int32_t next = item + 1; next < size; ++next) {
    if (selection_.GetFlag(next)) return next;
  }
  return -1;
}

bool TListPaneState::FirstKeyDescending() const {
  if (sortSpec_.Count() == 0) return false;
  const TFieldSortInfo* key = sortSpec_.GetSortInfo(0);
  return key && key->Backward();
}

int32_t TListPaneState::WebResultAtRow(int32_t row) const {
  // Unless the first sort key is descending, row 0 shows the highest result number: of 10 results,
  // row 0 is result 9. The mapping is its own inverse, so RowOfItem uses the same formula.
  return FirstKeyDescending() ? row : totalRows_ - 1 - row;
}

int32_t TListPaneState::ResultCount(IItemList* results) const {
  if (IsWebTab()) return totalRows_;
  return results ? results->Count() : 0;
}

int32_t TListPaneState::ItemAtRow(int32_t row, IItemList* results) const {
  return ItemAtRowOf(row, results, IsWebTab());
}

// The caller passes in whether this is a web tab, so a loop over many rows looks up the tab once.
int32_t TListPaneState::ItemAtRowOf(int32_t row, IItemList* results, bool web) const {
  if (web) return row >= 0 && row < totalRows_ ? WebResultAtRow(row) : -1;
  return results ? results->ItemAt(row) : -1;
}

int32_t TListPaneState::RowOfItem(int32_t item, IItemList* results) const {
  if (item < 0) return -1;
  if (IsWebTab()) {
    if (item >= totalRows_) return -1;
    return FirstKeyDescending() ? item : totalRows_ - 1 - item;
  }
  return results ? results->IndexOf(item) : -1;
}

bool TListPaneState::FindFirstSelectedRow(IItemList* results, int32_t& item, int32_t& row) const {
  // Both outputs are -1 whenever the result is false.
  item = row = -1;
  if (SelectedCount() == 0) return false;
  const int32_t count = ResultCount(results);
  for (int32_t r = 0; r < count; ++r) {
    const int32_t candidate = ItemAtRow(r, results);
    if (IsItemSelected(candidate)) {
      item = candidate;
      row = r;
      return true;
    }
  }
  return false;
}

int32_t TListPaneState::NextSelectedInOrder(int32_t item, IItemList* results) const {
  const int32_t row = RowOfItem(item, results);
  if (row < 0) return -1;
  const int32_t count = ResultCount(results);
  for (int32_t r = row + 1; r < count; ++r) {
    const int32_t candidate = ItemAtRow(r, results);
    if (IsItemSelected(candidate)) return candidate;
  }
  return -1;
}

// Returns a row, while NextSelectedInOrder returns an item.
int32_t TListPaneState::NextUnselectedRow(int32_t item, IItemList* results) const {
  const int32_t row = RowOfItem(item, results);
  if (row < 0) return -1;
  const int32_t count = ResultCount(results);
  for (int32_t r = row + 1; r < count; ++r) {
    if (!IsItemSelected(ItemAtRow(r, results))) return r;
  }
  return -1;
}

int32_t TListPaneState::FirstItem(IItemList* results) const {
  return ResultCount(results) > 0 ? ItemAtRow(0, results) : -1;
}

int32_t TListPaneState::NextItem(int32_t item, IItemList* results) const {
  const int32_t row = RowOfItem(item, results);
  return row < 0 ? -1 : ItemAtRow(row + 1, results);
}

// The whole width of a row counts as a hit. With 18-pixel rows, scroll position 90 and y 40, the
// point lies at 130, which is row 7; with top row 5 that is slot 2.
bool TListPaneState::RowFromPoint(int32_t /*x*/, int32_t y, int32_t& row, int32_t& item) const {
  const int32_t p = y + scrollY_;
  row = p >= 0 ? p / rowHeight_ : -1;
  item = -1;
  if (row >= 0 && row < totalRows_) {
    if (IsWebTab()) {
      item = WebResultAtRow(row);
    } else if (topRow_ >= 0) {
      // List rows are looked up in the slot cache, so a mouse hit needs no access to the results.
      const int32_t slot = row - topRow_;
      if (slot >= 0 && slot < SlotCount()) item = rowCache_[static_cast<size_t>(slot)].item;
    }
  }
  if (item < 0) {
    item = -1;
    row = -1;
    return false;
  }
  return true;
}

int32_t TListPaneState::ColumnAt(int32_t x, int32_t y, int32_t& width) const {
  width = 0;
  const int32_t p = y + scrollY_;
  if (p < 0 || p / rowHeight_ >= totalRows_) return -1;
  const int32_t line = (p % rowHeight_) / lineHeight_;
  const int32_t cell = layout_.CellAt(line, x + scrollX_);
  if (cell < 0) return -1;
  const TRowCell& hit = layout_.lines[static_cast<size_t>(line)][static_cast<size_t>(cell)];
  width = hit.width;
  return hit.column;
}

// --- selection ---

void TListPaneState::GrowSelection(int32_t item) {
  // Starts at 32 and doubles, then grows by a fifth once the size passes 1048575, so selecting
  // items one by one seldom resizes. Item 100 in an empty set gives 128. The sum is kept in 64
  // bits and capped to the 32-bit range.
  int64_t size = selection_.GetSize();
  const int64_t old = size;
  if (size == 0) size = 32;
  while (item >= size) size = size > 1048575 ? size * 6 / 5 : size * 2;
  if (size != old) selection_.SetSize(static_cast<int32_t>(std::min<int64_t>(size, INT32_MAX)));
}

void TListPaneState::SetSelected(int32_t item, int32_t databaseId, int32_t offset, uint32_t flags, bool on) {
  if (item < 0) return;
  if (!on && item >= selection_.GetSize()) return;  // beyond the set: already clear
  if (on) GrowSelection(item);
  // The old flag is read before the change, so selecting an already selected item can move the
  // focus without raising an event.
  const bool old = selection_.GetFlag(item);
  selection_.SetFlag(item, on, databaseId);
  if (on && (flags & kSelFocus)) focused_ = TItemRef{item, databaseId};
  if (on && (flags & kSelKeep)) {
    keepSelected_ = true;
    keepOffset_ = offset;
    // With kSelKeepFocused the focused item is the one kept in place, otherwise the item being
    // selected.
    keepItem_ = (flags & kSelKeepFocused) ? focused_ : TItemRef{item, databaseId};
  }
  // The handler sees the focus the change gave.
  if (onSelectionChanged && old != on && (flags & kSelNoEvent) == 0) {
    eventItem_ = TItemRef{item, databaseId};
    onSelectionChanged(eventItem_);
  }
}

void TListPaneState::SelectItem(int32_t item, int32_t databaseId, int32_t offset, uint32_t flags) {
  if (item < 0 || totalRows_ == 0) return;
  if (serverSearchSelection_) {
    const int32_t count = SelectedCount();
    // A server search holds one selected item: a selection other than the focused item itself is
    // dropped before the new one is set.
    if (count > 1 || (count == 1 && item != focused_.item)) ClearSelection(false);
  }
  SetSelected(item, databaseId, offset, flags, true);
}

void TListPaneState::ToggleSelected(int32_t item, int32_t databaseId, int32_t offset, uint32_t flags) {
  if (serverSearchSelection_) {
    // In this mode a toggle can select when nothing is selected, but it does not deselect.
    if (SelectedCount() == 0) SelectItem(item, databaseId, offset, flags);
    return;
  }
  SetSelected(item, databaseId, offset, flags, !IsItemSelected(item));
}

void TListPaneState::ClearSelection(bool resetFocus) {
  const bool had = SelectedCount() > 0;
  if (had) {
    const int32_t size = selection_.GetSize();
    // Shrinking to nothing and growing back drops the flags at once and keeps the capacity already
    // reached.
    selection_.SetSize(0);
    selection_.SetSize(size);
  }
  if (resetFocus) {
    focused_ = TItemRef{};
    keepItem_ = TItemRef{};
    keepOffset_ = -1;
    keepSelected_ = false;
  }
  // The handler gets an empty item, and only when something was selected before.
  if (had && onSelectionChanged) {
    eventItem_ = TItemRef{};
    onSelectionChanged(eventItem_);
  }
}

void TListPaneState::SelectRange(int32_t fromRow, int32_t toRow, int32_t offset, uint32_t flags,
                                 IItemList* results) {
  const int32_t db = CurrentDatabaseId();
  if (serverSearchSelection_) {
    // No ranges in a server search: an existing selection stays, otherwise the focused item is
    // selected, or the end row when there is no focus.
    if (SelectedCount() != 0) return;
    if (focused_.item >= 0) {
      SetSelected(focused_.item, focused_.databaseId, offset, flags | kSelFocus, true);
    } else {
      SetSelected(ItemAtRow(toRow, results), db, offset, flags | kSelFocus, true);
    }
    return;
  }
  const int32_t low = std::max(0, std::min(fromRow, toRow));
  const int32_t high = std::max(fromRow, toRow);
  // The rows before the end row are selected with offset -1 and no event:
  // nothing but their flags changes, so only the flags are set.
  // They are gathered first and set in one call.
  const bool web = IsWebTab();
  std::vector<int32_t> items;
  items.reserve(static_cast<size_t>(high - low + 1));
  int32_t highest = -1;
  for (int32_t row = low; row <= high; ++row) {
    // The end row is left for last, so its event comes when the whole range is set. From row 7 to
    // row 3, rows 4 to 7 are gathered and row 3 then gets the focus.
    if (row == toRow) continue;
    const int32_t item = ItemAtRowOf(row, results, web);
    if (item < 0) continue;
    items.push_back(item);
    highest = std::max(highest, item);
  }
  // One growth to the highest item covers the whole batch, so SetFlags finds room for each item.
  if (highest >= 0) GrowSelection(highest);
  selection_.SetFlags(items, true, db);
  SetSelected(ItemAtRow(toRow, results), db, offset, flags | kSelFocus, true);
}

void TListPaneState::SelectRow(int32_t row, IItemList* results, int32_t offset, uint32_t flags, bool clearFirst) {
  const int32_t item = ItemAtRow(row, results);
  // The clearing happens even when the row holds no item; SelectItem then does nothing and the
  // selection stays empty.
  if (clearFirst) ClearSelection(true);
  SelectItem(item, CurrentDatabaseId(), offset, flags | kSelFocus);
  RepaintNow();
}

void TListPaneState::SelectAll() {
  if (serverSearchSelection_) return;
  WithResults([this](IItemList* results) {
    const int32_t count = ResultCount(results);
    if (count == 0) return;
    // The last row gets the focus, but the list does not scroll to it.
    SelectRange(0, count - 1, -1, 0, results);
    RepaintNow();
  });
}

void TListPaneState::SelectFirstRow(IItemList* results) {
  SetScroll(scrollX_, 0, results);
  SelectRow(0, results, 0, kSelMove, true);
}

void TListPaneState::SelectLastRow(IItemList* results) {
  totalRows_ = ResultCount(results);
  if (totalRows_ == 0) return;
  SelectRow(totalRows_ - 1, results, visibleRows_, kSelMove, true);
  // The position asked for lies past the end and ClampTopRow brings it back: 100 rows of 18 pixels
  // in a client of 100 ask for 1800 and end at 1700, with the last row on the bottom edge.
  SetScroll(scrollX_, rowHeight_ * totalRows_, results);
}

// Finds the row the focus would move to and scrolls it into view, but leaves the focus to the
// caller. Returns -1 at either end. Without a focus, down starts at row 0 and up gives -1.
int32_t TListPaneState::StepFocus(bool down, IItemList* results) {
  if (!IsWebTab()) totalRows_ = ResultCount(results);
  const int32_t focusRow = focused_.item >= 0 ? RowOfItem(focused_.item, results) : -1;
  if (down) {
    const int32_t row = focusRow >= 0 ? focusRow + 1 : 0;
    if (row >= totalRows_) return -1;
    // The focus does not move onto a server row that has not been delivered yet.
    if (IsServerSearchTab() && !IsServerItemLoaded(CurrentDatabaseId(), ItemAtRow(row, results))) return -1;
    // Scrolls once the new row lies past the last whole one: with 5 whole rows and top row 10, row
    // 15 is the first to scroll.
    if (topRow_ >= 0 && row - topRow_ >= clientHeight_ / rowHeight_) SetScroll(scrollX_, scrollY_ + rowHeight_, results);
    return row;
  }
  if (focusRow <= 0) return -1;
  const int32_t row = focusRow - 1;
  // The top row can be partly hidden at the end of the list, where the position is not a multiple
  // of the row height; it is then scrolled into view too.
  if (row < topRow_ || (row == topRow_ && scrollY_ > topRow_ * rowHeight_)) {
    SetScroll(scrollX_, scrollY_ - rowHeight_, results);
  }
  return row;
}

void TListPaneState::MoveFocusDown(IItemList* results, bool clearFirst) {
  const int32_t row = StepFocus(true, results);
  // The offset is worked out after StepFocus, which may have changed topRow_.
  if (row >= 0) SelectRow(row, results, row - std::max(0, topRow_), kSelMove, clearFirst);
}

void TListPaneState::MoveFocusUp(IItemList* results, bool clearFirst) {
  const int32_t row = StepFocus(false, results);
  if (row >= 0) SelectRow(row, results, row - std::max(0, topRow_), kSelMove, clearFirst);
}

void TListPaneState::CenterOnItem(int32_t item, IItemList* results) {
  const int32_t row = RowOfItem(item, results);
  if (row < 0) return;
  // With 6 visible rows, an item on row 50 gives top row 47; near the start the top row stops at
  // 0.
  topRow_ = std::max(0, row - visibleRows_ / 2);
  topItem_ = TItemRef{ItemAtRow(topRow_, results), CurrentDatabaseId()};
  SetScroll(scrollX_, topRow_ * rowHeight_, results);
}

// --- scrolling ---

void TListPaneState::ClampTopRow() {
  if (totalRows_ <= 0 || scrollY_ <= 0) return;
  // Nothing to correct while a full set of visible rows still fits below the top row.
  if (topRow_ < totalRows_ - visibleRows_) return;
  topRow_ = std::max(0, totalRows_ - visibleRows_);
  // When the slots are taller than the client area the last row is aligned to the bottom edge, so
  // the position need not be a whole row; otherwise the top row is aligned to the top.
  if (static_cast<int64_t>(rowHeight_) * visibleRows_ > clientHeight_) {
    scrollY_ = std::max<int32_t>(0, rowHeight_ * totalRows_ - clientHeight_);
  } else {
    scrollY_ = rowHeight_ * topRow_;
  }
}

void TListPaneState::MoveHeaderPanel(int32_t dx) {
  const TabInfoPtr tab = CurrentTab();
  if (!tab) return;
  // The tab stores its offset as zero or less, so it moves against the list: -30 with a step of 20
  // becomes -50.
  tab->ScrollX = std::min(0, tab->ScrollX - dx);
}

// Callers write the wanted position into scrollX_ and scrollY_ first and pass the old values.
// haveResults tells a null list that was really delivered from no list at all; in the second case
// the list is fetched here.
void TListPaneState::ApplyScroll(int32_t oldX, int32_t oldY, IItemList* results, bool haveResults) {
  scrollX_ = std::clamp(scrollX_, 0, std::max(0, contentWidth_ - clientWidth_));
  if (scrollX_ != oldX) {
    MoveHeaderPanel(scrollX_ - oldX);
    BarsChanged();
  }
  if (scrollY_ != oldY) {
    scrollY_ = std::clamp(scrollY_, 0, rowHeight_ * totalRows_);
    // Rounded down to a whole row before ClampTopRow, which may then set an uneven position at the
    // end of the list.
    scrollY_ -= scrollY_ % rowHeight_;
    topRow_ = scrollY_ / rowHeight_;
    ClampTopRow();
    // Both items are forgotten, because RefreshRows would otherwise pull the list back to them
    // instead of using the new topRow_.
    topItem_ = TItemRef{};
    keepItem_ = TItemRef{};
    if (IsWebTab()) {
      RefreshWebRows();
    } else if (haveResults) {
      RefreshRows(results);
    } else {
      WithResults([this](IItemList* list) { RefreshRows(list); });
    }
    // Compared again after the refill, since clamping can bring the position back to where it was.
    if (scrollY_ != oldY) BarsChanged();
  }
  if (scrollX_ != oldX) {
    if (view_.scrolledX) {
      view_.scrolledX(scrollX_ - oldX);
    } else {
      Invalidate();
    }
  }
}

void TListPaneState::SetScroll(int32_t x, int32_t y, IItemList* results) {
  const int32_t oldX = scrollX_, oldY = scrollY_;
  scrollX_ = x;
  scrollY_ = y;
  ApplyScroll(oldX, oldY, results, true);
}

void TListPaneState::SetScrollX(int32_t x) {
  const int32_t oldX = scrollX_;
  scrollX_ = x;
  // The current vertical position is passed as the old one, so the vertical half is skipped and no
  // rows are refilled.
  ApplyScroll(oldX, scrollY_, nullptr, false);
}

void TListPaneState::ScrollBy(int32_t dx, int32_t dy) {
  const int32_t oldX = scrollX_, oldY = scrollY_;
  scrollX_ += dx;
  scrollY_ += dy;
  ApplyScroll(oldX, oldY, nullptr, false);
}

void TListPaneState::SetSortSpec(const TSortSpec& spec) {
  const bool differs = !sortSpecSet_ || !sortSpec_.SameAs(&spec);
  sortSpec_ = spec;
  sortSpecSet_ = true;
  // Without a kept offset a new sort starts at the top with no focus; with one, the next refill
  // brings the kept item back to its slot.
  if (keepOffset_ == -1) {
    topRow_ = 0;
    topItem_ = TItemRef{};
    focused_ = TItemRef{};
  }
  if (differs && onSortChanged) onSortChanged();
}

void TListPaneState::Reset(bool repaint, bool keepScrollX) {
  // The count and top row are cleared before ClearSelection, so a selection handler already sees
  // an empty list.
  totalRows_ = 0;
  topRow_ = -1;
  topItem_ = TItemRef{};
  ClearSelection(true);
  scrollY_ = 0;
  if (!keepScrollX) scrollX_ = 0;
  EmptySlots();
  BarsChanged();
  if (TMainFormLink* link = MainFormLink(window_)) {
    link->ResetHorizontalScroll(CurrentTabId());
    link->UpdateResultCountStatus();
  }
  if (repaint) RepaintNow();
}

// --- refilling the rows ---

void TListPaneState::RefreshRows(IItemList* results) {
  // The list stays in mode 0 throughout, except around the one IndexOf call below, which switches
  // to mode 1 and back.
  if (results) results->SetMode(0);
  const int32_t n = results ? results->Count() : 0;
  bool countChanged = n != totalRows_;
  totalRows_ = n;
  // Remembered before the focus may be dropped, so the old item can still be deselected further
  // down.
  const TItemRef previousFocus = focused_;
  const int32_t db = CurrentDatabaseId();
  bool slotsChanged = false;
  if (n > 0) {
    // When the count changes with at most one item selected, the view restarts from row 0, and the
    // kept item then decides the final top row.
    if (countChanged && keepItem_.item >= 0 && SelectedCount() <= 1) {
      topRow_ = 0;
      topItem_ = TItemRef{results->ItemAt(0), db};
      focused_ = TItemRef{};
    }
    if (focused_.item >= 0 && !results->Contains(focused_.item)) {
      focused_ = TItemRef{};
      ClampTopRow();
    }
    int32_t newTop = 0;
    if (topItem_.item >= 0) {
      // The view follows its top item to the item's new position; if the item is gone, IndexOf
      // gives a negative value and the view goes to row 0.
      newTop = std::max(0, results->IndexOf(topItem_.item));
    } else {
      newTop = std::max(0, topRow_);
    }
    // After a scroll no top item is pinned, so the item to keep is chosen anew: the first selected
    // one among the visible rows, else the middle one. With 6 visible rows that is slot 3.
    if (keepOffset_ != -1 && topItem_.item < 0) {
      const int32_t m = std::min(visibleRows_, n);
      bool found = false;
      for (int32_t i = 0; i < m && newTop + i < n; ++i) {
        const int32_t item = results->ItemAt(newTop + i);
        if (IsItemSelected(item)) {
          keepItem_ = TItemRef{item, db};
          keepOffset_ = i;
          found = true;
          break;
        }
      }
      if (!found) {
        keepOffset_ = m / 2;
        keepItem_ = TItemRef{results->ItemAt(newTop + keepOffset_), db};
      }
      keepSelected_ = IsItemSelected(keepItem_.item);
    }
    if (keepOffset_ != -1 && SelectedCount() <= 1) {
      const bool hadTopItem = topItem_.item >= 0;
      TItemRef target;
      if (keepItem_.item >= 0 && results->Contains(keepItem_.item)) {
        results->SetMode(1);
        const int32_t row = results->IndexOf(keepItem_.item);
        results->SetMode(0);
        // Puts the kept item back at its old height on screen: now on row 40 with offset 3, it
        // gives top row 37.
        newTop = std::max(0, row - keepOffset_);
        target = keepItem_;
      } else {
        // The kept item is gone, so its place is kept instead. With 2 rows left, top row 10 and
        // offset 3, the top goes to 0 and the offset to 1.
        int32_t top = std::max(0, topRow_);
        if (top + keepOffset_ >= n) top = 0;
        if (top + keepOffset_ >= n) keepOffset_ = n - 1;
        topRow_ = top;
        newTop = top;
        target = TItemRef{results->ItemAt(top + keepOffset_), db};
      }
      if (keepSelected_ && target.item >= 0) {
        // The old focus is deselected first, so that the single selection moves to the target
        // instead of growing to two.
        if (previousFocus.item >= 0 && previousFocus.item != target.item && IsItemSelected(previousFocus.item)) {
          SetSelected(previousFocus.item, previousFocus.databaseId, -1, 0, false);
        }
        SetSelected(target.item, target.databaseId, keepOffset_, hadTopItem ? kSelFocus : 0, true);
      }
      // A top row of -1 differs from any newTop, so the scroll position below is worked out again
      // in each case.
      topRow_ = -1;
      topItem_ = TItemRef{};
    }
    if (newTop != topRow_) {
      topRow_ = newTop;
      scrollY_ = rowHeight_ * newTop;
      ClampTopRow();
      countChanged = true;
    }
    if (FillSlots(n, [results](int32_t row) { return results->ItemAt(row); }, db)) slotsChanged = true;
  } else if (countChanged) {
    // The list became empty: everything is cleared except the horizontal position, and the empty
    // picture is painted at once.
    Reset(false, true);
    RepaintNow();
  }
  // The count follows the rows, also when there are none.
  if (TMainFormLink* link = MainFormLink(window_)) link->UpdateResultCountStatus();
  if (countChanged) BarsChanged();
  if (slotsChanged) Invalidate();
}

bool TListPaneState::FillSlots(int32_t rows, const std::function<int32_t(int32_t row)>& itemAt, int32_t databaseId) {
  bool changed = false;
  for (int32_t i = 0; i < SlotCount(); ++i) {
    const int32_t row = topRow_ + i;
    // Slots past the last row are marked empty, so rows of an earlier, longer list do not stay on
    // screen.
    const TItemRef slot{row < rows ? itemAt(row) : kEmptySlot, databaseId};
    if (rowCache_[static_cast<size_t>(i)].item != slot.item) changed = true;
    rowCache_[static_cast<size_t>(i)] = slot;
  }
  // The top item is pinned here, so the next refresh can follow it if the order changes.
  topItem_ = rowCache_[0];
  // A list without a focus gives it to its top row and selects that row, so keys and Shift clicks
  // have a starting point.
  if (focused_.item < 0 && topItem_.item >= 0) {
    ClearSelection(false);
    SetSelected(topItem_.item, topItem_.databaseId, 0, kSelFocus, true);
    anchor_ = focused_;
  }
  return changed;
}

void TListPaneState::RefreshWebRows() {
  if (totalRows_ <= 0) return;
  // After Reset the top row is -1; the first web results start at the top.
  if (topRow_ == -1) {
    topRow_ = 0;
    scrollY_ = 0;
    ClampTopRow();
  }
  const int32_t db = CurrentDatabaseId();
  const TItemRef oldTop = topItem_;
  const bool slotsChanged = FillSlots(totalRows_, [this](int32_t row) { return WebResultAtRow(row); }, db);
  if (TMainFormLink* link = MainFormLink(window_)) link->UpdateResultCountStatus();
  if (slotsChanged) Invalidate();
  if (!(oldTop == topItem_)) BarsChanged();
}

void TListPaneState::SetWebResultCount(int32_t count) {
  const bool changed = count != totalRows_;
  // A negative count is stored as zero, and RefreshWebRows then returns without touching the
  // slots.
  totalRows_ = std::max(0, count);
  RefreshWebRows();
  if (changed) BarsChanged();
}

void TListPaneState::ReverseWebFocus() {
  // Keeps the focus on the same row when the sort direction has flipped: of 10 results, number 2
  // stood on row 7 in ascending order, and number 7 stands there in descending order. The
  // selection flags are not renumbered.
  if (focused_.item >= 0) focused_.item = totalRows_ - 1 - focused_.item;
  RefreshWebRows();
}

}  // namespace ondo
