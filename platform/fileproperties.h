#pragma once
// The desktop's properties window of files and folders over the session
// bus: ShowItemProperties of the freedesktop.org FileManager1 interface
// ("org.freedesktop.FileManager1" at "/org/freedesktop/FileManager1").
#include <string>
#include <vector>

namespace ondo::platform {

// Asks the file manager to show the properties of the paths (as file URIs).
// True when it answered; false when there is no session bus, nobody owns the
// name, or the call failed within 5 s. An empty list asks nothing (false).
bool ShowItemProperties(const std::vector<std::string>& paths);

}  // namespace ondo::platform
