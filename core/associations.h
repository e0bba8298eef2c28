#pragma once
// Which program the user chose to open a kind of file: the desktop's default
// applications (the freedesktop mimeapps.list files, then the installed
// applications that declare the type, through each applications folder's
// mimeinfo.cache), and how to start one on a file or address.
//
// Looked up for the file's MIME type first, then for each type it derives
// from (a C source file is also plain text). The folders are those of the
// XDG base-directory variables.
#include <optional>
#include <string>
#include <vector>

namespace ondo {

struct DesktopApp {
  std::string id;                 // "org.example.Viewer.desktop"
  std::string desktopFile;        // its full path
  std::vector<std::string> exec;  // the Exec line split into arguments, field codes kept
  bool terminal = false;          // "Terminal=true": runs in a terminal window
};

// The default application for a MIME type name, none when there is none.
std::optional<DesktopApp> DefaultAppForMimeType(const std::string& mimeType);

// The default application for a file, by its MIME type (by content when the
// file exists, else by its name).
std::optional<DesktopApp> DefaultAppForFile(const std::string& path);

// The program and arguments that open `target` (a path or an address) with
// the application: field codes %f %F %u %U become the target, %% a "%", other
// field codes are dropped; without a target code the target is appended.
std::vector<std::string> ExecArguments(const DesktopApp& app, const std::string& target);

// The program and arguments that run a terminal program in the user's
// terminal window: "x-terminal-emulator -e" and the program's arguments.
std::vector<std::string> InTerminal(const std::vector<std::string>& arguments);

}  // namespace ondo
