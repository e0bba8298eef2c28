/*
 * Packs the files and text of copied rows into Qt MIME data. The drag object keeps its own copies
 * and answers every format question through QueryGetData, so the formats listed, tested and
 * delivered cannot disagree. The clipboard object is a plain QMimeData filled up front.
 */
#include "panes/list/dragdata.h"

#include <QUrl>

namespace ondo {

TDragData::TDragData(std::vector<std::string> files, std::string text)
    : files_(std::move(files)), text_(std::move(text)) {}

QString TDragData::OfferedFormat() const {
  return QString::fromLatin1(files_.empty() ? kTextMime : kUriListMime);
}

TDataAnswer TDragData::QueryGetData(const QString& mimeType, bool inMemory) const {
  // The format is tested before the medium, so an unoffered format gives kBadFormat whatever
  // medium was asked.
  if (mimeType != OfferedFormat()) return TDataAnswer::kBadFormat;
  return inMemory ? TDataAnswer::kOk : TDataAnswer::kBadMedium;
}

TDataAnswer TDragData::GetData(const QString& mimeType, QByteArray& data) const {
  data.clear();
  if (QueryGetData(mimeType) != TDataAnswer::kOk) return TDataAnswer::kBadFormat;
  data = files_.empty() ? QByteArray::fromStdString(text_) : UriListOf(files_);
  return TDataAnswer::kOk;
}

QStringList TDragData::formats() const { return {OfferedFormat()}; }

bool TDragData::hasFormat(const QString& mimeType) const { return QueryGetData(mimeType) == TDataAnswer::kOk; }

QVariant TDragData::retrieveData(const QString& mimeType, QMetaType type) const {
  QByteArray data;
  if (GetData(mimeType, data) != TDataAnswer::kOk) return {};
  // Both formats are built as UTF-8 bytes, so a QString request can decode them the same way.
  if (type.id() == QMetaType::QString) return QString::fromUtf8(data);
  return data;
}

QByteArray UriListOf(const std::vector<std::string>& files) {
  QByteArray list;
  for (const std::string& file : files) {
    list += QUrl::fromLocalFile(QString::fromStdString(file)).toEncoded();
    list += "\r\n";
  }
  return list;
}

QMimeData* ClipboardData(const std::vector<std::string>& files, const std::string& text) {
  // The object has no parent; whoever receives the pointer owns it.
  auto* data = new QMimeData;
  if (!files.empty()) {
    data->setData(QString::fromLatin1(kUriListMime), UriListOf(files));
    // The verb stands on the first line and each URL follows a "\n", so none trails.
    QByteArray copied = "copy";
    for (const std::string& file : files) {
      copied += '\n';
      copied += QUrl::fromLocalFile(QString::fromStdString(file)).toEncoded();
    }
    data->setData(QString::fromLatin1(kGnomeFilesMime), copied);
  }
  if (!text.empty()) data->setText(QString::fromStdString(text));
  return data;
}

}  // namespace ondo
