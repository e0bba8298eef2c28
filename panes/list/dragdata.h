#pragma once
// The data of results leaving the program: the files of the selected rows
// and the text of their visible columns.
//
// TDragData is what a drag carries. It offers exactly one format: the files
// ("text/uri-list") when there are any, else the text ("text/plain", UTF-8).
// QueryGetData and GetData answer as a drop target asks: the offered format
// in memory, or why not. The clipboard carries both forms (ClipboardData).
//
// Files are absolute paths; each becomes a file URL (QUrl::fromLocalFile, so
// blanks, "#", "%" and "?" in names survive). User-interface thread.
#include <QMimeData>
#include <string>
#include <vector>

namespace ondo {

inline constexpr const char* kUriListMime = "text/uri-list";
inline constexpr const char* kTextMime = "text/plain";
// What file managers read to paste copied files.
inline constexpr const char* kGnomeFilesMime = "x-special/gnome-copied-files";

// The answers of a format query.
enum class TDataAnswer {
  kOk,           // the format is offered in the asked medium
  kBadMedium,    // the format is offered, but not in that medium
  kBadFormat,    // the format is not offered
};

class TDragData : public QMimeData {
 public:
  TDragData(std::vector<std::string> files, std::string text);

  // The one format offered.
  QString OfferedFormat() const;
  // `inMemory`: the asker takes the data as a block of memory (the only
  // medium offered).
  TDataAnswer QueryGetData(const QString& mimeType, bool inMemory = true) const;
  // The offered format's bytes; kBadFormat (data left empty) for any other.
  TDataAnswer GetData(const QString& mimeType, QByteArray& data) const;

  const std::vector<std::string>& Files() const { return files_; }
  const std::string& Text() const { return text_; }

  QStringList formats() const override;
  bool hasFormat(const QString& mimeType) const override;

 protected:
  QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

 private:
  std::vector<std::string> files_;
  std::string text_;
};

// The file URLs, one a line with CR LF, as "text/uri-list" carries them.
QByteArray UriListOf(const std::vector<std::string>& files);
// The clipboard's data: the files (when any) as "text/uri-list" and
// "x-special/gnome-copied-files", the text (when not empty) as UTF-8.
QMimeData* ClipboardData(const std::vector<std::string>& files, const std::string& text);

}  // namespace ondo
