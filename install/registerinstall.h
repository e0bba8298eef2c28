#pragma once
// Registering an installation: what both roads of installing (the build's
// "cmake --install" and the installer) write for a program folder.
#include <string>

namespace ondo {

inline constexpr const char* kInstallFileListName = "install.log";

// Into the machine registry in force (the caller points it at the
// installation): the uninstall entries of the product word and of the base
// name, "ExeLoc" and "Ver" under the product key, the document viewer's
// "FilterPath" and class key, and the mail set-up key. Then the link
// "<prefix>/bin/ondo" when the folder is "<prefix>/lib/ondo", and the file
// list (WriteInstallFileList). False with `error` set when a part fails.
bool RegisterInstallation(const std::string& programFolder, std::string& error);

// "install.log" in the program folder: the line "[exepath]", then every
// file below the folder by its relative path, in byte order ("install.log"
// itself among them), written through a temporary file.
bool WriteInstallFileList(const std::string& programFolder, std::string& error);

}  // namespace ondo
