#pragma once
// ASCII-only case handling for keywords of markup and protocols (tag names,
// "charset", URL schemes): bytes from 128 up never change, so UTF-8 text
// passes through untouched.
#include <string>
#include <string_view>

namespace ondo {

inline char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
inline char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
inline bool IsAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

std::string AsciiUpperText(std::string_view text);
std::string AsciiLowerText(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

}  // namespace ondo
