#pragma once
// Whole-file reads and replacing writes of small text files (logs, notes).
#include <string>

namespace ondo {

// The file's bytes; false (text empty) when it cannot be opened.
bool ReadWholeFile(const std::string& path, std::string& text);

// Replaces the file by `text` (ReplaceFileAtomically), so that a reader or a
// crash sees the old or the new text, never a part.
bool ReplaceFileText(const std::string& path, const std::string& text);

}  // namespace ondo
