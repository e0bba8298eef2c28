/*
 * Turns a mail body into HTML that can be shown. EmailBodyToHtml first makes all line breaks CR
 * LF, then either escapes plain text and links its URLs, or rebuilds an HTML body piece by piece,
 * writing only listed elements and attributes. Names are lowered before they are looked up, so the
 * lists and patterns here must be in lower case. InsertAfterBodyTag and HtmlMetaCharset stand
 * apart from that path and walk the tags of a given HTML text with the scanner.
 */
#include "store/emailbody.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_set>

#include "core/text/htmlscanner.h"
#include "core/text/strings.h"
#include "core/text/utf8.h"

namespace ondo {

namespace {

// Changes ASCII letters only, so the bytes of a UTF-8 sequence pass through unharmed.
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

// Lone CR, lone LF and LF CR become CR LF.
std::string NormaliseLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      out += "\r\n";
      // The partner of a pair is skipped, or one break would count as two. LF CR LF gives two
      // breaks: the LF CR pair, then the LF left over.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\r\n";
      if (i + 1 < text.size() && text[i + 1] == '\r') ++i;
    } else {
      out += c;
    }
  }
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

// Quotes are left alone. That is enough inside the href of a link because IsLinkChar ends the URL
// before a quote.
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
        // A match has at least one character, so the loop moves on. The character after the link
        // is then handled as ordinary text.
        i += n;
        wordStart = false;
        continue;
      }
    }
    wordStart = false;
    switch (c) {
      // Only CR writes a break tag. This relies on NormaliseLineBreaks having put a CR before each
      // LF; the LF that follows just marks a word start.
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

// The names of a list as a set made once (the lists are looked up per tag).
template <const auto& List>
bool InList(std::string_view name) {
  // Each list has its own instantiation and so its own set, filled on the first call. The set
  // holds views into the constexpr array, which lives as long as the program. The match is exact,
  // so the name must come in lowered.
  static const std::unordered_set<std::string_view> set(List.begin(), List.end());
  return set.contains(name);
}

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

// An attribute in neither of these two lists, such as an event handler, is dropped. AppendCleanTag
// decides href, src and style before it looks here.
constexpr std::array<std::string_view, 29> kKeptAttributes = {
    "abbr",   "align",  "alt",     "axis",   "bgcolor", "border", "cellpadding", "cellspacing", "char", "charoff",
    "class",  "clear",  "color",   "cols",   "colspan", "dir",    "face",        "headers",     "height", "hspace",
    "lang",   "nowrap", "rows",    "rowspan", "size",   "span",   "start",       "summary",     "title"};
constexpr std::array<std::string_view, 6> kMoreKeptAttributes = {"type", "valign", "vspace", "width", "style",
                                                                 "scope"};

// An address must begin with one of these, so a relative one such as "page.htm" is refused.
// "data:" has to pass the image types below as well.
constexpr std::array<std::string_view, 6> kSafeSchemes = {"http:", "https:", "mailto:", "ftp:", "cid:", "data:"};
constexpr std::array<std::string_view, 6> kImageDataTypes = {"image/png", "image/gif",  "image/jpeg",
                                                             "image/jpg", "image/webp", "image/bmp"};

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Character references of an attribute value decoded: decimal and
// hexadecimal ones (";" optional) and the named ones a mail body uses to hide
// address text; CR and LF become spaces. Others stay as they are.
std::string DecodeAttributeValue(std::string_view value) {
  // Most values hold nothing to decode and leave here. For the others one pass is made and its
  // output is not decoded again: "&amp;lt;" becomes "&lt;".
  if (value.find_first_of("&\r\n") == std::string_view::npos) return std::string(value);
  static constexpr std::array<std::pair<std::string_view, char>, 9> kNamed = {
      {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''},
       {"colon", ':'}, {"tab", '\t'}, {"newline", '\n'}, {"nbsp", ' '}}};
  std::string out;
  out.reserve(value.size());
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
        // Digits sort before letters in ASCII, so this comparison tells them apart. "&#x6A;" runs
        // 6, then 6 * 16 + 10 = 106, which is "j".
        const unsigned v = d <= '9' ? d - '0' : (Lower(d) - 'a' + 10);
        // Once the code reaches 0x110000 further digits are read but not added, so a long run
        // cannot wrap round to a small, valid code. The largest value possible here is 17825791.
        if (code < 0x110000) code = code * (hex ? 16 : 10) + v;
        ++j;
      }
      // Without a digit, as in "&#;", the "&" stays as text. With digits the reference is used up
      // even when its code is zero or cannot be encoded, and then nothing is written for it.
      if (j > digitsStart) {
        if (j < value.size() && value[j] == ';') ++j;
        if (code != 0 && IsEncodableCodePoint(code)) AppendUtf8(out, static_cast<char32_t>(code));
        done = true;
      }
    } else {
      for (const auto& [name, ch] : kNamed) {
        // The name counts as soon as the text begins with it, in either case and without a ";":
        // "&LTx" becomes a less-than sign and an x. No name begins another, so the order of the
        // table does not matter.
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
      // An unknown reference gives up only its "&" here; the characters after it are copied by the
      // next rounds, so "&copy;" comes out unchanged.
      out += value[i++];
    }
  }
  // Done after decoding, so that breaks written as references, such as "&#13;", become blanks too.
  for (char& c : out)
    if (c == '\r' || c == '\n') c = ' ';
  return out;
}

// True for an address that can only fetch or link, never run anything.
bool IsSafeAddress(const std::string& decoded) {
  std::string compact;
  for (char c : decoded)
    if (static_cast<unsigned char>(c) > ' ') compact += Lower(c);
  for (std::string_view scheme : kSafeSchemes) {
    if (!compact.starts_with(scheme)) continue;
    if (scheme != "data:") return true;
    // Skips the five characters of "data:". The type must then end at ";" or ",", so
    // "image/png;base64,..." passes and "image/pngx,..." does not.
    const std::string_view type = std::string_view(compact).substr(5);
    for (std::string_view image : kImageDataTypes)
      if (type.starts_with(image) && type.size() > image.size() && (type[image.size()] == ';' || type[image.size()] == ','))
        return true;
    return false;
  }
  return false;
}

// Looks for the words anywhere in the value. One hit makes the caller drop the whole style
// attribute, not just the declaration that holds it.
bool IsSafeStyle(const std::string& decoded) {
  const std::string lower = LowerAscii(decoded);
  for (std::string_view bad : {"expression", "javascript:", "vbscript:", "behavior", "-moz-binding", "@import"})
    if (lower.find(bad) != std::string::npos) return false;
  return true;
}

// Unlike AppendEscaped this leaves "&" alone: the text is already HTML, and escaping again would
// turn "&amp;" into "&amp;amp;".
void AppendTextPiece(std::string& out, std::string_view text) {
  for (char c : text) {
    if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else
      out += c;
  }
}

// Writes the tag again from its parts: its name and the attributes kept, each
// value escaped in double quotes. False when the tag is not kept.
void AppendCleanTag(std::string& out, const std::string& name, bool closing, THtmlTag& tag) {
  // The caller has already found the name in kKeptElements. Closing tags are written without
  // attributes, and the slash of a self-closing tag is not written.
  out += closing ? "</" : "<";
  out += name;
  if (!closing) {
    const char* nameStart;
    std::size_t nameLength;
    const char* valueStart;
    std::size_t valueLength;
    while (tag.NextAttribute(nameStart, nameLength, valueStart, valueLength)) {
      const std::string attribute = LowerAscii(std::string_view(nameStart, nameLength));
      // The checks below and the output both use this one decoded string. Checking the raw value
      // instead would miss a scheme spelled with character references.
      const std::string value = DecodeAttributeValue(std::string_view(valueStart, valueLength));
      const bool address = attribute == "href" || attribute == "src";
      if (address) {
        if (!IsSafeAddress(value)) continue;
      } else if (attribute == "style") {
        if (!IsSafeStyle(value)) continue;
      } else if (!InList<kKeptAttributes>(attribute) && !InList<kMoreKeptAttributes>(attribute)) {
        continue;
      }
      out += ' ';
      out += attribute;
      out += "=\"";
      // Escaped again because decoding may have produced quotes or angle brackets, which would
      // otherwise end the value or the tag early.
      out += EscapeHtml(value);
      out += '"';
    }
  }
  out += '>';
}

// The end of the tag that begins at `pos` (just past its ">"): quotes count
// only where a value begins (after "="), so a stray quote cannot hide a ">"
// and a quoted ">" does not end the tag; the text's end when none.
std::size_t TagEnd(std::string_view text, std::size_t pos) {
  // In title="a>b" the quote follows "=", so the first ">" is inside the value and is passed over.
  // In a"b> the quote follows a letter, so it opens nothing and the ">" ends the tag.
  char quote = 0;
  char last = 0;
  for (std::size_t i = pos + 1; i < text.size(); ++i) {
    const char c = text[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if ((c == '"' || c == '\'') && last == '=') {
      quote = c;
    } else if (c == '>') {
      return i + 1;
    }
    // White space does not replace the last character, so a quote after "= " still opens a value.
    // A closing quote does replace it, so another value needs a new "=".
    if (!IsHtmlWhiteSpace(c)) last = c;
  }
  return text.size();
}

std::size_t FindNoCase(std::string_view text, std::string_view lowerPattern, std::size_t from) {
  // Adding to i, rather than subtracting the sizes, keeps the unsigned arithmetic from wrapping
  // when the pattern is longer than the text.
  for (std::size_t i = from; i + lowerPattern.size() <= text.size(); ++i)
    if (StartsWithNoCase(text.substr(i), lowerPattern)) return i;
  return std::string_view::npos;
}

// Elements whose content is raw text up to their closing tag.
bool IsRawTextElement(std::string_view name) { return name == "script" || name == "xmp" || name == "plaintext"; }

std::string CleanHtml(std::string_view html) {
  std::string buffer(html);
  // Each NUL is replaced by one blank, so no later step meets one. The view below refers to this
  // buffer, which must not change from then on.
  std::replace(buffer.begin(), buffer.end(), '\0', ' ');
  const std::string_view text(buffer);
  std::string out;
  out.reserve(text.size() + 64);
  std::string skipping;  // the element being dropped with its content
  // Counts nested elements of the same name: two opening object tags take it to 2, and only the
  // second closing tag brings it to 0 and turns output on again.
  int skipDepth = 0;
  THtmlTag tag;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t lt = text.find('<', pos);
    const std::size_t textEnd = lt == std::string_view::npos ? text.size() : lt;
    if (skipping.empty()) AppendTextPiece(out, text.substr(pos, textEnd - pos));
    if (lt == std::string_view::npos) break;
    pos = lt;
    const std::string_view rest = text.substr(pos);
    // Must be tested before the declarations, which also begin with "<!": a comment may hold ">"
    // and ends only at its "-->". The search starts at 4 so that the opening dashes cannot serve
    // as the end.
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
    // The size test guards rest[1] when "<" is the last character. Only that one character is used
    // up, so "a < b" keeps its words.
    if (rest.size() < 2 || !IsHtmlNameStart(rest[1])) {  // a "<" that begins no tag
      if (skipping.empty()) out += "&lt;";
      ++pos;
      continue;
    }
    const std::size_t end = TagEnd(text, pos);
    const std::string_view tagText = text.substr(pos, end - pos);
    // Moved past the tag before any of the decisions below, so that each continue still makes
    // progress.
    pos = end;
    tag.Parse(tagText);
    const char* nameStart;
    std::size_t nameLength;
    if (!tag.GetName(nameStart, nameLength)) {
      if (skipping.empty()) AppendTextPiece(out, tagText);
      continue;
    }
    const std::string name = LowerAscii(std::string_view(nameStart, nameLength));
    // The name of a closing tag comes with its slash; it is cut off so that one set of lists
    // serves both forms.
    const bool closing = name[0] == '/';
    const std::string bare = closing ? name.substr(1) : name;
    if (!skipping.empty()) {
      // Inside a dropped element only tags of its own name matter. If it is never closed, the rest
      // of the body is dropped with it.
      if (bare == skipping) {
        if (!closing)
          ++skipDepth;
        else if (--skipDepth == 0)
          skipping.clear();
      }
      continue;
    }
    // Comes before the dropped list, which also names script: raw text may hold "<" or quotes that
    // are no markup, so it is searched for its closing tag and not read tag by tag.
    if (!closing && IsRawTextElement(bare)) {  // dropped up to its closing tag
      const std::size_t close = FindNoCase(text, "</" + bare, pos);
      pos = close == std::string_view::npos ? text.size() : TagEnd(text, close);
      continue;
    }
    if (InList<kDroppedWithContent>(bare)) {
      // Embed and frame have no closing tag, and a tag ending in "/>" is taken as complete.
      // Waiting for their end would drop the rest of the mail.
      if (!closing && !tagText.ends_with("/>") && bare != "embed" && bare != "frame") {
        skipping = bare;
        skipDepth = 1;
      }
      continue;
    }
    if (InList<kKeptElements>(bare)) AppendCleanTag(out, bare, closing, tag);
    // Every other element (META, BASE, LINK, FORM and its controls, unknown
    // names) loses its tag; its content stays as text and tags.
  }
  return out;
}

}  // namespace

std::string EmailBodyToHtml(std::string_view body, bool isHtml) {
  const std::string text = NormaliseLineBreaks(body);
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
    // Both names sought have four letters, so the length rules out most tags, and closing ones
    // such as "/body", before a string is made.
    if (!tag.GetName(nameStart, nameLength) || nameLength != 4) continue;
    const std::string name = LowerAscii(std::string_view(nameStart, nameLength));
    // An html tag is only the fallback, and the search goes on for a body tag. With a 6-character
    // html tag and a 6-character body tag right after it, the position goes from 6 to 12.
    if (name == "html") at = offset + length;
    if (name == "body") {
      at = offset + length;
      break;
    }
  }
  if (at == std::string::npos) return false;
  // Inserted only after the loop, because the scanner was made over this same string. When neither
  // tag is found, html is left unchanged.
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
    // Only the head is searched, so meta tags in the body do not count.
    if (name == "body" || name == "/head") break;
    if (name != "meta") continue;
    const char* valueStart;
    std::size_t valueLength;
    while (tag.NextAttribute(p, n, valueStart, valueLength)) {
      const std::string attribute = LowerAscii(std::string_view(p, n));
      const std::string_view value(valueStart, valueLength);
      if (attribute == "charset") {
        std::string charset(value);
        // A charset attribute wins as soon as it is met, even when empty, and is returned in upper
        // case.
        for (char& c : charset) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
        return charset;
      }
      // When the content yields no charset, the search goes on with the next attribute or tag.
      if (attribute == "content") {
        std::string charset = CharsetFromContentType(value);
        if (!charset.empty()) return charset;
      }
    }
  }
  return "";
}

}  // namespace ondo
