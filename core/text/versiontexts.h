#pragma once
// Version texts of files and of the program, and the edition's product name
// in texts.
#include <string>
#include <string_view>

namespace ondo {

// The file version of a file. Files of the program's own folder carry this
// build's version text; any other file (there are no version resources
// here) gives "Unknown", as does a file that does not exist.
std::string FileVersionOf(const std::string& path);
// The product version: the same rule as FileVersionOf.
std::string ProductVersionOf(const std::string& path);

// Negative, zero or positive as `a` is older than, equal to or newer than
// `b`: the leading decimal numbers first (no digits count as 0), then the
// rest of both texts compared without regard to case.
int CompareVersionTexts(std::string_view a, std::string_view b);

// The portal edition's own product name in that edition, else
// "Ondo Desktop Search".
std::string ProductDisplayName();

// In the portal and workgroup-server editions every "Ondo" of the text
// becomes the edition's product name (an occurrence that already begins the
// product name is kept once); other editions return the text unchanged.
std::string ReplaceProductWord(std::string_view text);

}  // namespace ondo
