#pragma once
// System folders, long path names and environment variables in texts.
#include <string>
#include <string_view>

namespace ondo {

// Shell folder ids, numbered as the shell numbers them.
enum ShellFolder : int {
  kShellDesktop = 0x00,
  kShellInternet = 0x01,
  kShellPrograms = 0x02,
  kShellControls = 0x03,
  kShellPrinters = 0x04,
  kShellPersonal = 0x05,
  kShellFavorites = 0x06,
  kShellStartup = 0x07,
  kShellRecent = 0x08,
  kShellSendTo = 0x09,
  kShellRecycleBin = 0x0a,
  kShellStartMenu = 0x0b,
  kShellMusic = 0x0d,
  kShellVideo = 0x0e,
  kShellDesktopDirectory = 0x10,
  kShellDrives = 0x11,
  kShellNetwork = 0x12,
  kShellFonts = 0x14,
  kShellTemplates = 0x15,
  kShellAppData = 0x1a,
  kShellLocalAppData = 0x1c,
  kShellInternetCache = 0x20,
  kShellPictures = 0x27,
  kShellProfile = 0x28,
};

// The file-system folder of a shell folder (XDG folders of this user), or
// "::" for a folder that has none here (virtual folders, unknown ids).
std::string SpecialFolderPath(int shellFolder);

// Linux paths have no short forms: the path as it is.
std::string LongPathName(const std::string& path);

// Replaces every %NAME% in `text` by the value of the environment variable
// NAME, in one pass from left to right (a value is never expanded again). A
// "%" without a closing "%" stays as it is. Returns false at the first
// variable that is undefined or empty; *expanded then holds the text with the
// variables before it replaced and the rest unchanged.
bool ExpandEnvironmentVars(std::string_view text, std::string* expanded);

}  // namespace ondo
