#pragma once
// The program's own bitmaps (compiled into the program) by name, any case:
// "CheckImage", "WebArrowImage", the column header pictures
// "StartColumnImage", "ColumnFillerImage", "ColumnRightImage" and their
// "...High" forms, the sort arrows "SortUpImg" and "SortDownImg", and the
// strip's fillers "LeftHeaderFillerImage", "MidHeaderFillerImage",
// "RightHeaderFillerImage". Any thread that may use QImage.
#include <QImage>
#include <string>

namespace ondo {

// Raises std::runtime_error "Resource <name> not found" for a name that
// is not among them.
QImage LoadResourceBitmap(const std::string& name);

}  // namespace ondo
