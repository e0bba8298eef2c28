/*
 * Picks a row's icon from stored field texts. RowIcon decides by the tab which fields to read,
 * FileOrFolderIcon separates folders from files, and FileTypeIcon turns an extension into a
 * picture and remembers it, so later rows with the same extension skip the desktop lookup.
 */
#include "mainwindow/results/rowicons.h"

#include <QFileIconProvider>
#include <QIcon>
#include <QMimeDatabase>
#include <map>

#include "core/widgets/iconlist.h"
#include "store/tabs/columntable.h"
#include "store/database.h"
#include "store/tabs/tabdata.h"
#include "store/tabs/tabtable.h"
#include "store/tabs/usertabhost.h"

namespace ondo {

namespace {

constexpr int32_t kKindField = 1;
constexpr int32_t kNameField = 2;
constexpr int32_t kPathField = 3;
constexpr int32_t kFlagsField = 11;

QPixmap Small(const QIcon& icon) {
  return icon.isNull() ? QPixmap() : icon.pixmap(kSmallIconSize, kSmallIconSize);
}

std::string ExtensionOf(const std::string& name) {
  const size_t dot = name.rfind('.');
  // "report.tar.gz" gives ".gz", and "dir.d/readme" gives nothing because a slash follows the last
  // dot. The dot stays in the result.
  return dot == std::string::npos || name.find('/', dot) != std::string::npos ? std::string() : name.substr(dot);
}

bool IsFolderText(const std::string& path, const std::string& flags) {
  // The length is tested before the third character is read, as a stored flags text may be empty
  // or short.
  return flags.size() >= 3 && flags[2] == '1' && !path.empty();
}

}  // namespace

QPixmap FileTypeIcon(const std::string& fileName) {
  static std::map<std::string, QPixmap> cache;  // by extension
  const std::string extension = ExtensionOf(fileName);
  if (const auto found = cache.find(extension); found != cache.end()) return found->second;
  // Matching goes by extension alone, so a made-up file name is enough.
  const QMimeType type =
      QMimeDatabase().mimeTypeForFile(QString::fromStdString("dummy" + extension), QMimeDatabase::MatchExtension);
  QIcon icon = QIcon::fromTheme(type.iconName());
  // From the exact type's icon to its generic one, then to the plain file icon.
  if (icon.isNull()) icon = QIcon::fromTheme(type.genericIconName());
  if (icon.isNull()) icon = QFileIconProvider().icon(QFileIconProvider::File);
  // A null picture is stored too, so a type without an icon is not looked up again.
  return cache[extension] = Small(icon);
}

QPixmap FileOrFolderIcon(const std::string& path, const std::string& name, const std::string& flags) {
  if (IsFolderText(path, flags)) {
    static const QPixmap folder = Small(QFileIconProvider().icon(QFileIconProvider::Folder));
    return folder;
  }
  return FileTypeIcon(name);
}

bool IsFolderRow(TDatabase& database, int32_t item) {
  return IsFolderText(database.GetFieldText(kPathField, item), database.GetFieldText(kFlagsField, item));
}

QPixmap RowIcon(const TTabInfo& tab, TDatabase& database, int32_t item) {
  if (tab.TabId == 0) {
    const std::string kind = database.GetFieldText(kKindField, item);
    // rfind from position 0 tests the beginning: any kind starting with "Email" matches, but not
    // one with the word further on.
    if (kind.rfind("Email", 0) == 0) return FileTypeIcon("dummy.msg");
    if (kind.rfind("Contact", 0) == 0) return FileTypeIcon("dummy.vcf");
    return FileOrFolderIcon(database.GetFieldText(kPathField, item), database.GetFieldText(kNameField, item),
                            database.GetFieldText(kFlagsField, item));
  }
  // A server search whose items are files: its path, name and flags columns.
  if (tab.Kind != kServerSearchTab || !tab.TabData || tab.TabData->Flags[1] != kFilesSearchKind) return {};
  // Goes from a column's position to its field and then to the item's text. A negative number at
  // either step gives an empty text: with no path or flags the row counts as a file, with no name
  // it gets the icon for no extension.
  const auto text = [&](int32_t position) {
    const int32_t field = position >= 0 ? ColumnFieldId(position, tab) : -1;
    return field >= 0 ? database.GetFieldText(field, item) : std::string();
  };
  return FileOrFolderIcon(text(tab.PathField), text(tab.NameField), text(tab.FlagsField));
}

}  // namespace ondo
