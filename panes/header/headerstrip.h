#pragma once
// The header strip of each tab: a customise panel (panes/header/customizepanel.h)
// with one THeaderPanel per column, whose rows are the text lines of a
// result row and whose widths are the column widths, so the window's list
// pane takes its row layout and row height from it. Drags, resizes and a
// double click on a border (best fit) reach the list and the main window
// here; a tab's column states go into and come from a search state.
//
// The window's list pane is registered per window index; without one the
// list steps do nothing. User-interface thread.
#include <cstdint>
#include <string>
#include <vector>

class QPainter;
class QWidget;

namespace ondo {

class TCustomizePanel;
class TListPane;
class TSearchState;
struct TTabInfo;

void SetStripListPane(int32_t window, TListPane* pane);
TListPane* StripListPane(int32_t window);

// The tab's customise panel; null when it has none.
TCustomizePanel* TabCustomizePanel(const TTabInfo& tab);
// Makes the tab's customise panel (once; on `container`, hidden until the
// tab is shown) and a header per column (height 37, the column's width and
// caption, the search edit shown by HasSearchEdit); sub-panel ids equal
// column indexes. Returns the panel.
TCustomizePanel* BuildHeaderPanels(TTabInfo& tab, int32_t window, QWidget* container);
// The tab's panel (TTabPanel), made once.
void CreateTabPanel(TTabInfo& tab);

// The strip's space right of each row: the three-piece filler picture,
// 35 pixels high, from the row's end (moved by the strip's scroll).
void PaintHeaderFillers(const TCustomizePanel& panel, QPainter& painter);
// The tab's columns whose headers are shown, in the panel's order (rows top
// to bottom, headers left to right); a sub-panel carries every column whose
// header is its control. Empty when the tab has no panel.
std::vector<int32_t> ShownColumnsInPanelOrder(const TTabInfo& tab);
// The list takes the current tab's rows as its row layout (content width 0
// on the web tab), then the strip repaints.
void RefreshListColumns(int32_t window);
// Row height = max(rows, 1) x the list's line height (below 65536); the
// web tab's rows keep theirs.
void ApplyHeaderRowCount(int32_t rows, int32_t window);
// The tab's strip back to its start: ScrollX 0, the list's offset 0.
void ResetHeaderScroll(int32_t window, TTabInfo& tab);
// Fits the column of sub-panel `id` to its widest text (+ 8; a second
// double click on a wide fitted column makes it 100).
void BestFitColumn(int32_t window, TTabInfo& tab, int32_t id);

// The current layout as the state's column states (replacing them).
void StoreColumnStates(int32_t window, const TTabInfo& tab, TSearchState& state);
// Rebuilds the tab's rows from the state's column states. When the window
// has no tab of the state's name, a diagnostic block goes to "usage.log"
// and std::runtime_error "Error loading search information." is raised.
void ApplyColumnStates(int32_t window, const TSearchState& state);

}  // namespace ondo
