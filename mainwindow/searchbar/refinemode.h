#pragma once
// Refine mode: the current tab's column panel shows its search fields under
// the column captions (37-pixel rows) or only the captions (17-pixel rows).
// The Refine button only raises a flag; the window's idle pass toggles by
// the current tab's row height. User-interface thread.
#include <functional>

namespace ondo {

class TMainForm;
struct TTabInfo;

inline constexpr int kRefineRowHeight = 37;
inline constexpr int kCaptionRowHeight = 17;

// The height of the tab's column panel rows; 0 when it has none.
int ColumnRowHeight(const TTabInfo& tab);
// Every column's header to the height (its field hidden meanwhile); with
// `animate` the panel grows or shrinks in 5 steps, `repaint` after each.
void SetColumnRowHeight(const TTabInfo& tab, int height, bool animate, const std::function<void()>& repaint);
// Stores the state, sets the Refine button and the current tab's rows.
void SetRefineSearch(TMainForm& form, bool on, bool animate);
// The idle pass's part: a raised flag toggles the mode.
void RunPendingRefine(TMainForm& form);

}  // namespace ondo
