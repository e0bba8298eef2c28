// The list pane's mouse, key, wheel and hint rules.
#include <algorithm>

#include "core/startmodes.h"
#include "panes/list/listpanestate.h"
#include "panes/mainformlink.h"
#include "store/itemresults.h"

namespace ondo {
namespace {

constexpr int32_t kWheelNotch = 120;
constexpr size_t kHintCharacters = 150;

}  // namespace

// --- mouse ---

void TListPaneState::LeftButtonDown(int32_t x, int32_t y, uint8_t modifiers) {
  // The modifiers of the press are kept for LeftButtonUp, so letting go of Shift or Ctrl before
  // the button does not change what the click does.
  leftShift_ = (modifiers & kModShift) != 0;
  leftCtrl_ = (modifiers & kModCtrl) != 0;
  int32_t row = -1, item = -1;
  if (RowFromPoint(x, y, row, item)) {
    PortalItemChosen();
    // A plain click sets the anchor again below. A Ctrl click on an existing selection leaves it
    // empty until LeftButtonUp toggles the row.
    if (!leftShift_) anchor_ = TItemRef{};
    const int32_t db = CurrentDatabaseId();
    const int32_t offset = row - std::max(0, topRow_);
    // With nothing selected, any press selects the row, even with Ctrl. The release then finds it
    // as the one selected row and does not toggle it off.
    if (SelectedCount() == 0) {
      ClearSelection(true);
      SelectItem(item, db, offset, kSelFocus | kSelKeep);
      anchor_ = focused_;
    } else if (leftShift_) {
      const bool hadAnchor = anchor_.item >= 0;
      WithResults([&](IItemList* results) {
        int32_t from = RowOfItem(hadAnchor ? anchor_.item : focused_.item, results);
        // An anchor that is no longer among the results falls back to the clicked row, so the
        // range is that single row.
        if (from < 0) from = row;
        if (!leftCtrl_) ClearSelection(false);
        SelectRange(from, row, offset, kSelMove, results);
      });
      if (!hadAnchor) anchor_ = focused_;
    } else if (!leftCtrl_) {
      // Pressing on a selected row keeps a multiple selection, so it can be dragged as a whole;
      // LeftButtonUp reduces it to the clicked row when no drag took place.
      if (!IsItemSelected(item)) ClearSelection(true);
      SelectItem(item, db, offset, kSelFocus | kSelKeep);
      anchor_ = focused_;
    }
    RepaintNow();
    CountClick();
  }
  dragging_ = false;
}

void TListPaneState::LeftButtonUp(int32_t x, int32_t y) {
  int32_t row = -1, item = -1;
  if (SelectedCount() == 0 || !RowFromPoint(x, y, row, item)) return;
  const int32_t db = CurrentDatabaseId();
  const int32_t offset = row - std::max(0, topRow_);
  if (leftCtrl_ && !leftShift_) {
    if (SelectedCount() == 1 && IsItemSelected(item)) return;  // never deselects the last one
    ToggleSelected(item, db, offset, kSelKeep);
    RepaintNow();
    CountClick();
    // The toggled row becomes the anchor even when it was just deselected, so a later Shift click
    // extends from it.
    anchor_ = TItemRef{item, db};
  } else if (!leftCtrl_ && !leftShift_ && SelectedCount() >= 2) {
    ClearSelection(true);
    SelectItem(item, db, offset, kSelFocus);
    RepaintNow();
    CountClick();
    anchor_ = focused_;
  }
}

void TListPaneState::RightButtonDown(int32_t x, int32_t y, uint8_t modifiers) {
  rightShift_ = (modifiers & kModShift) != 0;
  rightCtrl_ = (modifiers & kModCtrl) != 0;
  int32_t row = -1, item = -1;
  if (RowFromPoint(x, y, row, item)) {
    PortalItemChosen();
    if (!rightShift_ && !rightCtrl_ && !IsItemSelected(item)) {
      ClearSelection(true);
      SelectItem(item, CurrentDatabaseId(), row - std::max(0, topRow_), kSelFocus | kSelKeep);
      RepaintNow();
      CountClick();
    }
  }
  dragging_ = false;
}

void TListPaneState::RightButtonUp(int32_t x, int32_t y) {
  int32_t row = -1, item = -1;
  // Ctrl without Shift leaves the selection alone. After a plain press this applies only when the
  // pointer was released over another, unselected row.
  if (RowFromPoint(x, y, row, item) && (rightShift_ || !rightCtrl_) && !IsItemSelected(item)) {
    ClearSelection(true);
    SelectItem(item, CurrentDatabaseId(), row - std::max(0, topRow_), kSelKeep);
    RepaintNow();
    CountClick();
  }
  // Called last, so the menu acts on the settled selection, and also called when the point hits no
  // row.
  if (view_.popupMenu) view_.popupMenu(x, y);
}

void TListPaneState::DoubleClick() {
  if (TMainFormLink* link = MainFormLink(window_)) link->OpenResult(FirstSelectedItem());
}

uint32_t TListPaneState::MouseMove(int32_t x, int32_t y, bool buttonHeld) {
  // A repeated report of the same position neither ends a hint nor starts a drag.
  if (x == lastMouseX_ && y == lastMouseY_) return 0;
  uint32_t result = HintMovedOff(x, y) ? kMoveHintEnded : 0;
  lastMouseX_ = x;
  lastMouseY_ = y;
  if (buttonHeld && !tracking_ && !dragging_) result |= kMoveStartDrag;
  return result;
}

// --- hints ---

bool TListPaneState::HintMovedOff(int32_t x, int32_t y) {
  if (!hintShown_) return false;
  int32_t row = -1, item = -1, width = 0;
  // Off the rows the item stays -1, which differs from the hint's item and so ends the hint.
  RowFromPoint(x, y, row, item);
  const int32_t column = ColumnAt(x, y, width);
  if (item == hintItem_.item && column == hintColumn_) return false;
  hintShown_ = false;
  hintItem_ = TItemRef{};
  hintColumn_ = -1;
  return true;
}

void TListPaneState::SetHint(TItemRef item, int32_t column) {
  hintShown_ = true;
  hintItem_ = item;
  hintColumn_ = column;
}

std::string TListPaneState::HintText(const std::string& text, int32_t textWidth, int32_t columnWidth) {
  if (textWidth <= columnWidth) return {};
  // Cut after the 150th character (UTF-8: count lead bytes only).
  size_t characters = 0;
  // Continuation bytes are skipped, so a two-byte letter counts once and is never split. A text of
  // exactly 150 characters is returned whole; one of 151 is cut before its last character.
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (characters == kHintCharacters) return text.substr(0, i) + "...";
    ++characters;
  }
  return text;
}

// --- keys ---

void TListPaneState::KeyDown(TListKey key, uint8_t modifiers) {
  if (key == TListKey::kUp || key == TListKey::kDown) {
    TMainFormLink* link = MainFormLink(window_);
    // With portal features on, Up and Down do nothing unless NoSearchPageShown() is true; the
    // other keys go on.
    if (StartValues().portalFeaturesOn && link && !link->NoSearchPageShown()) return;
  }
  WithResults([&](IItemList* results) { KeyWithResults(key, modifiers, results); });
}

void TListPaneState::KeyWithResults(TListKey key, uint8_t modifiers, IItemList* results) {
  const int32_t count = ResultCount(results);
  if (count == 0) return;
  const bool shift = (modifiers & kModShift) != 0;
  const bool ctrl = (modifiers & kModCtrl) != 0;
  const int32_t focusRow = std::max(0, RowOfItem(focused_.item, results));
  switch (key) {
    case TListKey::kHome:
      if (!shift) {
        SelectFirstRow(results);
        anchor_ = focused_;
      } else {
        if (!ctrl) ClearSelection(false);
        // The focus row is the end of the range, so Shift+Home keeps the focus and the scroll
        // position where they are.
        SelectRange(0, focusRow, focusRow - std::max(0, topRow_), kSelMove, results);
        RepaintNow();
      }
      break;
    case TListKey::kEnd:
      if (!shift) {
        SelectLastRow(results);
        anchor_ = focused_;
      } else {
        if (!ctrl) ClearSelection(false);
        SelectRange(focusRow, count - 1, count - 1 - std::max(0, topRow_), kSelMove, results);
        RepaintNow();
      }
      break;
    case TListKey::kPageUp:
    case TListKey::kPageDown: {
      // A page is the client height in pixels, which SetScroll rounds down to a whole row: from 0
      // with height 100 and 18-pixel rows the position becomes 90, top row 5.
      const int32_t step = key == TListKey::kPageUp ? -clientHeight_ : clientHeight_;
      SetScroll(scrollX_, scrollY_ + step, results);
      const int32_t top = std::max(0, topRow_);
      if (!shift) {
        SelectRow(top, results, 0, kSelFocus | kSelKeep, true);
        anchor_ = focused_;
      } else {
        if (!ctrl) ClearSelection(false);
        SelectRange(top, focusRow, focusRow - top, kSelMove, results);
        RepaintNow();
      }
      break;
    }
    case TListKey::kUp:
    case TListKey::kDown: {
      const bool down = key == TListKey::kDown;
      if (shift && anchor_.item >= 0) {
        // Read before StepFocus, because its scrolling can refill the slots and reset the anchor.
        const int32_t anchorRow = RowOfItem(anchor_.item, results);
        const int32_t row = StepFocus(down, results);
        if (row < 0) break;
        // Cleared only once there is a row to go to, so a key at either end of the list keeps the
        // selection. With the anchor on row 5 and the focus on row 8, Up leaves rows 5 to 7.
        ClearSelection(false);
        SelectRange(anchorRow < 0 ? row : anchorRow, row, row - std::max(0, topRow_), kSelMove, results);
        RepaintNow();
      } else {
        if (down) {
          // Shift without an anchor adds the next row to the selection instead of replacing it.
          MoveFocusDown(results, !shift);
        } else {
          MoveFocusUp(results, !shift);
        }
        anchor_ = focused_;
      }
      break;
    }
  }
}

// --- wheel ---

bool TListPaneState::Wheel(int32_t delta, int32_t wheelLines, bool hasFocus) {
  if (!hasFocus) return false;
  if (static_cast<int64_t>(rowHeight_) * totalRows_ > clientHeight_) {
    // Parts of a notch (fine wheels, touchpads) add up until they make one.
    const int32_t total = wheelRemainder_ + delta;
    // Three deltas of 50 give totals of 50, 100 and 150: the third makes one notch and leaves 30
    // for the next event.
    const int32_t notches = total / kWheelNotch;
    wheelRemainder_ = total - notches * kWheelNotch;
    // A positive delta scrolls towards the top, hence the minus sign: one notch of 3 lines with
    // 18-pixel rows moves 54 pixels up.
    if (notches != 0) ScrollBy(0, -notches * wheelLines * rowHeight_);
  }
  // The wheel counts as used even when nothing moved, so the pane does not pass the event on.
  return true;
}

}  // namespace ondo
