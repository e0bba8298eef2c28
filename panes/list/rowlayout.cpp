/*
 * Measures and hit-tests a row's lines by adding up cell widths from the left, so positions follow
 * from order and width alone.
 */
#include "panes/list/rowlayout.h"

#include <algorithm>

namespace ondo {

int32_t TRowLayout::Width() const {
  int32_t widest = 0;
  for (const auto& line : lines) {
    int32_t width = 0;
    for (const TRowCell& cell : line) width += cell.width;
    widest = std::max(widest, width);
  }
  return widest;
}

int32_t TRowLayout::CellAt(int32_t line, int32_t x, int32_t* left) const {
  if (line < 0 || line >= LineCount()) return -1;
  int32_t sum = 0;
  const auto& cells = lines[static_cast<size_t>(line)];
  for (size_t i = 0; i < cells.size(); ++i) {
    // With widths 50 and 30, x = 50 fails 50 > 50 but passes 80 > 50, giving cell 1 with left 50.
    if (sum + cells[i].width > x) {
      if (left) *left = sum;
      return static_cast<int32_t>(i);
    }
    sum += cells[i].width;
  }
  return -1;
}

}  // namespace ondo
