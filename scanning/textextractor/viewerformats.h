#pragma once
// The readers of the viewer formats: documents of the word processors,
// spreadsheets and drawing programs of the file-types list, mail files,
// databases, PostScript, metafiles and drawings, and the metadata of
// pictures. Each takes the document's bytes and gives its text or an error
// code of the protocol, within the limits of textformats.h.
#include <optional>
#include <string>
#include <vector>

#include "scanning/textextractor/textformats.h"

namespace ondo::extractor {

// The text of a document of a viewer format, found by its content first and
// its extension (lower case, no dot) second; nothing when the bytes are of
// no viewer format that is read here.
std::optional<Extracted> ViewerFormatText(const std::string& extension, const std::string& bytes);
// Whether the extension names a viewer format read here.
bool IsViewerExtension(const std::string& extension);

// The Document Liberation libraries (librevenge): nothing when none of them
// knows the bytes; the library the extension names is asked first.
std::optional<Extracted> RevengeText(const std::string& extension, const std::string& bytes);
bool IsRevengeExtension(const std::string& extension);

// A MIME message or MHTML page: headers, the text body (else the HTML one),
// the attachments' names and the text of those whose format is read.
Extracted MailText(const std::string& bytes);
// An Outlook message (a compound file): subject, sender, recipients, body,
// attachments as for MIME.
Extracted OutlookMessageText(const std::string& bytes);
bool IsOutlookMessage(const std::string& bytes);
// Whether the bytes are a compound file holding one of these top-level
// streams or storages.
bool CompoundFileHas(const std::string& bytes, const std::vector<std::string>& streams);
// An Outlook folders file: each folder's name, then its messages' subjects,
// senders and bodies, in folder order (up to the text limit).
Extracted PersonalFoldersText(const std::string& bytes);
// The same, read from the file where it lies: such files are often far
// larger than a document read into memory may be.
Extracted PersonalFoldersFile(const std::string& path);
// Whether the file at `path` is an Outlook folders file (by its signature).
bool IsPersonalFoldersFile(const std::string& path);

// Comments, XMP, IPTC and EXIF text of a picture.
Extracted PictureMetadataText(const std::string& bytes);
bool IsMetadataPicture(const std::string& bytes);

// Access databases: each table's name, its column names and its rows.
Extracted AccessText(const std::string& bytes);
// dBase tables: field names and the records' character, number, date and
// logical values.
Extracted DbaseText(const std::string& bytes);
bool IsDbase(const std::string& bytes);
// Navy DIF tables: the string and number values.
Extracted DifText(const std::string& bytes);

// PostScript through Ghostscript's text device, a child process.
Extracted PostScriptText(const std::string& bytes);
// Windows metafiles (WMF and EMF): their text records.
Extracted MetafileText(const std::string& bytes);
bool IsMetafile(const std::string& bytes);
// AutoCAD DXF: the text of its TEXT, MTEXT and attribute entities.
Extracted DxfText(const std::string& bytes);
// FrameMaker MIF: the strings of its paragraphs.
Extracted MifText(const std::string& bytes);
// vCard and vCalendar: the properties' values.
Extracted CardText(const std::string& bytes);

// How deep documents inside documents (attachments of attachments, archives
// inside archives) are followed below the outer one.
inline constexpr int kMaxNesting = 3;
// One level down, while it lives: a reader that reads the documents inside
// its own (through ExtractDocument) reads them only when Allowed().
class NestedDocument {
 public:
  NestedDocument();
  ~NestedDocument();
  NestedDocument(const NestedDocument&) = delete;
  NestedDocument& operator=(const NestedDocument&) = delete;
  bool Allowed() const { return allowed_; }

 private:
  bool allowed_;
};

}  // namespace ondo::extractor
