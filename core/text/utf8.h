#pragma once
// Small UTF-8 primitives for the text helpers: reading one code point, writing
// one, and finding a cut that does not split a sequence.
#include <cstddef>
#include <string>
#include <string_view>

namespace ondo {

// One code point read at `pos` of `text`. A byte that does not begin a valid,
// shortest-form sequence (a stray continuation byte, a cut sequence, a
// surrogate or an overlong form) is read as one character of its own byte
// value, so text in a single-byte code page still comes out readable.
struct Utf8Char {
  char32_t codePoint;
  std::size_t length;  // bytes taken, at least 1
};
Utf8Char DecodeUtf8At(std::string_view text, std::size_t pos);

// True for a value that UTF-8 can carry (up to U+10FFFF, no surrogates).
bool IsEncodableCodePoint(unsigned long value);

// Appends the UTF-8 form of `codePoint` (which must be encodable).
void AppendUtf8(std::string& out, char32_t codePoint);

// The largest length <= `maxBytes` at which `text` may be cut without
// splitting a UTF-8 sequence.
std::size_t Utf8CutLength(std::string_view text, std::size_t maxBytes);

}  // namespace ondo
