/*
 * Works out the program's per-user folders from environment variables, with fallbacks below the
 * home or temporary folder. Data, config and state paths are only computed, while the runtime and
 * temp folders also go through EnsurePrivateFolder and come back empty when it refuses them.
 * MachineRuntimeFolder tries its own candidates before it falls back to RuntimeFolder. The
 * program's path and folder are cached; the other paths are worked out again on each call.
 */
#include "platform/folders.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ondo::platform {
namespace {

// A variable set to an empty string counts as unset.
std::string EnvOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return (v && *v) ? std::string(v) : fallback;
}

void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

std::string SystemTemp() { return EnvOr("TMPDIR", "/tmp"); }

}  // namespace

std::string JoinPath(const std::string& head, const std::string& tail) {
  if (head.empty()) return tail;
  if (tail.empty()) return head;
  // "/a//" and "/b" give "/a/b". A head of "/" keeps its slash and gets no second one, so "/" and
  // "b" give "/b".
  std::string out = head;
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  size_t start = 0;
  while (start < tail.size() && tail[start] == '/') ++start;
  if (out != "/") out += '/';
  out.append(tail, start, std::string::npos);
  return out;
}

std::string ProgramPath() {
  // The executable of a process does not change: read once (the settings
  // stores ask for it on every registry access).
  static const std::string path = [] {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    // On failure the path is empty for the whole run, and so is ProgramFolder.
    return ec ? std::string() : p.string();
  }();
  return path;
}

std::string ProgramFolder() {
  static const std::string folder = std::filesystem::path(ProgramPath()).parent_path().string();
  return folder;
}

std::string HomeFolder() {
  if (const char* h = std::getenv("HOME"); h && *h) return h;
  if (passwd* pw = getpwuid(getuid())) return pw->pw_dir;
  return "/";
}

std::string DataRoot() { return EnvOr("XDG_DATA_HOME", JoinPath(HomeFolder(), ".local/share")); }

std::string DataFolderFor(const std::string& baseName) { return JoinPath(DataRoot(), baseName); }

std::string ConfigHome() { return EnvOr("XDG_CONFIG_HOME", JoinPath(HomeFolder(), ".config")); }

std::string StateHome() { return EnvOr("XDG_STATE_HOME", JoinPath(HomeFolder(), ".local/state")); }

bool EnsurePrivateFolder(const std::string& path, std::string* error) {
  if (path.empty()) {
    SetError(error, "empty folder name");
    return false;
  }
  std::error_code ec;
  std::filesystem::path p(path);
  // Parents get default rights; only the last folder is made 0700. An error here is not reported
  // itself, since mkdir then fails and gives the reason.
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  // An existing entry is no failure yet: it still has to pass the checks below.
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    SetError(error, "cannot create " + path + ": " + std::strerror(errno));
    return false;
  }
  struct stat st {};
  // lstat looks at the entry itself, where stat would follow a symbolic link and describe its
  // target.
  if (lstat(path.c_str(), &st) != 0) {
    SetError(error, "cannot read " + path + ": " + std::strerror(errno));
    return false;
  }
  if (S_ISLNK(st.st_mode) || !S_ISDIR(st.st_mode)) {
    SetError(error, path + " is not a folder");
    return false;
  }
  if (st.st_uid != getuid()) {
    SetError(error, path + " belongs to another user");
    return false;
  }
  if ((st.st_mode & 0777) != 0700 && chmod(path.c_str(), 0700) != 0) {
    SetError(error, "cannot restrict " + path + ": " + std::strerror(errno));
    return false;
  }
  return true;
}

std::string RuntimeFolder(std::string* error) {
  std::string base = EnvOr("XDG_RUNTIME_DIR", "");
  // The user id in the name keeps users apart in a shared temp folder, as in
  // /tmp/ondo-runtime-1000.
  std::string path = base.empty() ? JoinPath(SystemTemp(), "ondo-runtime-" + std::to_string(getuid()))
                                  : JoinPath(base, "ondo");
  return EnsurePrivateFolder(path, error) ? path : std::string();
}

std::string MachineRuntimeFolder(std::string* error) {
  std::string forced = EnvOr("ONDO_MACHINE_RUNTIME_DIR", "");
  // A folder set through the variable is final: when it cannot be used, the result is empty and
  // the other candidates are not tried.
  if (!forced.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(forced, ec);
    if (access(forced.c_str(), W_OK | X_OK) == 0) return forced;
    SetError(error, "cannot write " + forced);
    return std::string();
  }
  if (access("/run/ondo", W_OK | X_OK) == 0) return "/run/ondo";
  return RuntimeFolder(error);
}

std::string UserTempFolder(std::string* error) {
  std::string path = JoinPath(SystemTemp(), "ondo-" + std::to_string(getuid()));
  return EnsurePrivateFolder(path, error) ? path : std::string();
}

}  // namespace ondo::platform
