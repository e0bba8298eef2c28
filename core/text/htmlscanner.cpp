/*
 * Splits a page into tag and text pieces, reads names and attributes out of single tags, and
 * converts text to and from character references, form encoding and charset names. A caller loops
 * on THtmlScanner::Next; for a tag piece it hands TextFrom(offset) to THtmlTag::Parse, then calls
 * GetName and repeats NextAttribute until that gives false. Both classes hold only a view and a
 * position, so the scanned buffer must outlive them and every piece pointer they give out. The
 * conversion functions at the end keep no state and return new strings.
 */
#include "core/text/htmlscanner.h"

#include <algorithm>
#include <cstring>

#include "core/text/asciitext.h"
#include "core/text/numbers.h"
#include "core/text/utf8.h"

namespace ondo {

namespace {

// The text up to its first NUL byte.
std::string_view UpToNul(std::string_view text) {
  const std::size_t nul = text.find('\0');
  return nul == std::string_view::npos ? text : text.substr(0, nul);
}

}  // namespace

bool IsHtmlWhiteSpace(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

bool IsHtmlNameStart(char c) { return c == '/' || IsAsciiLetter(c); }

bool IsHtmlNameChar(char c) { return c == '-' || c == '.' || IsAsciiDigit(c) || IsAsciiLetter(c); }

bool IsUrlChar(char c) {
  // strchr also finds the terminator of its list, so without the test for '\0' a NUL would count
  // as a URL character.
  return IsAsciiLetter(c) || IsAsciiDigit(c) || (c != '\0' && std::strchr("!$%&()*+,-./:;?@_", c));
}

// --- THtmlScanner ----------------------------------------------------------

THtmlScanner::THtmlScanner(std::string_view text) : text_(UpToNul(text)) { Reset(); }

void THtmlScanner::Reset() {
  pos_ = text_.find('<');
  if (pos_ == std::string_view::npos) pos_ = text_.size();
  inScript_ = false;
}

std::string_view THtmlScanner::TextFrom(std::size_t offset) const {
  // substr throws for an offset beyond the end, so such an offset gives an empty view instead.
  return offset >= text_.size() ? std::string_view() : text_.substr(offset);
}

// `pos` must not exceed the text size, or substr throws; Next passes only positions inside the
// text.
bool THtmlScanner::AtClosingScript(std::size_t pos, bool exact) const {
  return StartsWithNoCase(text_.substr(pos), exact ? "</script>" : "</script");
}

bool THtmlScanner::Next(const char*& pieceStart, std::size_t& pieceLength, bool& isTag,
                        std::size_t& offset) {
  if (pos_ >= text_.size()) return false;
  const std::size_t start = pos_;
  // Inside a script body a "<" is plain text unless the closing tag starts right here.
  bool tag = inScript_ ? AtClosingScript(pos_, true) : text_[pos_] == '<';
  if (!tag) {
    std::size_t at = pos_;
    for (;;) {
      at = text_.find('<', at);
      if (at == std::string_view::npos) {
        at = text_.size();
        break;
      }
      if (!inScript_) break;
      // The loose form, without ">", also ends the body at "</script >". In "<script>a<b</script
      // >" the "<" before "b" is passed over and the body comes back as "a<b".
      if (AtClosingScript(at, false)) {
        inScript_ = false;
        break;
      }
      ++at;
    }
    // A script body that is empty before a closing tag such as "</script >"
    // leaves no text: the closing tag is the piece.
    tag = at == pos_;
    pos_ = at;
  }
  if (tag) {
    std::string_view rest = text_.substr(pos_);
    std::size_t end;
    if (rest.starts_with("<!--")) {
      end = rest.find("-->");
      // Without "-->" the comment takes the whole rest of the text; otherwise the 3 characters of
      // the end mark belong to the piece.
      end = end == std::string_view::npos ? rest.size() : end + 3;
    } else {
      if (StartsWithNoCase(rest, "<script")) inScript_ = true;
      if (StartsWithNoCase(rest, "</script")) inScript_ = false;
      end = rest.find('>');
      end = end == std::string_view::npos ? rest.size() : end + 1;
    }
    pos_ += end;
  }
  if (pos_ == start) return false;
  pieceStart = text_.data() + start;
  pieceLength = pos_ - start;
  isTag = tag;
  offset = start;
  return true;
}

// --- THtmlTag ----------------------------------------------------------------

void THtmlTag::SkipWhiteSpace() {
  while (pos_ < text_.size() && IsHtmlWhiteSpace(text_[pos_])) ++pos_;
}

bool THtmlTag::ReadName(const char*& start, std::size_t& length) {
  SkipWhiteSpace();
  if (pos_ >= text_.size() || !IsHtmlNameStart(text_[pos_])) return false;
  const std::size_t first = pos_++;
  while (pos_ < text_.size() && IsHtmlNameChar(text_[pos_])) ++pos_;
  // A lone "/" is no name, so the slash in "<br />" ends the attribute loop. The position has
  // already moved past it, while `start` and `length` stay untouched.
  if (pos_ - first == 1 && text_[first] == '/') return false;
  start = text_.data() + first;
  length = pos_ - first;
  return true;
}

std::size_t THtmlTag::FindBeforeNul(char c, std::size_t from) const {
  for (std::size_t i = from; i < text_.size() && text_[i] != '\0'; ++i) {
    if (text_[i] == c) return i;
  }
  return std::string_view::npos;
}

bool THtmlTag::Parse(std::string_view text) {
  // The text is not cut at its first NUL up front (that would read the whole
  // rest of a page for every tag): every scan below stops at a NUL instead.
  text_ = text;
  pos_ = 0;
  nameStart_ = nullptr;
  nameLength_ = 0;
  SkipWhiteSpace();
  // Not a tag: nothing to read, and no attributes either.
  if (pos_ + 1 >= text_.size() || text_[pos_] != '<' || text_[pos_ + 1] == '\0' ||
      IsHtmlWhiteSpace(text_[pos_ + 1])) {
    pos_ = text_.size();
    return false;
  }
  ++pos_;
  // The result is ignored on purpose of the return value's meaning: "<!DOCTYPE html>" has no name
  // here, yet Parse gives true because a ">" follows. GetName tells whether a name was read.
  ReadName(nameStart_, nameLength_);
  return FindBeforeNul('>', pos_) != std::string_view::npos;
}

bool THtmlTag::GetName(const char*& start, std::size_t& length) const {
  start = nameStart_;
  length = nameLength_;
  return nameLength_ > 0;
}

bool THtmlTag::NextAttribute(const char*& nameStart, std::size_t& nameLength,
                             const char*& valueStart, std::size_t& valueLength) {
  // The ">" that ends a tag cannot start a name, so reading stops there although the view runs on
  // into the page.
  if (!ReadName(nameStart, nameLength)) return false;
  valueStart = text_.data() + pos_;
  valueLength = 0;
  SkipWhiteSpace();
  if (pos_ >= text_.size() || text_[pos_] != '=') return true;
  ++pos_;
  SkipWhiteSpace();
  if (pos_ >= text_.size() || text_[pos_] == '\0') {
    valueStart = text_.data() + pos_;
    return false;
  }
  const char first = text_[pos_];
  if (first == '"' || first == '\'') {
    const std::size_t from = ++pos_;
    std::size_t close = FindBeforeNul(first, from);
    // An unclosed quote makes the value run to the first NUL or the end of the text; min turns
    // npos into the size.
    if (close == std::string_view::npos) close = std::min(text_.find('\0', from), text_.size());
    valueStart = text_.data() + from;
    valueLength = close - from;
    // Steps over the closing quote if there is one, so that the next call starts behind it. This
    // holds for an empty value too: after `alt=""` gives false, another call would read the
    // following attribute.
    pos_ = close < text_.size() && text_[close] == first ? close + 1 : close;
  } else {
    const std::size_t from = pos_++;
    while (pos_ < text_.size() && !IsHtmlWhiteSpace(text_[pos_]) && text_[pos_] != '>' && text_[pos_] != '\0') {
      ++pos_;
    }
    valueStart = text_.data() + from;
    valueLength = pos_ - from;
  }
  return valueLength > 0;
}

// --- Encoders ----------------------------------------------------------------

std::string CharsetFromContentType(std::string_view contentType) {
  const std::string upper = AsciiUpperText(contentType);
  const std::size_t charset = upper.find("CHARSET");
  if (charset == std::string::npos) return {};
  const std::size_t equals = upper.find('=', charset);
  if (equals == std::string::npos || equals + 1 >= upper.size()) return {};
  std::string_view value(upper);
  value.remove_prefix(equals + 1);
  auto trim = [](std::string_view v) {
    while (!v.empty() && static_cast<unsigned char>(v.front()) <= ' ') v.remove_prefix(1);
    while (!v.empty() && static_cast<unsigned char>(v.back()) <= ' ') v.remove_suffix(1);
    return v;
  };
  // Example: `text/html; charset="utf-8"; x=1` leaves `"UTF-8"; X=1` after the "=", then `UTF-8";
  // X=1` without the opening quote, `UTF-8"` after the cut at ";" and finally `UTF-8`.
  value = trim(value);
  // A quoted name loses its opening quote too, and further parameters after
  // a ";" are no part of the name.
  if (!value.empty() && (value.front() == '"' || value.front() == '\'')) value.remove_prefix(1);
  value = trim(value.substr(0, value.find(';')));
  if (!value.empty() && (value.back() == '"' || value.back() == '\'')) value.remove_suffix(1);
  return std::string(value);
}

std::string CopyChars(const char* start, long long count) {
  // The count is signed so that a negative difference gives an empty string; cast to size_t
  // unchecked, it would become a huge length.
  if (start == nullptr || count <= 0) return {};
  return std::string(start, static_cast<std::size_t>(count));
}

std::string EscapeXmlText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const Utf8Char ch = DecodeUtf8At(text, pos);
    pos += ch.length;
    const char32_t cp = ch.codePoint;
    // What passes this test is 32 to 126, so the cast to char below loses nothing and the output
    // is pure ASCII. Since "&" is escaped as well, escaping twice changes the text again: "&"
    // becomes "&#38;", then "&#38;#38;".
    if (cp < 32 || cp == '"' || cp == '&' || cp == '<' || cp == '>' || cp >= 127) {
      out += "&#";
      out += std::to_string(static_cast<unsigned long>(cp));
      out += ';';
    } else {
      out += static_cast<char>(cp);
    }
  }
  return out;
}

bool DecimalCodePoint(std::string_view digits, char32_t& codePoint) {
  if (digits.empty()) return false;
  unsigned long value = 0;
  for (char c : digits) {
    if (!IsAsciiDigit(c)) return false;
    value = value * 10 + static_cast<unsigned long>(c - '0');
    // Checking after each digit keeps `value` at 1114111 or less before the next multiplication,
    // so a digit run of any length cannot overflow.
    if (value > 0x10FFFF) return false;
  }
  if (!IsEncodableCodePoint(value)) return false;
  // A NUL would cut the text wherever it is handled as a C string.
  codePoint = value == 0 ? char32_t{0xFFFD} : static_cast<char32_t>(value);
  return true;
}

std::string DecodeNumericEntities(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t amp = text.find("&#", pos);
    if (amp == std::string_view::npos) break;
    out.append(text, pos, amp - pos);
    std::size_t end = amp + 2;
    while (end < text.size() && IsAsciiDigit(text[end])) ++end;
    char32_t cp = 0;
    if (end < text.size() && text[end] == ';' &&
        DecimalCodePoint(text.substr(amp + 2, end - amp - 2), cp)) {
      AppendUtf8(out, cp);
      pos = end + 1;
    } else {
      out += '&';
      // Only the "&" is consumed, so a reference starting inside the rejected part is still found:
      // "&#&#65;" gives "&#A". Decoded output is not scanned again: "&#38;#65;" gives "&#65;", not
      // "A".
      pos = amp + 1;
    }
  }
  out.append(text, pos);
  return out;
}

std::string UrlEncode(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 3);
  for (char c : text) {
    if (IsAsciiLetter(c) || IsAsciiDigit(c)) {
      out += c;
    } else if (c == ' ') {
      out += '+';
    } else {
      // Works byte by byte, so a multi-byte character gives one "%" group per byte. A literal "+"
      // lands here too, which keeps it distinct from an encoded space.
      out += '%';
      out += BytesToHex(&c, 1);
    }
  }
  return out;
}

}  // namespace ondo
