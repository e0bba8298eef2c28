#pragma once
// What the file source asks of the parts around it: the document viewer's
// state, the administrator options file, the Eudora mail folder and the read
// access list of a file. Each is a replaceable function; the part that owns
// the answer installs its own at start-up (SetFileSourceServices), and an
// empty one gives the fallback named below.
#include <cstddef>
#include <functional>
#include <string>

namespace ondo {

struct TFileSourceServices {
  // Whether the document viewer is switched on. Fallback: true.
  std::function<bool()> viewerEnabled;
  // Whether it is installed and switched on. Fallback: viewerEnabled.
  std::function<bool()> viewerUsable;
  // Whether it is installed (whether or not it is switched on). Fallback: true.
  std::function<bool()> viewerInstalled;
  // Whether the viewer's filter pack is installed. Fallback: true.
  std::function<bool()> filterPackInstalled;
  // A boolean of the administrator options. Fallback: section/key of
  // "adminoptions.ini" in the program folder, `def` when missing.
  std::function<bool(const std::string& section, const std::string& key, bool def)> adminOption;
  // The Eudora mail folder. Fallback: "General"/"EudoraFolder" when it names
  // an existing folder, else empty.
  std::function<std::string()> eudoraMailFolder;
  // The words of the users and groups that may, and may not, read the file;
  // false when the access list cannot be read. Fallback: the file's owner,
  // group, mode and POSIX access list with the folders above it
  // (ReadPathAccess).
  std::function<bool(const std::string& path, std::string& allow, std::string& deny)> fileReadAcl;
  // The user's inotify watches (fs.inotify.max_user_watches); 0 unknown.
  // Fallback: the kernel's value (ReadUserWatchLimit).
  std::function<std::size_t()> userWatchLimit;
};

void SetFileSourceServices(const TFileSourceServices& services);
// The services installed so far (to change one of them).
TFileSourceServices FileSourceServices();

bool ViewerEnabled();
bool ViewerUsable();
bool ViewerInstalled();
bool FilterPackInstalled();
bool AdminOptionBool(const std::string& section, const std::string& key, bool def);
std::string GetEudoraMailFolder();
bool GetFileReadAcl(const std::string& path, std::string& allow, std::string& deny);
std::size_t UserWatchLimit();

}  // namespace ondo
