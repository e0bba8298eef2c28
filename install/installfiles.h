#pragma once
// The program's own files in its program folder that run: the programs and
// the libraries. They are installed with mode 0755, every other file of the
// program folder with 0644; nothing is ever set-id.
#include <string>
#include <sys/types.h>
#include <vector>

namespace ondo {

// Paths relative to the program folder.
const std::vector<std::string>& InstallProgramFiles();
// 0755 for a file of InstallProgramFiles(), else 0644.
mode_t InstallFileMode(const std::string& relativePath);

}  // namespace ondo
