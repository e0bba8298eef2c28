#pragma once
// The file-type icon of a result row, on the Files tab only: e-mail kinds
// show the icon of "dummy.msg", contact kinds that of "dummy.vcf", a folder
// (the third flag character "1" with a path) the folder icon, anything else
// the icon of "dummy" + the name's extension. Icons are found by name alone
// (no file is touched) and kept per extension for the program's life; none
// when the desktop has no icon for the type. User-interface thread.
#include <QPixmap>
#include <cstdint>
#include <string>

namespace ondo {

class TDatabase;

// The small icon of the item's row on tab `tabId`; a null picture for no icon.
QPixmap RowIcon(int32_t tabId, TDatabase& database, int32_t item);
// The icon of a file name's type (by its extension).
QPixmap FileTypeIcon(const std::string& fileName);

}  // namespace ondo
