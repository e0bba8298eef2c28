#pragma once
// The sort rules of a click on a column header of the result list, without
// widgets: which key a column's first click adds and how a click changes
// the current tab's sort order; and the plus and minus keys of the list. The window (mainwindow/results/resultlist.cpp)
// applies them to the tab record and hands the list a copy.
//
// Pure functions; any thread.
#include <cstdint>

#include "core/text/sortorder.h"

namespace ondo {

// What a column header hands to the window's header click.
struct THeaderClickRecord {
  int32_t column = -1;             // index in the tab's column table
  int32_t x = 0;                   // mouse position in the header cell
  int32_t y = 0;
  bool keepOtherKeys = false;      // Shift was held
  bool explicitDirection = false;  // the column menu's Sort Ascending / Descending
  bool descending = false;         // with explicitDirection
};

// At most this many keys reach the search.
inline constexpr int32_t kMaxHeaderSortKeys = 3;

// The direction of a column's first click: descending exactly for the date
// field (4) on the files (0), e-mail (2), attachments (3) and IM (11) tabs,
// unless the record gives the direction.
bool SortKeyDescending(int32_t field, int32_t tabId, const THeaderClickRecord& click);
// Appends the field with that direction.
void AddSortKey(TSortSpec& spec, int32_t field, int32_t tabId, const THeaderClickRecord& click);

// On the e-mail tab (2) a click below y 12 lands on the column's search
// field: it focuses the field and sorts nothing.
bool HeaderClickFocusesField(int32_t tabId, int32_t y);

// The click's change to `spec` for the clicked column's field:
// - a field not in the order: the order emptied first unless Shift is held,
//   then the field added while fewer than three keys remain (a fourth
//   Shift-click adds nothing);
// - a field among several keys, no Shift: the field alone, in its default
//   direction;
// - otherwise (the only key, or Shift held): its direction flipped.
void ApplyHeaderClick(TSortSpec& spec, int32_t field, int32_t tabId, const THeaderClickRecord& click);

// Windows virtual-key numbers (mainwindow/searchbar/searchcombo.h's VirtualKeyOf):
// the plus keys 107 and 187, the minus keys 109 and 189.
bool IsPlusKey(int virtualKey);
bool IsMinusKey(int virtualKey);

}  // namespace ondo
