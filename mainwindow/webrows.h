#pragma once
// A row of the web tab: the engine's result as a three-line entry (the
// title in blue "Tahoma" 10, two lines of the snippet wrapped to the row's
// width in "Tahoma" 8, the address and size in green, sponsored results
// first tagged "Sponsored Link" in bold underlined red), on white once the
// row's page is loaded, else on a ramp from the loading grey
// (WebRowGreyLevel) to white. A selected row gets three dark frames and the
// "WebArrowImage" picture in its top right corner. Web texts carry no hit
// marks. User-interface thread.
#include <cstdint>

class QColor;
class QPainter;

namespace ondo {

struct TWebRow;

// Paints the row into `painter` over (0, 0, width, height).
void PaintWebRow(QPainter& painter, const TWebRow& row, int width, int height, bool selected);
// Fills the rectangle with a left-to-right ramp, each channel stepping by
// (end - start) / width per column.
void PaintGradient(QPainter& painter, int x, int y, int width, int height, const QColor& start, const QColor& end);

}  // namespace ondo
