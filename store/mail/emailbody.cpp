#include "store/mail/emailbody.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <cstdint>
#include <span>

#include "core/text/htmlscanner.h"
#include "core/text/strings.h"
#include "core/text/utf8.h"

namespace ondo {

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = Lower(c);
  return lower;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (Lower(text[i]) != prefix[i]) return false;
  return true;
}

// Lone CR, lone LF and LF CR become CR LF; with `nulToSpace`, NUL bytes
// become spaces. The runs between them are copied whole.
std::string NormaliseLineBreaks(std::string_view text, bool nulToSpace) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Eight bytes at a time while none of them is below 14 (CR, LF and NUL
    // are; so is a tab, which only sends its word through the byte test).
    while (i + 8 <= text.size()) {
      uint64_t word;
      std::memcpy(&word, text.data() + i, 8);
      constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
      if (((word - kOnes * 14) & ~word & kHighs) != 0) break;
      i += 8;
    }
    if (i >= text.size()) break;
    const char c = text[i];
    if (c != '\r' && c != '\n' && (c != '\0' || !nulToSpace)) continue;
    out.append(text.data() + run, i - run);
    if (c == '\0') {
      out += ' ';
    } else {
      out += "\r\n";
      if (i + 1 < text.size() && text[i + 1] == (c == '\r' ? '\n' : '\r')) ++i;
    }
    run = i + 1;
  }
  out.append(text.data() + run, text.size() - run);
  return out;
}

// ---- plain text -----------------------------------------------------------

constexpr std::array<std::string_view, 10> kUrlSchemes = {"file://",  "ftp://",  "gopher://", "http://",
                                                          "https://", "mailto:", "news://",   "nntp://",
                                                          "telnet://", "wais://"};

bool IsLinkChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::strchr("%&+-./:=?@_", c) != nullptr;
}

// The length of the URL that begins at `pos`; 0 when none does.
std::size_t UrlLengthAt(std::string_view text, std::size_t pos, bool& www) {
  const std::string_view rest = text.substr(pos);
  www = false;
  bool found = false;
  for (std::string_view scheme : kUrlSchemes)
    if (StartsWithNoCase(rest, scheme)) found = true;
  if (!found && StartsWithNoCase(rest, "www.") && rest.size() > 4 && rest[4] != ' ' && rest[4] != '\t') {
    found = true;
    www = true;
  }
  if (!found) return 0;
  std::size_t n = 0;
  while (n < rest.size() && IsLinkChar(rest[n])) ++n;
  return n;
}

void AppendEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
}

std::string PlainTextToHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8 + 64);
  out += "<html><body><code>";
  bool wordStart = true;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (wordStart) {
      bool www = false;
      if (const std::size_t n = UrlLengthAt(text, i, www)) {
        const std::string_view url = text.substr(i, n);
        out += "<A href=\"";
        if (www) out += "http://";
        AppendEscaped(out, url);
        out += "\">";
        AppendEscaped(out, url);
        out += "</A>";
        i += n;
        wordStart = false;
        continue;
      }
    }
    wordStart = false;
    switch (c) {
      case '\r': out += "<br>\r"; break;
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '\t':
      case '\n':
      case ' ':
      case '(':
      case '[':
        out += c;
        wordStart = true;
        break;
      default: out += c;
    }
    ++i;
  }
  out += "</code></body></html>";
  return out;
}

// ---- HTML -----------------------------------------------------------------

// A set of short ASCII names looked up by a lower-cased name in a probe or
// two: FNV-1a hashes into an open table (Slots a power of two, well over
// twice the names), made once. Names longer than kMaxName are in no set.
constexpr std::size_t kMaxName = 16;

constexpr uint32_t NameHash(const char* name, std::size_t length) {
  uint32_t hash = 2166136261u;
  for (std::size_t i = 0; i < length; ++i) hash = (hash ^ static_cast<unsigned char>(name[i])) * 16777619u;
  return hash;
}

template <std::size_t Slots>
class TNameSet {
 public:
  // Adds the names of a list (static texts) with the flags; a name already
  // there gets these flags too.
  void Add(std::span<const std::string_view> names, uint8_t flags) {
    for (std::string_view name : names) {
      std::size_t slot = NameHash(name.data(), name.size()) & (Slots - 1);
      while (slots_[slot].flags != 0 && slots_[slot].name != name) slot = (slot + 1) & (Slots - 1);
      slots_[slot].name = name;
      slots_[slot].flags |= flags;
    }
  }
  // The flags of a lower-cased name; 0 when it is not in the set.
  uint8_t Find(const char* name, std::size_t length, uint32_t hash) const {
    for (std::size_t slot = hash & (Slots - 1);; slot = (slot + 1) & (Slots - 1)) {
      const TSlot& entry = slots_[slot];
      if (entry.flags == 0) return 0;
      if (entry.name.size() == length && std::memcmp(entry.name.data(), name, length) == 0) return entry.flags;
    }
  }

 private:
  struct TSlot {
    std::string_view name;
    uint8_t flags = 0;
  };
  std::array<TSlot, Slots> slots_{};
};

constexpr std::array<std::string_view, 66> kKeptElements = {
    "a",     "abbr",   "acronym", "address", "b",     "bdo",   "big",  "blockquote", "body", "br",     "caption",
    "center", "cite",  "code",    "col",     "colgroup", "dd",  "del",  "dfn",        "dir",  "div",    "dl",
    "dt",    "em",     "font",    "h1",      "h2",    "h3",    "h4",   "h5",         "h6",   "head",   "hr",
    "html",  "i",      "img",     "ins",     "kbd",   "label", "li",   "menu",       "nobr", "ol",     "p",
    "pre",   "q",      "s",       "samp",    "small", "span",  "strike", "strong",   "style", "sub",   "sup",
    "table", "tbody",  "td",      "tfoot",   "th",    "thead", "title", "tr",        "tt",   "u",      "ul"};

// Dropped with everything inside them.
constexpr std::array<std::string_view, 12> kDroppedWithContent = {
    "script", "iframe", "object", "embed",    "applet", "svg",
    "math",   "frameset", "frame", "template", "noembed", "xml"};

// Elements whose content is raw text up to their closing tag.
constexpr std::array<std::string_view, 3> kRawTextElements = {"script", "xmp", "plaintext"};

constexpr std::array<std::string_view, 35> kKeptAttributes = {
    "abbr",   "align",  "alt",     "axis",   "bgcolor", "border", "cellpadding", "cellspacing", "char", "charoff",
    "class",  "clear",  "color",   "cols",   "colspan", "dir",    "face",        "headers",     "height", "hspace",
    "lang",   "nowrap", "rows",    "rowspan", "size",   "span",   "start",       "summary",     "title",  "type",
    "valign", "vspace", "width",   "style",  "scope"};
constexpr std::array<std::string_view, 2> kAddressAttributes = {"href", "src"};
constexpr std::array<std::string_view, 1> kStyleAttributes = {"style"};

enum : uint8_t { kKept = 1, kDropped = 2, kRawText = 4, kAddress = 8, kStyle = 16 };

template <std::size_t N>
constexpr bool AllFit(const std::array<std::string_view, N>& names) {
  for (std::string_view name : names)
    if (name.empty() || name.size() > kMaxName) return false;
  return true;
}
static_assert(AllFit(kKeptElements) && AllFit(kDroppedWithContent) && AllFit(kKeptAttributes));

const TNameSet<256>& ElementSet() {
  static const TNameSet<256> set = [] {
    TNameSet<256> made;
    made.Add(kKeptElements, kKept);
    made.Add(kDroppedWithContent, kDropped);
    made.Add(kRawTextElements, kRawText);
    return made;
  }();
  return set;
}

const TNameSet<128>& AttributeSet() {
  static const TNameSet<128> set = [] {
    TNameSet<128> made;
    made.Add(kKeptAttributes, kKept);
    made.Add(kAddressAttributes, kAddress);
    made.Add(kStyleAttributes, kStyle);
    return made;
  }();
  return set;
}

// A name lower-cased into a buffer of its own, with its hash; `fits` is
// false for a name longer than any name of the sets (its text is then cut).
struct TLowerName {
  TLowerName(const char* name, std::size_t length) : size(length), fits(length <= kMaxName) {
    const std::size_t n = fits ? length : kMaxName;
    for (std::size_t i = 0; i < n; ++i) text[i] = Lower(name[i]);
    hash = NameHash(text, n);
  }
  std::string_view View() const { return {text, fits ? size : kMaxName}; }
  uint8_t FlagsIn(const auto& set) const { return fits ? set.Find(text, size, hash) : 0; }

  char text[kMaxName];
  std::size_t size;
  bool fits;
  uint32_t hash = 0;
};

constexpr std::array<std::string_view, 6> kSafeSchemes = {"http:", "https:", "mailto:", "ftp:", "cid:", "data:"};
constexpr std::array<std::string_view, 6> kImageDataTypes = {"image/png", "image/gif",  "image/jpeg",
                                                             "image/jpg", "image/webp", "image/bmp"};

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Character references of an attribute value decoded: decimal and
// hexadecimal ones (";" optional) and the named ones a mail body uses to hide
// address text; CR and LF become spaces. Others stay as they are. The value
// itself when there is nothing to decode, else the decoded text in `scratch`.
std::string_view DecodeAttributeValue(std::string_view value, std::string& scratch) {
  if (value.find_first_of("&\r\n") == std::string_view::npos) return value;
  static constexpr std::array<std::pair<std::string_view, char>, 9> kNamed = {
      {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''},
       {"colon", ':'}, {"tab", '\t'}, {"newline", '\n'}, {"nbsp", ' '}}};
  std::string& out = scratch;
  out.clear();
  for (std::size_t i = 0; i < value.size();) {
    if (value[i] != '&') {
      out += value[i++];
      continue;
    }
    std::size_t j = i + 1;
    bool done = false;
    if (j < value.size() && value[j] == '#') {
      ++j;
      const bool hex = j < value.size() && (value[j] == 'x' || value[j] == 'X');
      if (hex) ++j;
      const std::size_t digitsStart = j;
      unsigned long code = 0;
      while (j < value.size() && (hex ? IsHexDigit(value[j]) : (value[j] >= '0' && value[j] <= '9'))) {
        const char d = value[j];
        const unsigned v = d <= '9' ? d - '0' : (Lower(d) - 'a' + 10);
        if (code < 0x110000) code = code * (hex ? 16 : 10) + v;
        ++j;
      }
      if (j > digitsStart) {
        if (j < value.size() && value[j] == ';') ++j;
        if (code != 0 && IsEncodableCodePoint(code)) AppendUtf8(out, static_cast<char32_t>(code));
        done = true;
      }
    } else {
      for (const auto& [name, ch] : kNamed) {
        if (StartsWithNoCase(value.substr(j), name)) {
          j += name.size();
          if (j < value.size() && value[j] == ';') ++j;
          out += ch;
          done = true;
          break;
        }
      }
    }
    if (done) {
      i = j;
    } else {
      out += value[i++];
    }
  }
  for (char& c : out)
    if (c == '\r' || c == '\n') c = ' ';
  return out;
}

// True for an address that can only fetch or link, never run anything. Only
// its start counts (the scheme and a data URL's type), read lower-cased
// without control characters and spaces.
bool IsSafeAddress(std::string_view decoded) {
  constexpr std::size_t kHead = 24;  // longer than "data:" + any image type + one
  char head[kHead];
  std::size_t n = 0;
  for (std::size_t i = 0; i < decoded.size() && n < kHead; ++i)
    if (static_cast<unsigned char>(decoded[i]) > ' ') head[n++] = Lower(decoded[i]);
  const std::string_view compact(head, n);
  for (std::string_view scheme : kSafeSchemes) {
    if (!compact.starts_with(scheme)) continue;
    if (scheme != "data:") return true;
    const std::string_view type = compact.substr(5);
    for (std::string_view image : kImageDataTypes)
      if (type.starts_with(image) && type.size() > image.size() && (type[image.size()] == ';' || type[image.size()] == ','))
        return true;
    return false;
  }
  return false;
}

bool IsSafeStyle(std::string_view decoded) {
  for (std::size_t i = 0; i < decoded.size(); ++i) {
    switch (Lower(decoded[i])) {
      case 'e':
      case 'j':
      case 'v':
      case 'b':
      case '-':
      case '@':
        for (std::string_view bad : {"expression", "javascript:", "vbscript:", "behavior", "-moz-binding", "@import"})
          if (StartsWithNoCase(decoded.substr(i), bad)) return false;
        break;
      default: break;
    }
  }
  return true;
}

// Appends `text` with each character `escape` gives a reference for
// written as that reference, copying the runs between them whole.
template <typename Escape>
void AppendWithEscapes(std::string& out, std::string_view text, Escape escape) {
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char* reference = escape(text[i]);
    if (reference == nullptr) continue;
    out.append(text.data() + run, i - run);
    out += reference;
    run = i + 1;
  }
  out.append(text.data() + run, text.size() - run);
}

void AppendTextPiece(std::string& out, std::string_view text) {
  AppendWithEscapes(out, text, [](char c) -> const char* { return c == '<' ? "&lt;" : c == '>' ? "&gt;" : nullptr; });
}

void AppendAttributeText(std::string& out, std::string_view text) {
  AppendWithEscapes(out, text, [](char c) -> const char* {
    switch (c) {
      case '&': return "&amp;";
      case '<': return "&lt;";
      case '>': return "&gt;";
      case '"': return "&quot;";
      case '\'': return "&#39;";
      default: return nullptr;
    }
  });
}

bool IsNameChar(char c) {
  return c == '-' || c == '.' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsNameStart(char c) { return c == '/' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsSpace(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

// The attributes of one tag without NUL bytes, read as THtmlTag reads them
// (the same names and values, the same stop at an empty value after "="),
// from just past the tag's name.
class TAttributeReader {
 public:
  TAttributeReader(std::string_view tagText, std::size_t afterName) : text_(tagText), pos_(afterName) {}

  // False when no attribute name follows, or its value after "=" is empty.
  bool Next(std::string_view& name, std::string_view& value) {
    if (!ReadName(name)) return false;
    value = {};
    SkipWhiteSpace();
    if (pos_ >= text_.size() || text_[pos_] != '=') return true;
    ++pos_;
    SkipWhiteSpace();
    if (pos_ >= text_.size()) return false;
    const char first = text_[pos_];
    if (first == '"' || first == '\'') {
      const std::size_t from = ++pos_;
      const std::size_t close = std::min(text_.find(first, from), text_.size());
      value = text_.substr(from, close - from);
      pos_ = close < text_.size() ? close + 1 : close;
    } else {
      const std::size_t from = pos_++;
      while (pos_ < text_.size() && !IsSpace(text_[pos_]) && text_[pos_] != '>') ++pos_;
      value = text_.substr(from, pos_ - from);
    }
    return !value.empty();
  }

 private:
  void SkipWhiteSpace() {
    while (pos_ < text_.size() && IsSpace(text_[pos_])) ++pos_;
  }
  bool ReadName(std::string_view& name) {
    SkipWhiteSpace();
    if (pos_ >= text_.size() || !IsNameStart(text_[pos_])) return false;
    const std::size_t first = pos_++;
    while (pos_ < text_.size() && IsNameChar(text_[pos_])) ++pos_;
    if (pos_ - first == 1 && text_[first] == '/') return false;
    name = text_.substr(first, pos_ - first);
    return true;
  }

  std::string_view text_;
  std::size_t pos_;
};

// Writes the tag again from its parts: its name and the attributes kept, each
// value escaped in double quotes.
void AppendCleanTag(std::string& out, std::string_view name, bool closing, std::string_view tagText,
                    std::size_t afterName, std::string& scratch) {
  out += closing ? "</" : "<";
  out += name;
  if (!closing) {
    TAttributeReader reader(tagText, afterName);
    std::string_view attributeName, rawValue;
    while (reader.Next(attributeName, rawValue)) {
      const TLowerName attribute(attributeName.data(), attributeName.size());
      const uint8_t flags = attribute.FlagsIn(AttributeSet());
      if (flags == 0) continue;
      const std::string_view value = DecodeAttributeValue(rawValue, scratch);
      if ((flags & kAddress) != 0) {
        if (!IsSafeAddress(value)) continue;
      } else if ((flags & kStyle) != 0) {
        if (!IsSafeStyle(value)) continue;
      }
      out += ' ';
      out += attribute.View();
      out += "=\"";
      AppendAttributeText(out, value);
      out += '"';
    }
  }
  out += '>';
}

// The end of the tag that begins at `pos` (just past its ">"): quotes count
// only where a value begins (after "="), so a stray quote cannot hide a ">"
// and a quoted ">" does not end the tag; the text's end when none.
std::size_t TagEnd(std::string_view text, std::size_t pos) {
  char last = 0;
  for (std::size_t i = pos + 1; i < text.size(); ++i) {
    const char c = text[i];
    if ((c == '"' || c == '\'') && last == '=') {
      const std::size_t close = text.find(c, i + 1);
      if (close == std::string_view::npos) return text.size();
      i = close;
      last = c;
      continue;
    }
    if (c == '>') return i + 1;
    if (!IsSpace(c)) last = c;
  }
  return text.size();
}

// Where the first "</" + `lowerName` (in any case) begins from `from`.
std::size_t FindClosingNoCase(std::string_view text, std::string_view lowerName, std::size_t from) {
  for (std::size_t i = text.find('<', from); i != std::string_view::npos; i = text.find('<', i + 1))
    if (i + 1 < text.size() && text[i + 1] == '/' && StartsWithNoCase(text.substr(i + 2), lowerName)) return i;
  return std::string_view::npos;
}

// `text` has no NUL bytes.
std::string CleanHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 64);
  std::string scratch;
  std::string_view skipping;  // the element being dropped with its content (a name of the set)
  int skipDepth = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t lt = text.find('<', pos);
    const std::size_t textEnd = lt == std::string_view::npos ? text.size() : lt;
    if (skipping.empty()) AppendTextPiece(out, text.substr(pos, textEnd - pos));
    if (lt == std::string_view::npos) break;
    pos = lt;
    const std::string_view rest = text.substr(pos);
    if (rest.starts_with("<!--")) {  // comments go, whatever they hold
      const std::size_t end = rest.find("-->", 4);
      pos = end == std::string_view::npos ? text.size() : pos + end + 3;
      continue;
    }
    if (rest.starts_with("<!") || rest.starts_with("<?")) {  // declarations
      const std::size_t end = rest.find('>');
      pos = end == std::string_view::npos ? text.size() : pos + end + 1;
      continue;
    }
    if (rest.size() < 2 || !IsNameStart(rest[1])) {  // a "<" that begins no tag
      if (skipping.empty()) out += "&lt;";
      ++pos;
      continue;
    }
    const std::size_t end = TagEnd(text, pos);
    const std::string_view tagText = text.substr(pos, end - pos);
    pos = end;
    // The name: "/" or a letter, then name characters; a lone "/" is none.
    std::size_t nameEnd = 2;
    while (nameEnd < tagText.size() && IsNameChar(tagText[nameEnd])) ++nameEnd;
    const bool closing = tagText[1] == '/';
    if (closing && nameEnd == 2) {
      if (skipping.empty()) AppendTextPiece(out, tagText);
      continue;
    }
    const std::size_t bareStart = closing ? 2 : 1;
    const TLowerName bare(tagText.data() + bareStart, nameEnd - bareStart);
    if (!skipping.empty()) {
      if (bare.fits && bare.View() == skipping) {
        if (!closing)
          ++skipDepth;
        else if (--skipDepth == 0)
          skipping = {};
      }
      continue;
    }
    const uint8_t flags = bare.FlagsIn(ElementSet());
    if (!closing && (flags & kRawText) != 0) {  // dropped up to its closing tag
      const std::size_t close = FindClosingNoCase(text, bare.View(), pos);
      pos = close == std::string_view::npos ? text.size() : TagEnd(text, close);
      continue;
    }
    if ((flags & kDropped) != 0) {
      const std::string_view name = bare.View();
      if (!closing && !tagText.ends_with("/>") && name != "embed" && name != "frame") {
        for (std::string_view dropped : kDroppedWithContent)
          if (dropped == name) skipping = dropped;
        skipDepth = 1;
      }
      continue;
    }
    if ((flags & kKept) != 0) AppendCleanTag(out, bare.View(), closing, tagText, nameEnd, scratch);
    // Every other element (META, BASE, LINK, FORM and its controls, unknown
    // names) loses its tag; its content stays as text and tags.
  }
  return out;
}

}  // namespace

std::string EmailBodyToHtml(std::string_view body, bool isHtml) {
  const std::string text = NormaliseLineBreaks(body, isHtml);
  return isHtml ? CleanHtml(text) : PlainTextToHtml(text);
}

bool InsertAfterBodyTag(const std::string& text, std::string& html) {
  THtmlScanner scanner(html);
  THtmlTag tag;
  const char* start;
  std::size_t length;
  bool isTag;
  std::size_t offset;
  std::size_t at = std::string::npos;
  while (scanner.Next(start, length, isTag, offset)) {
    if (!isTag) continue;
    tag.Parse(scanner.TextFrom(offset));
    const char* nameStart;
    std::size_t nameLength;
    if (!tag.GetName(nameStart, nameLength) || nameLength != 4) continue;
    const std::string name = LowerAscii(std::string_view(nameStart, nameLength));
    if (name == "html") at = offset + length;
    if (name == "body") {
      at = offset + length;
      break;
    }
  }
  if (at == std::string::npos) return false;
  html.insert(at, text);
  return true;
}

std::string HtmlMetaCharset(std::string_view html) {
  THtmlScanner scanner(html);
  THtmlTag tag;
  const char* start;
  std::size_t length;
  bool isTag;
  std::size_t offset;
  while (scanner.Next(start, length, isTag, offset)) {
    if (!isTag) continue;
    tag.Parse(scanner.TextFrom(offset));
    const char* p;
    std::size_t n;
    if (!tag.GetName(p, n)) continue;
    const std::string name = LowerAscii(std::string_view(p, n));
    if (name == "body" || name == "/head") break;
    if (name != "meta") continue;
    const char* valueStart;
    std::size_t valueLength;
    while (tag.NextAttribute(p, n, valueStart, valueLength)) {
      const std::string attribute = LowerAscii(std::string_view(p, n));
      const std::string_view value(valueStart, valueLength);
      if (attribute == "charset") {
        std::string charset(value);
        for (char& c : charset) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
        return charset;
      }
      if (attribute == "content") {
        std::string charset = CharsetFromContentType(value);
        if (!charset.empty()) return charset;
      }
    }
  }
  return "";
}

}  // namespace ondo
