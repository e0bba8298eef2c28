#pragma once
// The texts of the main window's status bar, apart from the widgets: the
// result count of panel 0, and the status text with a link of panel 2 (plain
// text, "$", a code letter, "=", the link text, as in "file not indexed:
// $A=too large"). Any thread.
#include <cstdint>
#include <string>

namespace ondo {

// Row -1: the count with thousands separators, a blank and "results found";
// otherwise row + 1, " of " and the count ("5 of 12,345"). The words come
// from the translation table ("ResultsFound", "OF") when it has them.
std::string ResultCountText(std::int64_t row, std::int64_t count);

struct TStatusLinkText {
  std::string plain;
  char code = 0;  // 0: no link
  std::string link;
};
// A "$" with at least five characters after it splits the text; otherwise
// the whole text is plain.
TStatusLinkText SplitStatusText(const std::string& text);

// The options page a link's code opens: "A" and "B" 65537 (the Files page),
// "C" 196609 (the Files page with the extension choice); 0 for none.
int OptionsPageOfStatusLink(char code);

inline constexpr const char* kStatusLinkHint =
    "The selected file is not indexed for the reason shown here.\n\rClick to change your indexing settings.";

}  // namespace ondo
