#pragma once
// One-line text escapes for the program's line-based files (event log,
// window directory, translation table): "\" → "\\", LF → "\n", CR → "\r",
// TAB → "\t". Unescaping turns those four back and keeps any other "\x"
// (and a lone trailing "\") as written.
#include <string>

namespace ondo::platform {

std::string EscapeLine(const std::string& text);
std::string UnescapeLine(const std::string& text);

}  // namespace ondo::platform
