#include "store/mail/mimetypes.h"

#include <QMimeDatabase>
#include <QString>

#include "platform/registry.h"

namespace ondo {

namespace {

constexpr const char* kDefaultMimeType = "application/octet-stream";

// A string value of a key of HKEY_CLASSES_ROOT; empty when missing.
std::string ClassesRootValue(const std::string& key, const std::string& name) {
  try {
    platform::TRegistry registry(platform::KEY_READ);
    registry.SetRootKey(platform::HKEY_CLASSES_ROOT);
    if (!registry.OpenKeyReadOnly(key)) return {};
    return registry.ReadString(name);
  } catch (const std::exception&) {
    return {};  // a value of another type counts as missing
  }
}

// Key names may not hold "\" (the key separator) nor line breaks.
bool UsableAsKeyName(std::string_view name) {
  return !name.empty() && name.find_first_of("\\\r\n") == std::string_view::npos;
}

}  // namespace

std::string MimeTypeOfFile(std::string_view fileName) {
  const std::size_t slash = fileName.find_last_of('/');
  const std::string_view base = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
  const std::size_t dot = base.find_last_of('.');
  if (dot == std::string_view::npos || dot + 1 == base.size()) return kDefaultMimeType;
  const std::string_view extension = base.substr(dot);
  if (!UsableAsKeyName(extension)) return kDefaultMimeType;
  std::string type = ClassesRootValue("\\" + std::string(extension), "Content Type");
  if (!type.empty()) return type;
  const QMimeDatabase database;
  const QList<QMimeType> types =
      database.mimeTypesForFileName(QStringLiteral("a") + QString::fromUtf8(extension.data(), static_cast<qsizetype>(extension.size())));
  if (!types.isEmpty()) return types.first().name().toStdString();
  return kDefaultMimeType;
}

std::string ExtensionOfMimeType(std::string_view mimeType) {
  if (!UsableAsKeyName(mimeType)) return {};
  std::string extension = ClassesRootValue("\\MIME\\Database\\Content Type\\" + std::string(mimeType), "Extension");
  if (!extension.empty()) return extension;
  const QMimeDatabase database;
  const QMimeType type = database.mimeTypeForName(QString::fromUtf8(mimeType.data(), static_cast<qsizetype>(mimeType.size())));
  if (!type.isValid() || type.preferredSuffix().isEmpty()) return {};
  return "." + type.preferredSuffix().toStdString();
}

}  // namespace ondo
