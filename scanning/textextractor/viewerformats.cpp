// Which reader takes a document of a viewer format: the content decides
// where it can (signatures, then the Document Liberation libraries' own
// detection), the extension where it cannot (formats without a signature).
#include "scanning/textextractor/viewerformats.h"

#include <algorithm>
#include <fstream>
#include <new>
#include <stdexcept>

#include "scanning/extraction/textprotocol.h"

namespace ondo::extractor {
namespace {

thread_local int g_depth = 0;

template <std::size_t N>
bool IsOneOf(const std::string& ext, const std::string_view (&kinds)[N]) {
  return std::find(std::begin(kinds), std::end(kinds), ext) != std::end(kinds);
}

constexpr std::string_view kMailKinds[] = {"eml", "mime", "mht", "mhtml", "nws"};
constexpr std::string_view kPictureKinds[] = {"png", "tif", "tiff", "psd", "pdd", "gif", "webp"};
constexpr std::string_view kPostScriptKinds[] = {"ps", "ai", "eps"};
// Bitmaps of the list that hold no text: indexed by name, with no error.
constexpr std::string_view kTextlessKinds[] = {"bmp", "cur", "pcx", "dcx", "tga", "ras", "xbm", "xpm", "xwd", "ppm",
                                               "pgm", "pbm", "wbmp", "mac", "fax", "pcd", "fpx", "img", "psp"};
constexpr std::string_view kOtherKinds[] = {"msg", "pst", "ost", "mdb", "dbf", "dif", "wmf", "emf", "dxf",
                                            "mif", "vcf", "vcs", "ics"};

constexpr std::string_view kOle("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

bool IsPostScript(std::string_view head) {
  return head.starts_with("%!") || head.starts_with("\xC5\xD0\xD3\xC6");
}

bool IsAccess(std::string_view head) {
  return head.size() >= 19 && (head.substr(4, 15) == "Standard Jet DB" || head.substr(4, 15) == "Standard ACE DB");
}

// A DXF file's first group is "0 SECTION", after any "999" comments.
bool IsDxf(std::string_view head) {
  for (int groups = 0; groups < 8; ++groups) {
    const std::size_t codeEnd = head.find('\n');
    if (codeEnd == std::string_view::npos) return false;
    std::string_view code = head.substr(0, codeEnd);
    head.remove_prefix(codeEnd + 1);
    const std::size_t valueEnd = head.find('\n');
    std::string_view value = head.substr(0, valueEnd);
    head.remove_prefix(valueEnd == std::string_view::npos ? head.size() : valueEnd + 1);
    while (!code.empty() && (code.front() == ' ' || code.front() == '\r')) code.remove_prefix(1);
    while (!code.empty() && code.back() == '\r') code.remove_suffix(1);
    while (!value.empty() && value.back() == '\r') value.remove_suffix(1);
    if (code == "999") continue;
    return code == "0" && value == "SECTION";
  }
  return false;
}

bool IsCard(std::string_view head) {
  if (head.starts_with("\xEF\xBB\xBF")) head.remove_prefix(3);
  const std::size_t start = head.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos) return false;
  head.remove_prefix(start);
  return head.starts_with("BEGIN:VCARD") || head.starts_with("BEGIN:VCALENDAR");
}

// A mail message starts with header lines; at least one of those that
// every writer puts at the top.
bool IsMail(std::string_view head) {
  static constexpr std::string_view kHeaders[] = {"From:", "Return-Path:", "Received:", "MIME-Version:",
                                                  "Message-ID:", "Date:", "Subject:", "To:", "X-"};
  const std::size_t colon = head.find(':');
  const std::size_t end = head.find('\n');
  if (colon == std::string_view::npos || end == std::string_view::npos || colon > end) return false;
  if (head.substr(0, colon).find(' ') != std::string_view::npos) return false;
  return std::any_of(std::begin(kHeaders), std::end(kHeaders), [&](std::string_view h) {
    return head.size() >= h.size() && std::equal(h.begin(), h.end(), head.begin(), [](char a, char b) {
             return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
  });
}

// The reader a signature names; nothing when none does.
std::optional<Extracted> BySignature(const std::string& ext, const std::string& bytes) {
  const std::string_view head(bytes.data(), std::min<std::size_t>(bytes.size(), 4096));
  if (head.starts_with("!BDN")) return PersonalFoldersText(bytes);
  // Illustrator files since version 9 are PDF documents.
  if (head.starts_with("%PDF")) return PdfText(bytes);
  if (IsAccess(head)) return AccessText(bytes);
  if (head.starts_with(kOle) && IsOutlookMessage(bytes)) return OutlookMessageText(bytes);
  if (IsPostScript(head)) return PostScriptText(bytes);
  if (IsMetadataPicture(bytes)) return PictureMetadataText(bytes);
  if (IsMetafile(bytes)) return MetafileText(bytes);
  if (head.starts_with("<MIFFile")) return MifText(bytes);
  // ImageMagick's MIFF pictures share FrameMaker's extension; they hold no
  // text.
  if (head.starts_with("id=ImageMagick")) return Extracted{{}, 0};
  if (IsCard(head)) return CardText(bytes);
  if (IsDxf(head)) return DxfText(bytes);
  if (head.starts_with("TABLE\r\n0,1") || head.starts_with("TABLE\n0,1")) return DifText(bytes);
  if (IsOneOf(ext, kMailKinds) || ext.empty()) {
    if (IsMail(head)) return MailText(bytes);
  }
  return std::nullopt;
}

}  // namespace

bool IsPersonalFoldersFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char signature[4] = {};
  return in.read(signature, sizeof signature) && std::string_view(signature, 4) == "!BDN";
}

NestedDocument::NestedDocument() : allowed_(g_depth < kMaxNesting) { ++g_depth; }
NestedDocument::~NestedDocument() { --g_depth; }

bool IsViewerExtension(const std::string& ext) {
  return IsOneOf(ext, kMailKinds) || IsOneOf(ext, kPictureKinds) || IsOneOf(ext, kPostScriptKinds) ||
         IsOneOf(ext, kTextlessKinds) || IsOneOf(ext, kOtherKinds) || IsRevengeExtension(ext);
}

namespace {

std::optional<Extracted> ReadViewerFormat(const std::string& ext, const std::string& bytes) {
  if (std::optional<Extracted> signed_ = BySignature(ext, bytes)) return signed_;
  // Other text is no document of these formats.
  const std::string_view front(bytes.data(), std::min<std::size_t>(bytes.size(), 8192));
  if (!IsViewerExtension(ext) && front.find('\0') == std::string_view::npos) return std::nullopt;
  // dBase tables have no signature, only a header that must add up.
  if ((ext == "dbf" || !IsViewerExtension(ext)) && IsDbase(bytes)) return DbaseText(bytes);
  if (std::optional<Extracted> revenge = RevengeText(ext, bytes)) return revenge;
  if (IsOneOf(ext, kTextlessKinds)) return Extracted{{}, 0};
  if (IsOneOf(ext, kMailKinds)) return MailText(bytes);
  if (IsViewerExtension(ext)) return Extracted{{}, kExtractBadFile};
  return std::nullopt;
}

}  // namespace

std::optional<Extracted> ViewerFormatText(const std::string& ext, const std::string& bytes) {
  // The libraries report some damage by exceptions, and a document's text
  // that does not fit in memory is that document's failure only.
  try {
    return ReadViewerFormat(ext, bytes);
  } catch (const std::bad_alloc&) {
    return Extracted{{}, kExtractOutOfMemory};
  } catch (const std::exception&) {
    return Extracted{{}, kExtractBadFile};
  }
}

}  // namespace ondo::extractor
