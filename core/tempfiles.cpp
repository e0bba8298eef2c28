#include "core/tempfiles.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/folders.h"

namespace ondo {
namespace {

constexpr size_t kMaxTempPathBytes = 250;
constexpr int kNumberedFolders = 998;

// Folder name and the folders handed out so far; the base name is set once at
// start-up but may be read on any thread.
struct FolderState {
  std::mutex lock;
  std::string baseName = "Ondo";
  std::set<std::string> used;
};

FolderState& Folders() {
  static auto* state = new FolderState;  // never freed: used up to the very end
  return *state;
}

// The live records and the files that could not be deleted yet.
struct Registry {
  std::mutex lock;
  std::set<const TTempFile*> live;
  std::set<std::string> leftOver;
};

Registry* g_registry = nullptr;
std::once_flag g_registryOnce;

Registry& TheRegistry() {
  std::call_once(g_registryOnce, [] { g_registry = new Registry; });
  return *g_registry;
}

// Deletes what is left at the normal end of a process that made temporary
// files.
struct EndOfProcess {
  ~EndOfProcess() {
    if (g_registry) DeleteAllTempFiles();
  }
} g_endOfProcess;

bool IsUsableFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

bool StartsWithFolded(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char p, char t) {
    return p == ((t >= 'A' && t <= 'Z') ? static_cast<char>(t - 'A' + 'a') : t);
  });
}

// Cuts `text` to at most `bytes` bytes without splitting a UTF-8 sequence.
void CutUtf8(std::string& text, size_t bytes) {
  if (text.size() <= bytes) return;
  while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) --bytes;
  text.resize(bytes);
}

bool PathIsFree(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) != 0 && errno == ENOENT;
}

std::string FolderWithoutSlash(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

// Deletes every entry of the folder `dirFd` that is not a folder (links
// included, never followed) and returns the names of its subfolders.
std::vector<std::string> RemoveFilesIn(int dirFd) {
  std::vector<std::string> files, folders;
  int listFd = dup(dirFd);
  if (listFd < 0) return folders;
  DIR* dir = fdopendir(listFd);
  if (!dir) {
    close(listFd);
    return folders;
  }
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    if (fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    (S_ISDIR(st.st_mode) ? folders : files).push_back(name);
  }
  closedir(dir);
  for (const auto& name : files) unlinkat(dirFd, name.c_str(), 0);
  return folders;
}

// Empties `folder` as ClearProductTempFolder describes. The folder must be a
// real folder owned by this user.
void ClearFolder(const std::string& folder) {
  int fd = open(FolderWithoutSlash(folder).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st {};
  if (fstat(fd, &st) == 0 && st.st_uid == getuid()) {
    for (const auto& name : RemoveFilesIn(fd)) {
      int sub = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub < 0) continue;
      RemoveFilesIn(sub);
      close(sub);
      unlinkat(fd, name.c_str(), AT_REMOVEDIR);
    }
  }
  close(fd);
}

bool DeleteFileIfThere(const std::string& path) {
  return unlink(path.c_str()) == 0 || errno == ENOENT;
}

using PathTaken = std::function<bool(const std::string& path)>;

std::string ChooseTempPath(const std::string& name, bool mayExist, const PathTaken& taken) {
  size_t slash = name.rfind('/');
  std::string fileName = slash == std::string::npos ? name : name.substr(slash + 1);
  if (!SafeFileName(fileName)) return std::string();

  size_t dot = fileName.rfind('.');
  std::string extension = dot == std::string::npos ? std::string() : fileName.substr(dot);
  std::string base = fileName;
  if (!extension.empty()) {
    for (size_t at; (at = base.find(extension)) != std::string::npos;) base.erase(at, extension.size());
  }

  std::string folder = ProductTempFolder();
  if (folder.empty()) return std::string();
  size_t fixed = folder.size() + extension.size();
  CutUtf8(base, fixed < kMaxTempPathBytes ? kMaxTempPathBytes - fixed : 0);
  fileName = base + extension;
  if (!IsUsableFileName(fileName)) return std::string();

  std::string path = folder + fileName;
  if (mayExist || !taken(path)) return path;
  for (int i = 1; i <= kNumberedFolders; ++i) {
    std::string sub = platform::JoinPath(folder, "c" + std::to_string(i));
    if (!platform::EnsurePrivateFolder(sub)) continue;
    path = platform::JoinPath(sub, fileName);
    if (!taken(path)) return path;
  }
  std::string unique = platform::JoinPath(folder, "r-XXXXXX");
  if (!mkdtemp(unique.data())) return std::string();
  return platform::JoinPath(unique, fileName);
}

}  // namespace

void SetTempFolderBaseName(const std::string& baseName) {
  std::lock_guard<std::mutex> hold(Folders().lock);
  Folders().baseName = baseName;
}

std::string TempFolderBaseName() {
  std::lock_guard<std::mutex> hold(Folders().lock);
  return Folders().baseName;
}

std::string ProductTempFolder() {
  std::string baseName = TempFolderBaseName();
  if (!IsUsableFileName(baseName)) return std::string();
  std::string user = platform::UserTempFolder();
  if (user.empty()) return std::string();
  std::string folder = platform::JoinPath(user, baseName);
  if (!platform::EnsurePrivateFolder(folder)) return std::string();
  folder += '/';
  std::lock_guard<std::mutex> hold(Folders().lock);
  Folders().used.insert(folder);
  return folder;
}

bool SafeFileName(std::string& name) {
  static constexpr std::string_view kReplaced("\\/?*:\"<>|\0", 10);
  for (char& c : name) {
    if (kReplaced.find(c) != std::string_view::npos) c = '-';
  }
  static const std::array<const char*, 11> kDevices = {"con.",  "aux.",  "prn.",  "nul.",
                                                       "com1.", "com2.", "com3.", "com4.",
                                                       "lpt1.", "lpt2.", "lpt3."};
  for (const char* device : kDevices) {
    if (StartsWithFolded(name, device)) {
      name.insert(0, "~");
      break;
    }
  }
  return IsUsableFileName(name);
}

std::string UniqueTempPath(const std::string& name, bool mayExist) {
  return ChooseTempPath(name, mayExist, [](const std::string& path) { return !PathIsFree(path); });
}

TTempFile::TTempFile(const std::string& name, int flag) : flag_(flag) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> hold(registry.lock);
  path_ = ChooseTempPath(name, false, [&registry](const std::string& path) {
    if (!PathIsFree(path) || registry.leftOver.count(path)) return true;
    return std::any_of(registry.live.begin(), registry.live.end(),
                       [&path](const TTempFile* file) { return file->Path() == path; });
  });
  registry.live.insert(this);
}

TTempFile::~TTempFile() {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> hold(registry.lock);
  registry.live.erase(this);
  if (!path_.empty() && !DeleteFileIfThere(path_)) registry.leftOver.insert(path_);
}

void ClearProductTempFolder() {
  std::string folder = ProductTempFolder();
  if (!folder.empty()) ClearFolder(folder);
}

void DeleteAllTempFiles() {
  {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> hold(registry.lock);
    for (const TTempFile* file : registry.live) {
      if (!file->Path().empty()) DeleteFileIfThere(file->Path());
    }
    for (auto it = registry.leftOver.begin(); it != registry.leftOver.end();) {
      it = DeleteFileIfThere(*it) ? registry.leftOver.erase(it) : std::next(it);
    }
  }
  std::set<std::string> used;
  {
    std::lock_guard<std::mutex> hold(Folders().lock);
    used = Folders().used;
  }
  for (const auto& folder : used) ClearFolder(folder);
}

}  // namespace ondo
