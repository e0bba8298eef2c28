#pragma once
// The file-type icon of a result row, on the Files tab (and on a server
// search of files, below): e-mail kinds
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
struct TTabInfo;

// The small icon of the item's row on the tab; a null picture for no icon.
// Besides the Files tab, rows of a server search whose items are files
// (search kind 1) get the icon of the file named by the tab's name column
// (a folder by its path and flags columns).
QPixmap RowIcon(const TTabInfo& tab, TDatabase& database, int32_t item);
// A folder's icon (a path, and "1" as the third flag character), else the
// icon of the name's type.
QPixmap FileOrFolderIcon(const std::string& path, const std::string& name, const std::string& flags);
// Whether the item is a folder (a path, and "1" as the third flag).
bool IsFolderRow(TDatabase& database, int32_t item);
// The icon of a file name's type (by its extension).
QPixmap FileTypeIcon(const std::string& fileName);

}  // namespace ondo
