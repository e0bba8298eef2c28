#include "core/filehelpers.h"

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <memory>

#include "core/text/asciitext.h"
#include "core/text/utf8.h"
#include "platform/folders.h"

namespace ondo {

namespace {

struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

enum class EntryKind { Missing, File, Folder, FolderLink };

// What an entry is, without following a link into a folder.
EntryKind KindOf(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return EntryKind::Missing;
  if (S_ISDIR(st.st_mode)) return EntryKind::Folder;
  if (S_ISLNK(st.st_mode)) {
    struct stat target {};
    if (stat(path.c_str(), &target) != 0) return EntryKind::Missing;  // dangling
    return S_ISDIR(target.st_mode) ? EntryKind::FolderLink : EntryKind::File;
  }
  return EntryKind::File;
}

// The names in a folder in the file system's order, "." names left out.
std::vector<std::string> VisibleNames(const std::string& folder) {
  std::vector<std::string> names;
  DirHandle dir(opendir(folder.c_str()));
  if (!dir) return names;
  while (dirent* e = readdir(dir.get())) {
    if (e->d_name[0] != '.') names.emplace_back(e->d_name);
  }
  return names;
}

// One character of a name at `pos` (a whole UTF-8 sequence), for "?".
std::size_t CharLength(const std::string& text, std::size_t pos) { return DecodeUtf8At(text, pos).length; }

bool MatchFrom(const std::string& name, std::size_t n, const std::string& mask, std::size_t m) {
  while (m < mask.size()) {
    if (mask[m] == '*') {
      while (m < mask.size() && mask[m] == '*') ++m;
      if (m == mask.size()) return true;
      for (std::size_t i = n; i < name.size(); i += CharLength(name, i)) {
        if (MatchFrom(name, i, mask, m)) return true;
      }
      return false;
    }
    if (n >= name.size()) return false;
    if (mask[m] == '?') {
      n += CharLength(name, n);
      m += CharLength(mask, m);
      continue;
    }
    if (mask[m] != name[n]) return false;
    ++m, ++n;
  }
  return n == name.size();
}

void CollectInto(const std::string& folder, std::vector<std::string>& list, bool addFolders, bool addFiles,
                 bool recurse, const std::string& mask, bool skipCache) {
  for (const std::string& name : VisibleNames(folder)) {
    if (!MatchesFileMask(name, mask)) continue;
    const std::string path = platform::JoinPath(folder, name);
    const EntryKind kind = KindOf(path);
    if (kind == EntryKind::Missing) continue;
    if (kind == EntryKind::File) {
      if (addFiles) list.push_back(path);
      continue;
    }
    if (skipCache && LowerCaseText(name) == "cache") continue;
    if (addFolders) list.push_back(path);
    if (recurse && kind == EntryKind::Folder) CollectInto(path, list, addFolders, addFiles, recurse, mask, false);
  }
}

}  // namespace

bool FolderExists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string WithoutTrailingSlash(const std::string& path) {
  std::string out = path;
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

int64_t FileSizeByName(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  return static_cast<int64_t>(st.st_size);
}

SystemTime FileWriteTime(const std::string& path) {
  SystemTime out;
  struct stat st {};
  if (path.empty() || stat(WithoutTrailingSlash(path).c_str(), &st) != 0) return out;
  struct tm local {};
  if (!localtime_r(&st.st_mtim.tv_sec, &local)) return out;
  out.year = static_cast<uint16_t>(local.tm_year + 1900);
  out.month = static_cast<uint16_t>(local.tm_mon + 1);
  out.dayOfWeek = static_cast<uint16_t>(local.tm_wday);
  out.day = static_cast<uint16_t>(local.tm_mday);
  out.hour = static_cast<uint16_t>(local.tm_hour);
  out.minute = static_cast<uint16_t>(local.tm_min);
  out.second = static_cast<uint16_t>(local.tm_sec);
  out.milliseconds = static_cast<uint16_t>(st.st_mtim.tv_nsec / 1000000);
  return out;
}

void DeleteFolderFiles(const std::string& folder, int count) {
  if (folder.empty()) return;
  const std::string base = WithoutTrailingSlash(folder);
  int deleted = 0;
  for (const std::string& name : VisibleNames(base)) {
    if (count >= 0 && deleted >= count) break;
    const std::string path = platform::JoinPath(base, name);
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
    if (unlink(path.c_str()) == 0) ++deleted;
  }
  rmdir(base.c_str());
}

bool MatchesFileMask(const std::string& name, const std::string& mask) {
  if (mask.empty() || mask == "*" || mask == "*.*") return true;
  return MatchFrom(name, 0, mask, 0);
}

void CollectFiles(const std::string& folder, std::vector<std::string>& list, bool addFolders, bool addFiles,
                  bool recurse, const std::string& mask, bool skipCache) {
  if (folder.empty()) return;
  CollectInto(WithoutTrailingSlash(folder), list, addFolders, addFiles, recurse, mask, skipCache);
}

}  // namespace ondo
