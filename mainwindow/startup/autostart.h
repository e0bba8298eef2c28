#pragma once
// The start-with-the-desktop entry: an XDG autostart file
// "<config home>/autostart/<name>.desktop" that runs the program, with
// "run minimised" as `env ONDO_START_MINIMIZED=1` before it. Headless.
#include <string>

namespace ondo {

// The entry's path for a name.
std::string AutostartEntryPath(const std::string& name);

// The file's text: the program path quoted as the desktop-entry format asks
// (so that blanks, quotes, "$", "`", "\" and "%" in it stay part of the
// path), optional arguments appended as one more quoted word.
std::string AutostartEntryText(const std::string& programPath, const std::string& name, bool runMinimized,
                               const std::string& arguments = {});

// Creates the entry when it does not exist (create) or deletes it; true when
// that is done. Developer builds report done without creating.
bool SetStartupShortcut(const std::string& programPath, bool create, const std::string& name, bool runMinimized);

}  // namespace ondo
