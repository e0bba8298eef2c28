/*
 * Maps shell folder ids to this user's folders and expands %NAME% variables in texts. Folder
 * lookups combine Qt's standard locations with the platform layer's home, config and data folders;
 * nothing is cached, so each call asks again.
 */
#include "core/shellpaths.h"

#include <QStandardPaths>
#include <cstdlib>

#include "platform/folders.h"

namespace ondo {
namespace {

std::string Location(QStandardPaths::StandardLocation location) {
  return QStandardPaths::writableLocation(location).toStdString();
}

}  // namespace

std::string SpecialFolderPath(int shellFolder) {
  std::string path;
  switch (shellFolder) {
    case kShellDesktop:
    case kShellDesktopDirectory: path = Location(QStandardPaths::DesktopLocation); break;
    case kShellPersonal: path = Location(QStandardPaths::DocumentsLocation); break;
    case kShellMusic: path = Location(QStandardPaths::MusicLocation); break;
    case kShellVideo: path = Location(QStandardPaths::MoviesLocation); break;
    case kShellPictures: path = Location(QStandardPaths::PicturesLocation); break;
    case kShellFonts: path = Location(QStandardPaths::FontsLocation); break;
    case kShellTemplates: path = platform::JoinPath(platform::HomeFolder(), "Templates"); break;
    case kShellPrograms:
    case kShellStartMenu: path = Location(QStandardPaths::ApplicationsLocation); break;
    case kShellStartup: path = platform::JoinPath(platform::ConfigHome(), "autostart"); break;
    case kShellAppData: path = platform::ConfigHome(); break;
    case kShellLocalAppData: path = platform::DataRoot(); break;
    case kShellInternetCache: path = Location(QStandardPaths::GenericCacheLocation); break;
    case kShellProfile: path = platform::HomeFolder(); break;
    default: break;
  }
  // Also covers a known id whose location Qt cannot determine, as writableLocation then returns an
  // empty string.
  return path.empty() ? "::" : path;
}

std::string LongPathName(const std::string& path) { return path; }

// The output is cleared first, so it must not be the string that `text` views. With A=1 and B
// unset, "%A%-%B%" first yields "1" and leaves "-%B%", which is then appended unchanged: the
// result is "1-%B%" and false.
bool ExpandEnvironmentVars(std::string_view text, std::string* expanded) {
  std::string& out = *expanded;
  out.clear();
  while (true) {
    size_t open = text.find('%');
    size_t close = open == std::string_view::npos ? open : text.find('%', open + 1);
    if (close == std::string_view::npos) {
      out += text;
      return true;
    }
    std::string name(text.substr(open + 1, close - open - 1));
    // "%%" gives an empty name and is treated like an undefined variable.
    const char* value = name.empty() ? nullptr : std::getenv(name.c_str());
    if (!value || !*value) {
      out += text;
      return false;
    }
    out += text.substr(0, open);
    out += value;
    // Drops the closing "%" too, so it cannot open the next name.
    text.remove_prefix(close + 1);
  }
}

}  // namespace ondo
