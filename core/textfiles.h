#pragma once
// Whole-file reads and replacing writes of small text files (logs, notes).
#include <string>

namespace ondo {

// The file's bytes; false (text empty) when it cannot be opened.
bool ReadWholeFile(const std::string& path, std::string& text);

// Replaces the file by `text` through a temporary file in the same folder and
// a rename, so that a reader sees the old or the new text, never a part.
bool ReplaceFileText(const std::string& path, const std::string& text);

}  // namespace ondo
