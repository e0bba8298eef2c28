#pragma once
// The desktop's file manager over the session bus: the freedesktop.org
// FileManager1 interface ("org.freedesktop.FileManager1" at
// "/org/freedesktop/FileManager1").
#include <string>

namespace ondo::platform {

// Asks the file manager to open a window on the folder that holds `path`
// with the file (or folder) selected (ShowItems with the path's file URI).
// True when the file manager answered the call; false when there is no
// session bus, nobody owns the name, or the call failed (within 5 s).
bool ShowItemInFileManager(const std::string& path);

}  // namespace ondo::platform
