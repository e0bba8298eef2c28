#include "mainwindow/rowicons.h"

#include <QFileIconProvider>
#include <QIcon>
#include <QMimeDatabase>
#include <map>

#include "core/widgets/iconlist.h"
#include "store/database.h"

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
  return dot == std::string::npos || name.find('/', dot) != std::string::npos ? std::string() : name.substr(dot);
}

}  // namespace

QPixmap FileTypeIcon(const std::string& fileName) {
  static std::map<std::string, QPixmap> cache;  // by extension
  const std::string extension = ExtensionOf(fileName);
  if (const auto found = cache.find(extension); found != cache.end()) return found->second;
  const QMimeType type =
      QMimeDatabase().mimeTypeForFile(QString::fromStdString("dummy" + extension), QMimeDatabase::MatchExtension);
  QIcon icon = QIcon::fromTheme(type.iconName());
  if (icon.isNull()) icon = QIcon::fromTheme(type.genericIconName());
  if (icon.isNull()) icon = QFileIconProvider().icon(QFileIconProvider::File);
  return cache[extension] = Small(icon);
}

QPixmap RowIcon(int32_t tabId, TDatabase& database, int32_t item) {
  if (tabId != 0) return {};
  const std::string kind = database.GetFieldText(kKindField, item);
  if (kind.rfind("Email", 0) == 0) return FileTypeIcon("dummy.msg");
  if (kind.rfind("Contact", 0) == 0) return FileTypeIcon("dummy.vcf");
  std::string flags = database.GetFieldText(kFlagsField, item);
  if (flags.size() < 3) flags.append(3 - flags.size(), '0');
  if (!database.GetFieldText(kPathField, item).empty() && flags[2] == '1') {
    static const QPixmap folder = Small(QFileIconProvider().icon(QFileIconProvider::Folder));
    return folder;
  }
  return FileTypeIcon(database.GetFieldText(kNameField, item));
}

}  // namespace ondo
