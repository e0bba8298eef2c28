#pragma once
// The document readers of the text-extraction process: each turns the bytes
// of one document into UTF-8 text, or gives an error code of the protocol.
// Readers work on bytes in memory (members of containers have no file of
// their own); the few that need a file (the legacy Office converters, the
// media tag reader) are given a private temporary copy.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QProcess;

namespace ondo::extractor {

// Text beyond this is not read (the index keeps far less of a document).
inline constexpr std::size_t kMaxTextBytes = 4u << 20;
// Members or documents above this are not read into memory.
inline constexpr std::size_t kMaxDocumentBytes = 256u << 20;
// Of a plain text document no more is read than could make kMaxTextBytes of
// text in any charset.
inline constexpr std::size_t kMaxPlainInputBytes = 4 * kMaxTextBytes;

struct Extracted {
  std::string text;
  std::uint32_t error = 0;  // 0: text is the document's text
};

// The lower-case extension of a name, without the dot ("" for none).
std::string LowerExtension(std::string_view name);

// Whether the name is a container whose members are reported one by one.
bool IsContainerName(std::string_view name);

// The text of a document by its name's extension (sniffing the bytes when the
// extension is unknown); `plain` reads any document as plain text. At most
// kMaxTextBytes of text, whatever the format.
Extracted ExtractDocument(const std::string& name, const std::string& bytes, bool plain);
// How many bytes of a document are read: all (up to kMaxDocumentBytes) but
// for plain text, of which the front part is enough.
std::size_t ReadLimit(const std::string& name, bool plain);

// Plain text in any charset (detected) as UTF-8, invalid sequences replaced;
// at most kMaxTextBytes of it, converted a block at a time.
std::string TextToUtf8(std::string_view bytes);
// The visible text of an HTML page (tags, scripts and styles left out).
std::string HtmlToText(std::string_view bytes);
// The text of an RTF document.
std::string RtfToText(std::string_view bytes);
// The character data of an XML document; `blocks` are local element names
// after which a line break separates the text.
std::string XmlToText(std::string_view bytes, const std::vector<std::string_view>& blocks, bool* wellFormed);

// Office Open XML and OpenDocument files (ZIP packages).
Extracted OfficeXmlText(const std::string& extension, const std::string& bytes);
// Word, Excel and PowerPoint binary files through their Debian converters.
Extracted LegacyOfficeText(const std::string& extension, const std::string& bytes);
Extracted PdfText(const std::string& bytes);
Extracted MediaTagText(const std::string& extension, const std::string& bytes);
Extracted ExifText(const std::string& bytes);

// Runs a converter program that writes a document's text to its standard
// output, and gives that output (at most kMaxTextBytes of it, as it is), or
// kExtractFilterTimeout when it runs past `limitMs` (it is killed),
// kExtractBadFile when it fails, kExtractUnsupportedFormat when it does not
// start. `prepare` sets the process up before it starts.
Extracted RunConverter(const std::string& program, const std::vector<std::string>& arguments, int limitMs,
                       const std::function<void(QProcess&)>& prepare = {});

// UTF-16LE text (up to a zero character) as UTF-8.
std::string Utf16LeToUtf8(std::string_view bytes);

// Little-endian numbers at `at` (the caller checks the length).
std::uint16_t ReadLe16(std::string_view bytes, std::size_t at);
std::uint32_t ReadLe32(std::string_view bytes, std::size_t at);

// At most `limit` lines, each without its LF or CR LF.
std::vector<std::string_view> SplitLines(std::string_view text, std::size_t limit);

// Appends at most what keeps `out` within kMaxTextBytes; false once full.
bool AppendText(std::string& out, std::string_view text);

// Runs `fn` with the path of a private temporary file holding `bytes`
// (named with the extension); removed afterwards. False when it could not be
// written.
bool WithTempFile(const std::string& bytes, const std::string& extension,
                  const std::function<void(const std::string& path)>& fn);

}  // namespace ondo::extractor
