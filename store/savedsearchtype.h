#pragma once
// The saved-search file type ("*.ondo"). The registry's classes root names
// the type and the program that opens it; the desktop learns of it through
// the MIME type "application/x-ondo-saved-search" and the program's desktop
// entry, both data files installed with the program (store/data/).
#include <string>

namespace ondo {

inline constexpr const char* kSavedSearchExtension = ".ondo";
inline constexpr const char* kSavedSearchClass = "OndoSavedSearch.1";
inline constexpr const char* kSavedSearchMimeType = "application/x-ondo-saved-search";

// Writes, in the classes root, ".ondo" = "OndoSavedSearch.1",
// "OndoSavedSearch.1\DefaultIcon" = program path + ",0" and
// "OndoSavedSearch.1\shell\open\command" = program path + " \"%1\"" (each a
// key's default value; missing keys are made). A key that cannot be opened
// or made is skipped. Returns how many of the three were written.
int RegisterSavedSearchFileType(const std::string& programPath);

}  // namespace ondo
