#pragma once
// Replacing a file whole so that a crash at any moment leaves either the old
// or the new content: the text goes to a temp file in the same folder, is
// flushed to disk, and is renamed over the target; the folder is flushed too.
// An existing target keeps its permission bits; a new one is made 0600.
#include <string>
#include <string_view>

namespace ondo {

// Returns false with the reason in *error when the file cannot be replaced;
// the old file is then unchanged and no temp file is left behind.
bool ReplaceFileAtomically(const std::string& path, std::string_view content, std::string* error);

}  // namespace ondo
