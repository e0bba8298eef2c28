#pragma once
// Showing a file selected in the desktop's file manager, through the
// session bus's org.freedesktop.FileManager1 ShowItems with the file's URI
// as one argument (the path is never spliced into a command line).
#include <string>

namespace ondo::platform {

// False when there is no session bus or no file manager answered.
bool ShowFileInFileManager(const std::string& path);

}  // namespace ondo::platform
