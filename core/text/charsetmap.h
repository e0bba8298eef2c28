#pragma once
// The charset map: the many names of a character set ("iso-8859-2", "latin2",
// "windows-1250" ...) mapped to a display name ("Central European (ISO)") and
// from there to a font character-set number, so that the program can ask
// whether any installed font can show a text.
//
// The map comes from "charsetmap.txt" in the program folder: one line per
// character set, names separated by tab or comma and trimmed of blanks; the
// first name is the display name, the others its aliases. Reading stops at
// the first empty line. A line without a display name is passed over; with no
// file the map is empty and every name gets the default character set 1.
//
// The map is loaded once at start-up and may then be read from any thread.
#include <functional>
#include <string>
#include <string_view>

namespace ondo {

// Loads "charsetmap.txt" from the program folder.
void LoadCharsetMap();
// Loads the map from the given file (empty map when it cannot be read).
void LoadCharsetMapFile(const std::string& path);

// The display name of the first entry that holds `name` (any case); empty
// when none does.
std::string CharsetDisplayName(std::string_view name);

// The font character set of the name's display name: 0 western, 2 symbol,
// 128 Japanese, 129 Korean, 134 simplified Chinese, 136 traditional Chinese,
// 177 Hebrew, 178 Arabic, 161 Greek, 162 Turkish, 163 Vietnamese, 222 Thai,
// 238 central European, 204 Cyrillic, 186 Baltic, else 1.
int CharsetToFontCharset(std::string_view name);

// Whether for every name of the comma-separated list some installed font
// covers its font character set. Needs a QGuiApplication (a screen): without
// one there are no screen fonts to ask and the answer is false, unless the
// list names nothing.
bool FontsHaveCharset(std::string_view names);

// The same, asking `hasFont` for each font character set in turn.
bool FontsHaveCharset(std::string_view names, const std::function<bool(int fontCharset)>& hasFont);

}  // namespace ondo
