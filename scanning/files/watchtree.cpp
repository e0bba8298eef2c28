#include "scanning/files/watchtree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "scanning/files/fileaccess.h"

namespace ondo {

namespace {

constexpr std::uint32_t kStructureEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;

bool SameDeviceFolder(int folderFd, const char* name, dev_t device) {
  struct stat info;
  return fstatat(folderFd, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode) && info.st_dev == device;
}

}  // namespace

TWatchTree::TWatchTree(int inotifyFd, std::string root, std::uint8_t kinds, bool subtree,
                       std::shared_ptr<TWatchBudget> budget, TFolderFilter filter)
    : fd_(inotifyFd),
      root_(std::move(root)),
      kinds_(kinds),
      subtree_(subtree),
      budget_(std::move(budget)),
      watchMask_(EventMask(kinds)),
      filter_(std::move(filter)) {
  if (root_.empty() || root_.back() != '/') root_ += '/';
}

TWatchTree::~TWatchTree() {
  if (budget_) budget_->Give(byWd_.size());
}

std::uint32_t TWatchTree::EventMask(std::uint8_t kinds) {
  if (kinds == 0) return 0;
  std::uint32_t mask = kStructureEvents | IN_ONLYDIR | IN_DONT_FOLLOW | IN_EXCL_UNLINK;
  if (kinds & (kNotifySize | kNotifyLastWrite)) mask |= IN_MODIFY;
  if (kinds & kNotifyLastWrite) mask |= IN_CLOSE_WRITE;
  if (kinds & (kNotifyAttributes | kNotifySecurity | kNotifyLastWrite)) mask |= IN_ATTRIB;
  if (kinds & kNotifyLastAccess) mask |= IN_ACCESS;
  return mask;
}

bool TWatchTree::Reports(std::uint32_t mask) const {
  const bool folder = (mask & IN_ISDIR) != 0;
  const std::uint8_t nameKind = folder ? kNotifyDirName : kNotifyFileName;
  if (mask & IN_CREATE) return (kinds_ & (nameKind | kNotifyCreation)) != 0;
  if (mask & (IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO)) return (kinds_ & nameKind) != 0;
  if (mask & IN_MODIFY) return (kinds_ & (kNotifySize | kNotifyLastWrite)) != 0;
  if (mask & IN_CLOSE_WRITE) return (kinds_ & kNotifyLastWrite) != 0;
  if (mask & IN_ATTRIB) return (kinds_ & (kNotifyAttributes | kNotifySecurity | kNotifyLastWrite)) != 0;
  if (mask & IN_ACCESS) return (kinds_ & kNotifyLastAccess) != 0;
  return false;
}

void TWatchTree::NoteLoss(const std::string& text) {
  if (loss_.empty()) loss_ = text;
}

std::string TWatchTree::TakeLoss() {
  std::string loss;
  loss.swap(loss_);
  return loss;
}

bool TWatchTree::TakeDeniedChanged() { return std::exchange(deniedChanged_, false); }

bool TWatchTree::AddWatch(const std::string& relative, int* error) {
  int wd = -1;
  const bool taken = !budget_ || budget_->Take();
  if (taken) {
    wd = inotify_add_watch(fd_, (root_ + relative).c_str(), watchMask_);
  } else {
    errno = ENOSPC;
  }
  if (wd < 0) {
    const int code = errno;
    if (taken && budget_) budget_->Give();
    if (error != nullptr) *error = code;
    if (code == ENOSPC) {
      watchesMissing_ = true;
      NoteLoss(taken ? "out of inotify watches (fs.inotify.max_user_watches)"
                     : "the watches left to other programs are reached (fs.inotify.max_user_watches)");
    } else if (code == EACCES && denied_.insert(relative).second) {
      deniedChanged_ = true;
    }
    return false;
  }
  // A folder reached twice (the same inode) keeps its first path and its
  // one watch.
  if (byWd_.emplace(wd, relative).second) {
    byPath_[relative] = wd;
    searchWords_[relative] = SearchWordsOf(relative);
  } else if (budget_) {
    budget_->Give();
  }
  if (denied_.erase(relative) != 0) deniedChanged_ = true;
  return true;
}

void TWatchTree::ForgetWatch(int wd) {
  const auto watch = byWd_.find(wd);
  if (watch == byWd_.end()) return;
  byPath_.erase(watch->second);
  searchWords_.erase(watch->second);
  byWd_.erase(watch);
  if (budget_) budget_->Give();
}

std::string TWatchTree::SearchWordsOf(const std::string& relative) const {
  std::string allow, deny;
  if (!ReadFolderSearchAccess(root_ + relative, allow, deny)) return {};
  return allow + "|" + deny;
}

bool TWatchTree::SearchWordsChanged(const std::string& path) {
  const auto seen = searchWords_.find(path + "/");
  if (seen == searchWords_.end()) return false;
  std::string now = SearchWordsOf(path + "/");
  if (now == seen->second) return false;
  seen->second = std::move(now);
  return true;
}

bool TWatchTree::AccessChanged(const std::string& path) {
  const std::string child = path + "/";
  const bool readable = faccessat(AT_FDCWD, (root_ + child).c_str(), R_OK | X_OK, AT_EACCESS) == 0;
  if (denied_.count(child) != 0) {
    if (!readable) return false;
    if (!AddWatch(child, nullptr)) return false;
    WatchBelow(child);
    return true;
  }
  if (readable || byPath_.count(child) == 0) return false;
  // Watched but no longer readable: walked again (its contents go from the
  // index) and kept as denied, so that it is walked once more when it can
  // be read again.
  denied_.insert(child);
  deniedChanged_ = true;
  return true;
}

bool TWatchTree::WatchRoot() {
  int error = 0;
  if (AddWatch("", &error)) return true;
  errno = error;
  return false;
}

void TWatchTree::WatchBelow(const std::string& relative, const std::atomic<bool>* stop) {
  if (!subtree_) return;
  std::vector<std::string> pending{relative};
  while (!pending.empty() && !watchesMissing_) {
    if (stop != nullptr && stop->load()) return;
    const std::string folder = std::move(pending.back());
    pending.pop_back();
    DIR* listing = opendir((root_ + folder).c_str());
    if (listing == nullptr) continue;
    struct stat self;
    if (fstat(dirfd(listing), &self) != 0) {
      closedir(listing);
      continue;
    }
    while (const dirent* item = readdir(listing)) {
      if (std::strcmp(item->d_name, ".") == 0 || std::strcmp(item->d_name, "..") == 0) continue;
      if (item->d_type != DT_DIR && item->d_type != DT_UNKNOWN) continue;
      if (!SameDeviceFolder(dirfd(listing), item->d_name, self.st_dev)) continue;
      const std::string child = folder + item->d_name + "/";
      if (!Enters(child)) continue;
      if (AddWatch(child, nullptr)) {
        pending.push_back(child);
      } else if (watchesMissing_) {
        break;
      }
    }
    closedir(listing);
  }
}

void TWatchTree::DropWatchesUnder(const std::string& relative) {
  auto it = byPath_.lower_bound(relative);
  while (it != byPath_.end() && it->first.compare(0, relative.size(), relative) == 0) {
    inotify_rm_watch(fd_, it->second);
    byWd_.erase(it->second);
    searchWords_.erase(it->first);
    it = byPath_.erase(it);
    if (budget_) budget_->Give();
  }
  auto denied = denied_.lower_bound(relative);
  while (denied != denied_.end() && denied->compare(0, relative.size(), relative) == 0) {
    denied = denied_.erase(denied);
    deniedChanged_ = true;
  }
}

void TWatchTree::HandleEvent(int wd, std::uint32_t mask, std::uint32_t cookie, const std::string& name,
                             TDirChanges& out) {
  if (mask & IN_Q_OVERFLOW) {
    NoteLoss("change notifications lost (inotify queue overflow)");
    return;
  }
  const auto watch = byWd_.find(wd);
  if (watch == byWd_.end()) return;
  const std::string folder = watch->second;
  if (mask & IN_IGNORED) {
    ForgetWatch(wd);
    return;
  }
  if (mask & (IN_DELETE_SELF | IN_MOVE_SELF)) {
    // Below the root the parent's own event tells of it; the root itself
    // gone leaves nothing watched at its path.
    if (folder.empty()) {
      watchesMissing_ = true;
      NoteLoss("the watched folder was removed or moved");
    }
    return;
  }
  if (name.empty()) return;  // an event of the watched folder itself
  const std::string path = folder + name;
  const bool isFolder = (mask & IN_ISDIR) != 0;
  const bool reported = Reports(mask);
  if ((mask & (IN_CREATE | IN_MOVED_TO)) && isFolder && subtree_) {
    struct stat parent;
    struct stat self;
    const std::string child = path + "/";
    if (stat((root_ + folder).c_str(), &parent) == 0 && lstat((root_ + path).c_str(), &self) == 0 &&
        S_ISDIR(self.st_mode) && self.st_dev == parent.st_dev && Enters(child) && AddWatch(child, nullptr)) {
      WatchBelow(child);
    }
  }
  if ((mask & IN_ATTRIB) && isFolder && subtree_ && (AccessChanged(path) || SearchWordsChanged(path))) {
    out.emplace_back(path, kDirActionAdded);
    return;
  }
  // A removed folder's own watch goes with its IN_IGNORED; a denied one has
  // none.
  if ((mask & IN_DELETE) && isFolder && denied_.erase(path + "/") != 0) deniedChanged_ = true;
  if (mask & IN_MOVED_FROM) {
    if (isFolder) DropWatchesUnder(path + "/");
    if (reported) pendingMoves_.emplace_back(cookie, path);
    return;
  }
  if (mask & IN_MOVED_TO) {
    for (auto it = pendingMoves_.begin(); it != pendingMoves_.end(); ++it) {
      if (it->first != cookie) continue;
      out.emplace_back(it->second, kDirActionRenamedOld);
      pendingMoves_.erase(it);
      break;
    }
    if (reported) out.emplace_back(path, kDirActionRenamedNew);
    return;
  }
  if (!reported) return;
  if (mask & IN_CREATE) {
    out.emplace_back(path, kDirActionAdded);
  } else if (mask & IN_DELETE) {
    out.emplace_back(path, kDirActionRemoved);
  } else {
    out.emplace_back(path, kDirActionModified);
  }
}

void TWatchTree::HandleBuffer(const char* buffer, std::size_t length, TDirChanges& out) {
  std::size_t offset = 0;
  while (offset + sizeof(inotify_event) <= length) {
    inotify_event event;
    std::memcpy(&event, buffer + offset, sizeof(event));
    const std::size_t size = sizeof(inotify_event) + event.len;
    if (offset + size > length) break;
    const char* name = buffer + offset + sizeof(inotify_event);
    HandleEvent(event.wd, event.mask, event.cookie, std::string(name, strnlen(name, event.len)), out);
    offset += size;
  }
  EndOfBatch(out);
}

void TWatchTree::EndOfBatch(TDirChanges& out) {
  for (const auto& [cookie, oldName] : pendingMoves_) out.emplace_back(oldName, kDirActionRenamedOld);
  pendingMoves_.clear();
}

}  // namespace ondo
