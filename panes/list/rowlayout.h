#pragma once
// How a result row is divided: one text line per row of the tab's column
// panel, each line the panel row's sub-panels left to right. The list pane,
// the row painter and the header strip read the same layout, so headers and
// columns line up. Plain values; no widgets.
#include <cstdint>
#include <vector>

namespace ondo {

struct TRowCell {
  int32_t column = -1;  // index into the tab's column table; -1 none
  int32_t width = 0;    // pixels
};

struct TRowLayout {
  std::vector<std::vector<TRowCell>> lines;

  int32_t LineCount() const { return static_cast<int32_t>(lines.size()); }
  // The widest line in pixels.
  int32_t Width() const;
  // The cell of `line` under x (a point on a boundary belongs to the cell to
  // its right); -1 when the line runs out or does not exist. `left` is the
  // cell's left edge.
  int32_t CellAt(int32_t line, int32_t x, int32_t* left = nullptr) const;
};

}  // namespace ondo
