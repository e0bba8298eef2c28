#include "scanning/files/mounts.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <sstream>

namespace ondo {
namespace {

constexpr const char* kKernelMountTable = "/proc/self/mountinfo";
// The kernel's change event is looked at no more often than this: a walk
// asks for every path it meets, and a mount made or removed is seen this
// much later at most.
constexpr auto kChangeCheckGap = std::chrono::milliseconds(50);

const std::set<std::string>& DiskTypes() {
  static const std::set<std::string> types = {
      "ext2", "ext3",  "ext4",    "xfs",  "btrfs",  "zfs",    "f2fs",     "jfs",    "reiserfs", "vfat",
      "msdos", "exfat", "ntfs",   "ntfs3", "fuseblk", "hfs",  "hfsplus", "bcachefs", "nilfs2",  "overlay"};
  return types;
}

const std::set<std::string>& NetworkTypes() {
  static const std::set<std::string> types = {"nfs",  "nfs4", "cifs",      "smb3",   "smbfs", "ncpfs",
                                              "ncp",  "afs",  "coda",      "9p",     "ceph",  "glusterfs",
                                              "lustre", "davfs", "fuse",   "sshfs", "gfs2",  "ocfs2"};
  return types;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// Mount-table fields escape blanks, tabs, line breaks and backslashes as
// three octal digits.
std::string Unescape(const std::string& field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      const std::string digits = field.substr(i + 1, 3);
      if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '7'; })) {
        out += static_cast<char>(std::stoi(digits, nullptr, 8));
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

std::string ReadAll(int fd) {
  std::string text;
  char buffer[8192];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(got));
  return text;
}

// The table and the open descriptor whose change events tell when to read
// it again.
class TMountTableCache {
 public:
  // Calls `use` with the current table under the lock, so that a look-up
  // per walked path needs no copy of it.
  template <typename Use>
  auto WithMounts(Use&& use) {
    std::lock_guard<std::mutex> guard(mutex_);
    const auto now = std::chrono::steady_clock::now();
    if (fd_ >= 0 && now - lastCheck_ >= kChangeCheckGap) {
      lastCheck_ = now;
      pollfd event{fd_, POLLPRI, 0};
      if (poll(&event, 1, 0) > 0 && (event.revents & (POLLPRI | POLLERR))) Close();
    }
    if (fd_ < 0) {
      fd_ = open(path_.empty() ? kKernelMountTable : path_.c_str(), O_RDONLY | O_CLOEXEC);
      mounts_ = fd_ >= 0 ? ParseMountTable(ReadAll(fd_)) : std::vector<TMountEntry>{};
      lastCheck_ = now;
    }
    return use(static_cast<const std::vector<TMountEntry>&>(mounts_));
  }
  void SetPath(const std::string& path) {
    std::lock_guard<std::mutex> guard(mutex_);
    Close();
    path_ = path;
  }

 private:
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }
  std::mutex mutex_;
  std::string path_;
  int fd_ = -1;
  std::chrono::steady_clock::time_point lastCheck_;
  std::vector<TMountEntry> mounts_;
};

TMountTableCache& Cache() {
  static TMountTableCache cache;
  return cache;
}

// Whether `path` lies at or below `mountPoint`.
bool AtOrBelow(const std::string& path, const std::string& mountPoint) {
  if (mountPoint == "/") return StartsWith(path, "/");
  return StartsWith(path, mountPoint) && (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

}  // namespace

TMountKind ClassifyMount(const std::string& fsType, const std::string& mountPoint) {
  if (NetworkTypes().count(fsType) || (StartsWith(fsType, "fuse.") && fsType != "fuseblk")) return TMountKind::Network;
  if (!DiskTypes().count(fsType)) return TMountKind::Other;
  if (StartsWith(mountPoint, "/media/") || StartsWith(mountPoint, "/run/media/")) return TMountKind::Other;
  return TMountKind::LocalDisk;
}

std::vector<TMountEntry> ParseMountTable(const std::string& text) {
  std::vector<TMountEntry> mounts;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    // id parent major:minor root mount-point options [optional...] - type source super-options
    std::istringstream fields(line);
    std::vector<std::string> parts;
    std::string field;
    while (fields >> field) parts.push_back(field);
    auto separator = std::find(parts.begin(), parts.end(), "-");
    if (parts.size() < 6 || separator == parts.end() || separator - parts.begin() < 6 || parts.end() - separator < 3) {
      continue;
    }
    TMountEntry entry;
    entry.mountPoint = Unescape(parts[4]);
    while (entry.mountPoint.size() > 1 && entry.mountPoint.back() == '/') entry.mountPoint.pop_back();
    if (entry.mountPoint.empty() || entry.mountPoint[0] != '/') continue;
    entry.fsType = *(separator + 1);
    entry.source = Unescape(*(separator + 2));
    entry.kind = ClassifyMount(entry.fsType, entry.mountPoint);
    mounts.push_back(std::move(entry));
  }
  return mounts;
}

void SetMountTablePath(const std::string& path) { Cache().SetPath(path); }

std::vector<TMountEntry> CurrentMounts() {
  return Cache().WithMounts([](const std::vector<TMountEntry>& mounts) { return mounts; });
}

std::vector<std::string> LocalDiskRoots() {
  // A later mount on the same point hides the earlier one.
  std::map<std::string, TMountKind> seen;
  for (const auto& mount : CurrentMounts()) seen[mount.mountPoint] = mount.kind;
  std::vector<std::string> roots;
  for (const auto& [point, kind] : seen) {
    if (kind == TMountKind::LocalDisk) roots.push_back(point);
  }
  return roots;
}

std::string NetworkMountPointOf(const std::string& path) {
  return Cache().WithMounts([&path](const std::vector<TMountEntry>& mounts) {
    const TMountEntry* deepest = nullptr;
    for (const auto& mount : mounts) {
      // Of mounts on the same point the later one is seen.
      if (AtOrBelow(path, mount.mountPoint) && (!deepest || mount.mountPoint.size() >= deepest->mountPoint.size())) {
        deepest = &mount;
      }
    }
    return deepest && deepest->kind == TMountKind::Network ? deepest->mountPoint : std::string();
  });
}

bool IsNetworkMountPath(const std::string& path) { return !NetworkMountPointOf(path).empty(); }

}  // namespace ondo
