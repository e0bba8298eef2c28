#pragma once
// ASCII-only case handling for keywords of markup and protocols (tag names,
// "charset", URL schemes): bytes from 128 up never change, so UTF-8 text
// passes through untouched. Lower case is the byte table's (LowerChar).
#include <string>
#include <string_view>

#include "core/text/chartables.h"

namespace ondo {

inline char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

std::string AsciiUpperText(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

}  // namespace ondo
