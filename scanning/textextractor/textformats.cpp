#include "scanning/textextractor/textformats.h"

#include <iconv.h>
#include <uchardet/uchardet.h>
#include <unistd.h>

#include <QXmlStreamReader>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

#include "core/text/htmlscanner.h"
#include "scanning/extraction/textprotocol.h"
#include "scanning/textextractor/viewerformats.h"
#include "scanning/textextractor/xmlfeed.h"

namespace ondo::extractor {
namespace {

void AppendCodePoint(std::string& out, std::uint32_t cp) {
  if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = 0xFFFD;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Windows-1252 bytes 0x80..0x9F; the rest of the upper half is Latin-1.
constexpr std::uint16_t kCp1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

void AppendCp1252(std::string& out, unsigned char c) {
  if (c < 0x80) out.push_back(static_cast<char>(c));
  else if (c < 0xA0) AppendCodePoint(out, kCp1252High[c - 0x80]);
  else AppendCodePoint(out, c);
}

// The length of the valid UTF-8 sequence (no zero byte) at the front of
// `bytes`, or 0 when there is none.
std::size_t Utf8SequenceLength(std::string_view bytes) {
  const auto c = static_cast<unsigned char>(bytes[0]);
  const std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  if (len == 0 || c == 0 || len > bytes.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    if ((static_cast<unsigned char>(bytes[k]) & 0xC0) != 0x80) return 0;
  }
  return len;
}

bool IsCleanUtf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    // Runs of ASCII, the common case, eight bytes at a time.
    while (i + 8 <= bytes.size()) {
      std::uint64_t word;
      std::memcpy(&word, bytes.data() + i, sizeof word);
      if ((word & 0x8080808080808080ull) != 0 || ((word - 0x0101010101010101ull) & ~word & 0x8080808080808080ull)) break;
      i += 8;
    }
    if (i >= bytes.size()) break;
    const std::size_t len = Utf8SequenceLength(bytes.substr(i));
    if (len == 0) return false;
    i += len;
  }
  return true;
}

// Valid UTF-8 kept, every other byte read as Windows-1252, at most
// kMaxTextBytes of it (whole characters).
std::string RepairUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(std::min(bytes.size(), kMaxTextBytes));
  std::size_t i = 0;
  while (i < bytes.size() && out.size() < kMaxTextBytes) {
    const std::size_t len = Utf8SequenceLength(bytes.substr(i));
    if (len > 0) {
      if (out.size() + len > kMaxTextBytes) break;
      out.append(bytes.substr(i, len));
      i += len;
      continue;
    }
    const auto c = static_cast<unsigned char>(bytes[i++]);
    if (c == 0) continue;
    const std::size_t before = out.size();
    AppendCp1252(out, c);
    if (out.size() > kMaxTextBytes) {
      out.resize(before);
      break;
    }
  }
  return out;
}

// The bytes converted from `charset` a block at a time, until the input ends
// or the text reaches kMaxTextBytes (the caller cuts what is over).
std::string Convert(std::string_view bytes, const std::string& charset, bool* ok) {
  *ok = false;
  iconv_t cd = iconv_open("UTF-8", charset.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  std::string out;
  char block[65536];
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  while (inLeft > 0 && out.size() < kMaxTextBytes) {
    char* dst = block;
    std::size_t outLeft = sizeof block;
    const std::size_t r = iconv(cd, &in, &inLeft, &dst, &outLeft);
    const int error = errno;
    out.append(block, static_cast<std::size_t>(dst - block));
    if (r != static_cast<std::size_t>(-1) || error == E2BIG) continue;
    if (error != EILSEQ && error != EINVAL) break;
    // An invalid sequence: skip one byte.
    ++in;
    --inLeft;
  }
  iconv_close(cd);
  *ok = true;
  return out;
}

// The binary Word, Excel and PowerPoint files are compound documents.
constexpr std::string_view kOleSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

// An RTF document starts with its group and control word (after a byte
// order mark or blanks, which some writers leave).
bool IsRtf(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  const std::size_t start = bytes.find_first_not_of(" \t\r\n");
  return start != std::string_view::npos && bytes.substr(start).starts_with("{\\rtf");
}

bool LooksLikeText(std::string_view bytes) {
  const std::string_view head = bytes.substr(0, 8192);
  if (head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF")) return true;
  return head.find('\0') == std::string_view::npos;
}

std::string DecodeNamedEntities(std::string_view text) {
  static const std::pair<std::string_view, std::string_view> kNames[] = {
      {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&nbsp;", " "}};
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '&') {
      bool replaced = false;
      for (const auto& [name, value] : kNames) {
        if (text.substr(i, name.size()) == name) {
          out += value;
          i += name.size();
          replaced = true;
          break;
        }
      }
      if (replaced) continue;
    }
    out.push_back(text[i++]);
  }
  return DecodeNumericEntities(out);
}

bool IsBlockTag(std::string_view name) {
  static constexpr std::string_view kBlocks[] = {"p", "br", "div", "li", "tr", "td", "th", "h1", "h2", "h3",
                                                 "h4", "h5", "h6", "title", "table", "ul", "ol", "pre", "hr"};
  std::string lower(name);
  if (!lower.empty() && lower[0] == '/') lower.erase(0, 1);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return std::find(std::begin(kBlocks), std::end(kBlocks), lower) != std::end(kBlocks);
}

std::string LowerName(const char* start, std::size_t length) {
  std::string name(start, length);
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  return name;
}


constexpr std::string_view kTextKinds[] = {"txt", "text", "asc", "csv", "log", "ini", "md",
                                           "c",   "cpp", "h",   "hpp", "cs",  "java", "py", "js",
                                           "css", "sh",  "pl",  "rb",  "go",  "rs",  "sql", "json"};
constexpr std::string_view kHtmlKinds[] = {"htm", "html", "xhtml", "shtml", "wml", "php", "asp", "aspx", "jsp"};
constexpr std::string_view kOfficeXmlKinds[] = {"docx", "docm", "dotx", "dotm", "xlsx", "xlsm", "xltx",
                                                "xltm", "pptx", "pptm", "ppsx", "potx", "odt",  "ott",
                                                "ods",  "ots",  "odp",  "otp",  "sxw",  "sxc",  "sxi",
                                                "sxd",  "stw"};
constexpr std::string_view kOtherKinds[] = {"rtf", "xml", "doc", "xls", "ppt", "pps", "pdf", "mp3", "jpg", "jpeg"};

template <std::size_t N>
bool IsOneOf(const std::string& ext, const std::string_view (&kinds)[N]) {
  return std::find(std::begin(kinds), std::end(kinds), ext) != std::end(kinds);
}

bool IsKnownKind(const std::string& ext) {
  return IsOneOf(ext, kTextKinds) || IsOneOf(ext, kHtmlKinds) || IsOneOf(ext, kOfficeXmlKinds) ||
         IsOneOf(ext, kOtherKinds);
}

// The kind of a document whose name does not tell, by its first bytes; empty
// when it is none that is read.
std::string SniffKind(const std::string& bytes) {
  const std::string_view head(bytes.data(), std::min<std::size_t>(bytes.size(), 512));
  if (head.starts_with("%PDF")) return "pdf";
  if (head.starts_with("{\\rtf")) return "rtf";
  if (head.starts_with("\xD0\xCF\x11\xE0")) return "doc";
  if (head.starts_with("\xFF\xD8\xFF")) return "jpg";
  if (head.find("<html") != std::string_view::npos || head.find("<HTML") != std::string_view::npos) return "html";
  if (LooksLikeText(bytes)) return "txt";
  return {};
}

// The text of a document of a known kind.
Extracted ReadDocument(const std::string& ext, const std::string& bytes) {
  if (IsOneOf(ext, kTextKinds)) return {TextToUtf8(bytes), 0};
  if (IsOneOf(ext, kHtmlKinds)) return {HtmlToText(bytes), 0};
  if (IsOneOf(ext, kOfficeXmlKinds)) return OfficeXmlText(ext, bytes);
  // A reader that finds no document of its format gives the bad-file error,
  // never the bytes read as text.
  if (ext == "rtf" || (ext == "doc" && IsRtf(bytes))) {
    if (!IsRtf(bytes)) return {{}, kExtractBadFile};
    return {RtfToText(bytes), 0};
  }
  if (ext == "xml") return {XmlToText(bytes, {}, nullptr), 0};
  if (ext == "doc" || ext == "xls" || ext == "ppt" || ext == "pps") {
    // The compound file must hold the program's own stream: other programs'
    // compound files (Works, Visio, Outlook) are read by what they are.
    const std::vector<std::string> streams = ext == "doc"   ? std::vector<std::string>{"WordDocument"}
                                             : ext == "xls" ? std::vector<std::string>{"Workbook", "Book"}
                                                            : std::vector<std::string>{"PowerPoint Document"};
    if (!std::string_view(bytes).starts_with(kOleSignature) || !CompoundFileHas(bytes, streams)) {
      return {{}, kExtractBadFile};
    }
    return LegacyOfficeText(ext, bytes);
  }
  if (ext == "pdf") return PdfText(bytes);
  if (ext == "mp3") return MediaTagText(ext, bytes);
  if (ext == "jpg" || ext == "jpeg") return ExifText(bytes);
  return {{}, kExtractUnsupportedFormat};
}

// Text over kMaxTextBytes is cut at a character's start.
void CutText(std::string& text) {
  if (text.size() <= kMaxTextBytes) return;
  std::size_t end = kMaxTextBytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
}

}  // namespace

std::string LowerExtension(std::string_view name) {
  const std::size_t slash = name.find_last_of('/');
  const std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
  const std::size_t dot = base.find_last_of('.');
  if (dot == std::string_view::npos) return {};
  std::string ext(base.substr(dot + 1));
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext;
}

bool IsContainerName(std::string_view name) {
  static constexpr std::string_view kContainers[] = {"zip", "jar", "pk4", "tar", "taz", "tgz", "gz",  "z",
                                                     "lzh", "lza", "bz2", "xz",  "rar", "cab", "cpio", "7z",
                                                     "iso"};
  const std::string ext = LowerExtension(name);
  return std::find(std::begin(kContainers), std::end(kContainers), ext) != std::end(kContainers);
}

std::string Utf16LeToUtf8(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    std::uint32_t cp = ReadLe16(bytes, i);
    if (cp >= 0xD800 && cp < 0xDC00 && i + 3 < bytes.size()) {
      const std::uint32_t low = ReadLe16(bytes, i + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    if (cp == 0) break;
    AppendCodePoint(out, cp);
  }
  return out;
}

std::uint16_t ReadLe16(std::string_view b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
}

std::uint32_t ReadLe32(std::string_view b, std::size_t at) {
  return ReadLe16(b, at) | (static_cast<std::uint32_t>(ReadLe16(b, at + 2)) << 16);
}

std::vector<std::string_view> SplitLines(std::string_view text, std::size_t limit) {
  std::vector<std::string_view> lines;
  while (!text.empty() && lines.size() < limit) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

bool AppendText(std::string& out, std::string_view text) {
  if (out.size() >= kMaxTextBytes) return false;
  out.append(text.substr(0, kMaxTextBytes - out.size()));
  return out.size() < kMaxTextBytes;
}

bool WithTempFile(const std::string& bytes, const std::string& extension,
                  const std::function<void(const std::string& path)>& fn) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/ondo-extract-XXXXXX";
  const std::string suffix = extension.empty() ? std::string() : "." + extension;
  pattern += suffix;
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = mkstemps(name.data(), static_cast<int>(suffix.size()));
  if (fd < 0) return false;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  close(fd);
  const std::string path(name.data());
  if (done == bytes.size()) fn(path);
  unlink(path.c_str());
  return done == bytes.size();
}

std::string TextToUtf8(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  if (bytes.empty()) return {};
  // What lies beyond the input of kMaxTextBytes of text in any charset is
  // not looked at; a cut sequence at the end is left out.
  if (bytes.size() > kMaxPlainInputBytes) {
    std::size_t end = kMaxPlainInputBytes;
    for (std::size_t back = 0; back < 4 && end > 0; ++back) {
      if (static_cast<unsigned char>(bytes[end - 1]) < 0x80) break;
      --end;
    }
    bytes = bytes.substr(0, end);
  }
  if (!bytes.starts_with("\xFF\xFE") && !bytes.starts_with("\xFE\xFF") && IsCleanUtf8(bytes)) {
    return RepairUtf8(bytes);  // valid already: only the length is cut
  }
  std::unique_ptr<std::remove_pointer_t<uchardet_t>, void (*)(uchardet_t)> detector(uchardet_new(),
                                                                                    uchardet_delete);
  uchardet_handle_data(detector.get(), bytes.data(), std::min<std::size_t>(bytes.size(), 1 << 20));
  uchardet_data_end(detector.get());
  std::string charset = uchardet_get_charset(detector.get());
  if (charset.empty() || charset == "ASCII") charset = "WINDOWS-1252";
  bool ok = false;
  std::string text = Convert(bytes, charset, &ok);
  if (!ok) return RepairUtf8(bytes);
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  return RepairUtf8(text);
}

std::string HtmlToText(std::string_view bytes) {
  const std::string page = TextToUtf8(bytes);
  // The tokenizer starts at the first tag; text before it is kept here.
  const std::size_t firstTag = page.find('<');
  std::string out = DecodeNamedEntities(std::string_view(page).substr(0, firstTag));
  THtmlScanner scanner(page);
  const char* start = nullptr;
  std::size_t length = 0, offset = 0;
  bool isTag = false;
  bool skipping = false;  // inside a script or style element
  while (scanner.Next(start, length, isTag, offset)) {
    if (isTag) {
      THtmlTag tag;
      const char* nameStart = nullptr;
      std::size_t nameLength = 0;
      if (!tag.Parse(scanner.TextFrom(offset)) || !tag.GetName(nameStart, nameLength)) continue;
      const std::string name = LowerName(nameStart, nameLength);
      if (name == "script" || name == "style") skipping = true;
      else if (name == "/script" || name == "/style") skipping = false;
      if (IsBlockTag(name)) out.push_back('\n');
      else out.push_back(' ');
      continue;
    }
    if (!skipping && !AppendText(out, DecodeNamedEntities(std::string_view(start, length)))) break;
  }
  return out;
}

std::string RtfToText(std::string_view rtf) {
  struct Group {
    bool skip = false;
    int unicodeSkip = 1;
  };
  static constexpr std::string_view kSkipped[] = {
      "fonttbl", "colortbl", "stylesheet", "info", "pict", "object", "generator", "listtable",
      "listoverridetable", "rsidtbl", "themedata", "colorschememapping", "latentstyles", "datastore",
      "xmlnstbl", "filetbl", "revtbl", "fldinst", "bkmkstart", "bkmkend", "xe", "tc", "private"};
  std::vector<Group> stack(1);
  std::string out;
  int pendingSkip = 0;  // fallback characters still to skip after \u
  std::size_t i = 0;
  while (i < rtf.size() && out.size() < kMaxTextBytes) {
    const char c = rtf[i];
    Group& g = stack.back();
    if (c == '{') {
      if (stack.size() < 256) stack.push_back(g);
      ++i;
      continue;
    }
    if (c == '}') {
      if (stack.size() > 1) stack.pop_back();
      ++i;
      continue;
    }
    if (c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    if (c != '\\') {
      if (pendingSkip > 0) --pendingSkip;
      else if (!g.skip) AppendCp1252(out, static_cast<unsigned char>(c));
      ++i;
      continue;
    }
    // A control word or symbol.
    ++i;
    if (i >= rtf.size()) break;
    const char s = rtf[i];
    if (!std::isalpha(static_cast<unsigned char>(s))) {
      ++i;
      if (s == '\'' && i + 2 <= rtf.size()) {
        const auto byte = static_cast<unsigned char>(std::strtoul(std::string(rtf.substr(i, 2)).c_str(), nullptr, 16));
        i += 2;
        if (pendingSkip > 0) --pendingSkip;
        else if (!g.skip) AppendCp1252(out, byte);
      } else if (s == '*') {
        g.skip = true;
      } else if (!g.skip) {
        if (s == '\\' || s == '{' || s == '}') out.push_back(s);
        else if (s == '~') out.push_back(' ');
        else if (s == '_') out.push_back('-');
        else if (s == '\n' || s == '\r') out.push_back('\n');
      }
      continue;
    }
    const std::size_t wordStart = i;
    while (i < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[i]))) ++i;
    const std::string_view word = rtf.substr(wordStart, i - wordStart);
    bool hasParam = false;
    long param = 0;
    const std::size_t paramStart = i;
    if (i < rtf.size() && (rtf[i] == '-' || std::isdigit(static_cast<unsigned char>(rtf[i])))) {
      ++i;
      while (i < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[i])) && i - paramStart < 10) ++i;
      param = std::strtol(std::string(rtf.substr(paramStart, i - paramStart)).c_str(), nullptr, 10);
      hasParam = true;
    }
    if (i < rtf.size() && rtf[i] == ' ') ++i;
    if (std::find(std::begin(kSkipped), std::end(kSkipped), word) != std::end(kSkipped)) {
      g.skip = true;
    } else if (word == "uc" && hasParam) {
      g.unicodeSkip = static_cast<int>(std::clamp<long>(param, 0, 4));
    } else if (word == "u" && hasParam) {
      if (!g.skip) AppendCodePoint(out, static_cast<std::uint32_t>(param < 0 ? param + 65536 : param));
      pendingSkip = g.unicodeSkip;
    } else if (!g.skip) {
      if (word == "par" || word == "line" || word == "sect" || word == "page" || word == "row") out.push_back('\n');
      else if (word == "tab" || word == "cell") out.push_back('\t');
      else if (word == "emdash") out += "\xE2\x80\x94";
      else if (word == "endash") out += "\xE2\x80\x93";
      else if (word == "lquote") out += "\xE2\x80\x98";
      else if (word == "rquote") out += "\xE2\x80\x99";
      else if (word == "ldblquote") out += "\xE2\x80\x9C";
      else if (word == "rdblquote") out += "\xE2\x80\x9D";
    }
  }
  return RepairUtf8(out);
}

std::string XmlToText(std::string_view bytes, const std::vector<std::string_view>& blocks, bool* wellFormed) {
  TFedXmlReader fed(bytes);
  QXmlStreamReader& reader = fed.Reader();
  std::string out;
  while (!fed.AtEnd() && out.size() < kMaxTextBytes) {
    const auto token = fed.Next();
    if (token == QXmlStreamReader::Characters) {
      AppendText(out, reader.text().toString().toStdString());
    } else if (token == QXmlStreamReader::StartElement) {
      const QStringView name = reader.name();
      if (name == u"tab") out.push_back('\t');
      else if (name == u"s" || name == u"br" || name == u"line-break") out.push_back(' ');
    } else if (token == QXmlStreamReader::EndElement) {
      const std::string name = reader.name().toString().toStdString();
      if (std::find(blocks.begin(), blocks.end(), name) != blocks.end()) out.push_back('\n');
    }
  }
  if (wellFormed) *wellFormed = !reader.hasError();
  return out;
}

Extracted ExtractDocument(const std::string& name, const std::string& bytes, bool plain) {
  const std::string ext = plain ? "txt" : LowerExtension(name);
  Extracted extracted;
  if (IsKnownKind(ext)) {
    extracted = ReadDocument(ext, bytes);
    // A document of another format under a known extension (a renamed
    // one) is read by what its content is.
    if (extracted.error == kExtractBadFile && !plain) {
      std::optional<Extracted> other = ViewerFormatText({}, bytes);
      if (other && other->error == 0) extracted = std::move(*other);
    }
  } else if (std::optional<Extracted> viewer = ViewerFormatText(ext, bytes)) {
    extracted = std::move(*viewer);
  } else {
    extracted = ReadDocument(SniffKind(bytes), bytes);
  }
  CutText(extracted.text);
  return extracted;
}

std::size_t ReadLimit(const std::string& name, bool plain) {
  return plain || IsOneOf(LowerExtension(name), kTextKinds) ? kMaxPlainInputBytes : kMaxDocumentBytes;
}

}  // namespace ondo::extractor
