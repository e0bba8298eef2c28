#pragma once
// The layout of a customisable column panel, without widgets: sub-panels
// (one per column header, or one per tab button on the tab bar) in rows,
// left to right and contiguous from the left margin, plus a list of hidden
// ones. Ids are handed out from 0 in order of adding, so a tab's header
// sub-panel ids equal its column indexes. The widget (the customise panel)
// places its children from Left/Top and routes the user's presses, moves
// and drags through the rules here; the result list takes its row layout
// from ToRowLayout.
//
// Events run only while eventsOn is set. Failures are answers (false, -1,
// 0, nothing changed); nothing raises. User-interface thread.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "panes/list/rowlayout.h"

namespace ondo {

struct TColSearchState;

struct TPanelEntry {
  int32_t id = -1;
  int32_t width = 0;
  int32_t height = 0;
  bool canMove = true;
};

class TPanelLayout {
 public:
  // --- building and queries ---
  // Appends a sub-panel to row 0 (made when there are no rows); its id.
  int32_t AddPanel(int32_t width, int32_t height, bool canMove = true);
  int32_t RowCount() const { return static_cast<int32_t>(rows_.size()); }
  int32_t PanelCountInRow(int32_t row) const;
  int32_t RowWidth(int32_t row) const;
  int32_t MaxRowWidth() const;
  // The heights of the first sub-panels of rows 0 .. n - 1 added up.
  int32_t RowsHeight(int32_t n) const;
  int32_t Height() const { return RowsHeight(RowCount()); }
  const std::vector<std::vector<TPanelEntry>>& Rows() const { return rows_; }
  const std::vector<TPanelEntry>& Hidden() const { return hidden_; }
  // Shown (not hidden).
  bool HasPanel(int32_t id) const;
  // Among the rows, then the hidden ones; null when none.
  const TPanelEntry* FindPanel(int32_t id) const;
  // 0 when not shown.
  int32_t RowOf(int32_t id) const;
  int32_t PositionInRow(int32_t id) const;
  // Row by row, left to right.
  std::vector<int32_t> ShownIds() const;
  std::vector<int32_t> HiddenIds() const;
  // The ids in tab order (row by row, left to right).
  std::vector<int32_t> TabOrder() const { return ShownIds(); }
  // Geometry of a shown sub-panel in the panel; -1 when not shown.
  int32_t Left(int32_t id) const;
  int32_t Top(int32_t id) const;
  // One line per row, one cell per sub-panel: column = its id.
  TRowLayout ToRowLayout() const;

  // --- changes ---
  // Moves a shown sub-panel to the hidden list (its row closes up; an empty
  // row goes). Refused (false) when one row holds one sub-panel. With
  // `free` the record is dropped instead (a hidden one: only that).
  bool HidePanel(int32_t id, bool free);
  // A hidden sub-panel into row `row` (clamped) at `position` (clamped).
  bool ShowPanel(int32_t id, int32_t row, int32_t position);
  // At least minWidth.
  void SetPanelWidth(int32_t id, int32_t width);
  // Every sub-panel, shown or hidden, gets the height (the rows follow).
  void SetPanelHeights(int32_t height);

  // --- the user's presses, moves and drags ---
  // The sub-panel whose right border is under a point of sub-panel `id`'s
  // own co-ordinates: its right band (x from width - 4 to width), or its
  // left band (x 0 to 4) when it is not first in its row, which is the
  // right border of its left neighbour; -1 when not on a border.
  int32_t ResizeTargetAt(int32_t id, int32_t x, int32_t y) const;
  // Whether a press followed by a move of (dx, dy) screen pixels starts a
  // drag: more than 4 sideways or at least 5 up or down.
  static bool DragStarts(int32_t dx, int32_t dy);
  // The dragged sub-panel's picture is at (left, top) of the panel: swaps
  // with a neighbour passed by half, or (with allowNewRows) changes rows.
  void TrackDrag(int32_t id, int32_t left, int32_t top);

  // --- column states ---
  // Rebuilds the rows from states that name columns by ColumnPosition (the
  // sub-panel id): visible states sorted by row, then column index, placed
  // by rank (rows close up, a row index past the end starts the next row),
  // with their widths; hidden states become the hidden list; states with
  // an unknown, repeated or negative id are skipped; sub-panels no state
  // names are hidden. With no visible state left the layout stays as it was.
  void ApplyColumnStates(const std::vector<const TColSearchState*>& states);
  // One state per shown sub-panel (row by row, left to right, visible), then
  // one per hidden one; `caption` gives a sub-panel's column caption.
  std::vector<TColSearchState> StoreColumnStates(const std::function<std::string(int32_t id)>& caption) const;

  bool allowNewRows = false;
  int32_t leftMargin = 0;
  int32_t topMargin = 0;
  int32_t minWidth = 10;
  bool eventsOn = true;
  bool allowMove = true;
  bool allowResize = true;

  std::function<void()> onBeforeRowAdded{};
  std::function<void()> onRowAdded{};
  std::function<void()> onBeforeRemove{};
  std::function<void()> onRowRemoved{};
  std::function<void()> onOrderChanged{};

 private:
  struct Place {
    int32_t row = -1;
    int32_t position = -1;
  };
  Place Locate(int32_t id) const;
  TPanelEntry TakeFromRow(Place place);
  void InsertIntoRow(TPanelEntry entry, int32_t row, int32_t position);
  int32_t PositionAtX(int32_t row, int32_t x) const;
  void NewRow(TPanelEntry entry, bool below);
  void Raise(const std::function<void()>& event) const;

  std::vector<std::vector<TPanelEntry>> rows_;
  std::vector<TPanelEntry> hidden_;
  int32_t nextId_ = 0;
};

}  // namespace ondo
