#pragma once
// The pages the file preview writes for media files: a template of the
// program folder with the file's address (and, for an MP3 file, its tag
// summary) filled in, saved into the data folder.
#include <string>

namespace ondo {

// Loads `templatePath`, replaces every "<!--FILENAME-->" (any case) by the
// file's file URL, HTML-escaped, and, for a ".mp3" file, every
// "<!--INFORMATION-->" (any case) by its tag summary table; then replaces
// `targetPath` with the result. On any error nothing is written (an older
// page stays) and the result is false.
bool WriteMediaPage(const std::string& file, const std::string& templatePath, const std::string& targetPath);

// Replaces every occurrence of `marker`, compared ignoring ASCII case.
std::string ReplaceMarkerIgnoringCase(const std::string& text, const std::string& marker, const std::string& with);

}  // namespace ondo
