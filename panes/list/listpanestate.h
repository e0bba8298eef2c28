#pragma once
// The state and rules of a window's result list, without widgets: row
// geometry in pixels, the scroll offsets, the cache of the visible slots, the
// selection (a flag set keyed by item number, so it survives re-sorts and
// re-runs), focus, anchor and the slot kept steady across re-runs, and the
// mouse, key and wheel rules as functions of (event, modifiers, point).
//
// The state never holds results: whatever needs them runs inside the
// window's result access (TMainFormLink::WithSearchResults), or is handed
// the list by a caller already inside it. The current tab (its id, kind and
// database) comes from the window's tab table. What the widget must do
// afterwards (repaint, redraw the bars, scroll the picture) reaches it
// through TListPaneViewHooks.
//
// The selection set is the index library's item-number object (TItemNum), so
// the index library must be bound before a pane state is made.
//
// User-interface thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/text/sortorder.h"
#include "panes/list/rowlayout.h"
#include "store/tabs/columnsets.h"
#include "store/itemnum.h"

namespace ondo {

class IItemList;
struct TTabInfo;

// An item number with its database id; item -1 = none.
struct TItemRef {
  int32_t item = -1;
  int32_t databaseId = -1;
  bool operator==(const TItemRef&) const = default;
};

// The item of a slot below the last result.
inline constexpr int32_t kEmptySlot = -2;

// Selection flags.
inline constexpr uint32_t kSelFocus = 1;         // the item becomes the focused item
inline constexpr uint32_t kSelKeep = 2;          // record the kept item and its slot offset
inline constexpr uint32_t kSelKeepFocused = 16;  // with kSelKeep: keep the focused item
inline constexpr uint32_t kSelNoEvent = 1u << 28;
inline constexpr uint32_t kSelMove = kSelKeep | kSelKeepFocused;  // keyboard moves, ranges

enum class TListKey { kHome, kEnd, kPageUp, kPageDown, kUp, kDown };

// What the widget does for the state.
struct TListPaneViewHooks {
  std::function<void()> invalidate{};         // repaint when convenient
  std::function<void()> repaintNow{};         // repaint at once
  std::function<void()> scrollBarsChanged{};  // re-read the bar ranges and positions
  std::function<void(int32_t dx)> scrolledX{};  // the picture moved horizontally by dx
  std::function<void(int32_t x, int32_t y)> popupMenu{};  // right-button release, pane co-ordinates
};

class TListPaneState {
 public:
  // Row and line height 18 pixels, one visible slot, no results. The
  // selection set is made through the bound index library.
  explicit TListPaneState(int32_t window = 0);
  TListPaneState(const TListPaneState&) = delete;
  TListPaneState& operator=(const TListPaneState&) = delete;

  void SetViewHooks(TListPaneViewHooks hooks) { view_ = std::move(hooks); }
  int32_t Window() const { return window_; }

  // --- geometry ---
  // 18 x dpi / 96, rounded half to even (96 gives 18, 120 gives 22).
  static int32_t RowHeightForDpi(int dpi);
  // The widget's creation: line and row height, slots for the client size.
  void Create(int32_t lineHeight, int32_t clientWidth, int32_t clientHeight);
  // The control's resize: new slots, the kept offset scaled, rows refilled
  // (through the result access off the web tab), the horizontal bar updated.
  void Resize(int32_t clientWidth, int32_t clientHeight);
  void SetRowHeight(int32_t height);
  void SetContentWidth(int32_t width);
  // The row layout of the current tab's column panel; the content width
  // follows it.
  void SetRowLayout(TRowLayout layout);
  const TRowLayout& RowLayout() const { return layout_; }

  // --- queries ---
  int32_t TotalRows() const { return totalRows_; }
  int32_t VisibleRows() const { return visibleRows_; }
  int32_t ContentWidth() const { return contentWidth_; }
  int32_t LineHeight() const { return lineHeight_; }
  int32_t RowHeight() const { return rowHeight_; }
  int32_t TopRow() const { return topRow_; }
  TItemRef TopItem() const { return topItem_; }
  int32_t ScrollX() const { return scrollX_; }
  int32_t ScrollY() const { return scrollY_; }
  int32_t ClientWidth() const { return clientWidth_; }
  int32_t ClientHeight() const { return clientHeight_; }
  TItemRef Focused() const { return focused_; }
  TItemRef Anchor() const { return anchor_; }
  TItemRef KeepItem() const { return keepItem_; }
  int32_t KeepOffset() const { return keepOffset_; }
  bool KeepSelected() const { return keepSelected_; }
  bool Dragging() const { return dragging_; }
  void SetDragging(bool dragging) { dragging_ = dragging; }
  bool Tracking() const { return tracking_; }
  void SetTracking(bool tracking) { tracking_ = tracking; }
  // The slot's item (kEmptySlot below the last result, -1 outside).
  int32_t SlotItem(int32_t slot) const;
  int32_t SlotCount() const { return static_cast<int32_t>(rowCache_.size()); }
  // The selection set's size (its growth: 32, doubling, x 6/5 above 1048575).
  int32_t SelectionSize() const { return selection_.GetSize(); }

  int32_t SelectedCount() const { return selection_.GetFlagCount(); }
  bool IsItemSelected(int32_t item) const;
  int32_t FirstSelectedItem() const;
  // The next selected item number above `item`; -1 for a negative argument.
  int32_t NextSelectedItem(int32_t item) const;
  // The first row in result order whose item is selected.
  bool FindFirstSelectedRow(IItemList* results, int32_t& item, int32_t& row) const;
  int32_t NextSelectedInOrder(int32_t item, IItemList* results) const;
  int32_t NextUnselectedRow(int32_t item, IItemList* results) const;
  int32_t ItemAtRow(int32_t row, IItemList* results) const;
  int32_t RowOfItem(int32_t item, IItemList* results) const;
  int32_t FirstItem(IItemList* results) const;
  int32_t NextItem(int32_t item, IItemList* results) const;
  // row = (y + ScrollY) div RowHeight; the item from the slots (web tab: the
  // row order). False, row -1, when no item is there.
  bool RowFromPoint(int32_t x, int32_t y, int32_t& row, int32_t& item) const;
  // The tab column under the point and its cell width; -1 outside any.
  int32_t ColumnAt(int32_t x, int32_t y, int32_t& width) const;

  // --- selection ---
  void SetSelected(int32_t item, int32_t databaseId, int32_t offset, uint32_t flags, bool on);
  void SelectItem(int32_t item, int32_t databaseId, int32_t offset, uint32_t flags);
  void ToggleSelected(int32_t item, int32_t databaseId, int32_t offset, uint32_t flags);
  void ClearSelection(bool resetFocus);
  void SelectRange(int32_t fromRow, int32_t toRow, int32_t offset, uint32_t flags, IItemList* results);
  void SelectRow(int32_t row, IItemList* results, int32_t offset, uint32_t flags, bool clearFirst);
  // Through the result access; nothing while ServerSearchSelection is set.
  void SelectAll();
  void SelectFirstRow(IItemList* results);
  void SelectLastRow(IItemList* results);
  void MoveFocusDown(IItemList* results, bool clearFirst);
  void MoveFocusUp(IItemList* results, bool clearFirst);
  void CenterOnItem(int32_t item, IItemList* results);
  bool ServerSearchSelection() const { return serverSearchSelection_; }
  void SetServerSearchSelection(bool on) { serverSearchSelection_ = on; }
  // The handler of selection changes: the item, or (-1, -1) when cleared.
  std::function<void(TItemRef)> onSelectionChanged{};
  std::function<void()> onSortChanged{};

  // --- scrolling, sorting, rows ---
  void SetScroll(int32_t x, int32_t y, IItemList* results);
  void SetScrollX(int32_t x);
  void ScrollBy(int32_t dx, int32_t dy);
  void SetSortSpec(const TSortSpec& spec);
  const TSortSpec& SortSpec() const { return sortSpec_; }
  // Before each new search: no rows, no selection, offsets 0 (ScrollX kept
  // when asked), slots emptied.
  void Reset(bool repaint, bool keepScrollX = false);
  void RefreshRows(IItemList* results);
  void RefreshWebRows();
  void SetWebResultCount(int32_t count);
  void ReverseWebFocus();
  // The bars as the widget shows them: range 0 .. max, hidden when max is 0.
  int32_t VerticalBarMax() const;
  int32_t HorizontalBarMax() const;

  // --- input rules ---
  void LeftButtonDown(int32_t x, int32_t y, uint8_t modifiers);
  // Button releases use the modifiers captured at the press.
  void LeftButtonUp(int32_t x, int32_t y);
  void RightButtonDown(int32_t x, int32_t y, uint8_t modifiers);
  // Ends with the view's popupMenu hook.
  void RightButtonUp(int32_t x, int32_t y);
  void DoubleClick();
  // A mouse move: kMoveStartDrag when a drag-out is to start now (a button
  // is held, no thumb is tracked; the caller starts it, which sets
  // Dragging), kMoveHintEnded when the shown hint's cell was left.
  static constexpr uint32_t kMoveStartDrag = 1;
  static constexpr uint32_t kMoveHintEnded = 2;
  uint32_t MouseMove(int32_t x, int32_t y, bool buttonHeld);
  // Home, End, Page Up/Down, Up, Down with the live modifier bits.
  void KeyDown(TListKey key, uint8_t modifiers);
  // A wheel turn of `delta` (120 a notch) with `wheelLines` lines a notch;
  // parts of a notch add up between events. True when handled (the pane has
  // the focus).
  bool Wheel(int32_t delta, int32_t wheelLines, bool hasFocus);
  // The hint of a cell: empty unless the text is wider than its column, cut
  // to its first 150 characters + "..." when longer.
  static std::string HintText(const std::string& text, int32_t textWidth, int32_t columnWidth);
  // The hint now shown (item and column of its cell).
  void SetHint(TItemRef item, int32_t column);
  bool HintShown() const { return hintShown_; }

  // --- the current tab ---
  std::shared_ptr<TTabInfo> CurrentTab() const;
  int32_t CurrentTabId() const;
  int32_t CurrentDatabaseId() const;
  bool IsWebTab() const { return CurrentTabId() == kWebTabId; }
  bool IsServerSearchTab() const;

 private:
  void WithResults(const std::function<void(IItemList*)>& body) const;
  void GrowSelection(int32_t item);
  void ClampTopRow();
  void ApplyScroll(int32_t oldX, int32_t oldY, IItemList* results, bool haveResults);
  void MoveHeaderPanel(int32_t dx);
  void UpdateVisibleRows();
  void EmptySlots();
  // The slots from the top row on filled with the items of the rows below
  // `rows` (the item of a row from `itemAt`), the rest emptied; the top item
  // focused when nothing is. True when a slot's item changed.
  bool FillSlots(int32_t rows, const std::function<int32_t(int32_t row)>& itemAt, int32_t databaseId);
  void Invalidate() const;
  void RepaintNow() const;
  void BarsChanged() const;
  void CountClick() const;
  void PortalItemChosen() const;
  bool FirstKeyDescending() const;
  int32_t WebResultAtRow(int32_t row) const;
  int32_t ItemAtRowOf(int32_t row, IItemList* results, bool web) const;
  bool HintMovedOff(int32_t x, int32_t y);
  int32_t StepFocus(bool down, IItemList* results);
  int32_t ResultCount(IItemList* results) const;
  void KeyWithResults(TListKey key, uint8_t modifiers, IItemList* results);

  int32_t window_;
  TListPaneViewHooks view_;
  TRowLayout layout_;
  int32_t totalRows_ = 0;
  int32_t visibleRows_ = 1;
  int32_t contentWidth_ = 0;
  int32_t requestedWidth_ = 0;
  int32_t lineHeight_ = 18;
  int32_t rowHeight_ = 18;
  int32_t topRow_ = -1;
  TItemRef topItem_;
  int32_t scrollX_ = 0;
  int32_t scrollY_ = 0;
  int32_t clientWidth_ = 0;
  int32_t clientHeight_ = 0;
  TItemNum selection_;
  TItemRef focused_;
  TItemRef keepItem_;
  int32_t keepOffset_ = -1;
  bool keepSelected_ = false;
  std::vector<TItemRef> rowCache_;
  int32_t lastMouseX_ = -1;
  int32_t lastMouseY_ = -1;
  bool tracking_ = false;
  bool dragging_ = false;
  bool hintShown_ = false;
  TItemRef hintItem_;
  int32_t hintColumn_ = -1;
  TItemRef eventItem_;
  TSortSpec sortSpec_;
  bool sortSpecSet_ = false;
  bool leftShift_ = false, leftCtrl_ = false, rightShift_ = false, rightCtrl_ = false;
  TItemRef anchor_;
  bool serverSearchSelection_ = false;
  int32_t wheelRemainder_ = 0;
};

}  // namespace ondo
