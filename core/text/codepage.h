#pragma once
// Conversion of wide (UTF-16) text to the 8-bit text of a Windows code page,
// through iconv.
#include <string>
#include <string_view>

namespace ondo {

// The iconv name of a Windows code page number ("CP1252" for 1252, "UTF-8"
// for 65001 and for 0, the system code page, which is UTF-8 here).
std::string CodePageName(unsigned codePage);

// The text converted to the code page; a character the code page cannot hold
// becomes "?", an unpaired surrogate too. False in *ok (and an empty text)
// when the code page is not known.
std::string WideToCodePage(std::u16string_view text, unsigned codePage, bool* ok = nullptr);

}  // namespace ondo
