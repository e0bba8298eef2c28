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
#include <string>

class QColor;
class QPainter;

namespace ondo {

struct GoogleResult;
struct TWebRow;

// The address a web result opens: its cached copy's when it is to show the
// cached copy, else its substitute address when it has one, else its own;
// empty for no record.
std::string WebResultUrl(const GoogleResult* record);
// The address handed to the desktop's browser: the records keep theirs
// without "http://", so one without "http://" or "https://" in front gets
// "http://" (no other scheme reaches the browser); empty stays empty.
std::string WebAddressToOpen(const std::string& address);

// Paints the row into `painter` over (0, 0, width, height).
void PaintWebRow(QPainter& painter, const TWebRow& row, int width, int height, bool selected);
// Fills the rectangle with a left-to-right ramp, each channel stepping by
// (end - start) / width per column.
void PaintGradient(QPainter& painter, int x, int y, int width, int height, const QColor& start, const QColor& end);

}  // namespace ondo
