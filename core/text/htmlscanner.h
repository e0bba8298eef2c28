#pragma once
// A small, forgiving HTML tokenizer for looking into pages without a browser.
//
// THtmlScanner cuts a text into tags and runs of text; a SCRIPT element's body
// comes back as one text piece even when it holds "<", and a comment comes
// back as one tag piece. THtmlTag reads the name and the attributes of one tag
// in place. Every piece is a pointer into the scanned text with a length;
// nothing is copied until the caller asks for a string (CopyChars).
//
// The scanned text ends at its end or at its first NUL byte, whichever comes
// first. The texts are UTF-8; the tokenizer only looks at ASCII bytes, so a
// piece never starts or ends inside a multi-byte sequence.
#include <cstddef>
#include <string>
#include <string_view>

namespace ondo {

// Character classes of the tokenizer (ASCII only; bytes from 128 up are in
// none of them).
bool IsHtmlWhiteSpace(char c);   // tab, line feed, carriage return, space
bool IsHtmlNameStart(char c);    // "/" or an ASCII letter
bool IsHtmlNameChar(char c);     // "-", ".", digit or ASCII letter
bool IsUrlChar(char c);          // the characters a bare URL is made of

class THtmlScanner {
 public:
  explicit THtmlScanner(std::string_view text);

  // Back to the first "<" of the text (the text before it is never returned).
  void Reset();

  // The next piece. False at the end of the text; the out values are then
  // left as they were.
  bool Next(const char*& pieceStart, std::size_t& pieceLength, bool& isTag, std::size_t& offset);

  // The scanned text from `offset` to its end (for THtmlTag::Parse).
  std::string_view TextFrom(std::size_t offset) const;

 private:
  bool AtClosingScript(std::size_t pos, bool exact) const;

  std::string_view text_;
  std::size_t pos_ = 0;
  bool inScript_ = false;
};

class THtmlTag {
 public:
  THtmlTag() = default;

  // Reads the tag name of the tag that `text` begins with (leading white space
  // allowed); `text` runs on to the end of the scanned text. True when a ">"
  // follows the name anywhere in `text`.
  bool Parse(std::string_view text);

  // The name read by Parse (a closing tag's name keeps its "/"); true when
  // there is one.
  bool GetName(const char*& start, std::size_t& length) const;

  // Reads the next attribute. False when no attribute name follows, and also
  // for an attribute whose value is empty after "=" (so an empty quoted value
  // ends the caller's loop). An attribute without "=" gives true with an
  // empty value.
  bool NextAttribute(const char*& nameStart, std::size_t& nameLength, const char*& valueStart,
                     std::size_t& valueLength);

 private:
  void SkipWhiteSpace();
  std::size_t FindBeforeNul(char c, std::size_t from) const;
  bool ReadName(const char*& start, std::size_t& length);

  std::string_view text_;
  std::size_t pos_ = 0;
  const char* nameStart_ = nullptr;
  std::size_t nameLength_ = 0;
};

// The charset named in a Content-Type text, in upper case; empty when none.
std::string CharsetFromContentType(std::string_view contentType);

// The `count` characters at `start`; empty for a count of 0 or less.
std::string CopyChars(const char* start, long long count);

// Every control character (0 to 31), the double quote, "&", "<", ">", 127 and
// every code point from 128 up as a decimal character reference ("é" gives
// "&#233;"); every other character stays.
std::string EscapeXmlText(std::string_view text);

// Replaces each decimal character reference ("&#" digits ";") by its
// character, written in UTF-8. A reference without digits, without the ";" or
// of a value that is no character stays as it is.
std::string DecodeNumericEntities(std::string_view text);

// The code point a run of decimal digits names; false when it names none (too
// large, or a surrogate). Zero names U+FFFD, the replacement character.
bool DecimalCodePoint(std::string_view digits, char32_t& codePoint);

// Form encoding: ASCII letters and digits stay, a space becomes "+", every
// other byte becomes "%" and two upper-case hexadecimal digits.
std::string UrlEncode(std::string_view text);

}  // namespace ondo
