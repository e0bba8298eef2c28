#include "scanning/files/changequeue.h"

#include <algorithm>

#include "scanning/scanlog.h"

namespace ondo {

namespace {

constexpr std::size_t kRecentReleaseBytes = 1048576;

bool LessByPath(const TChangeEntry& entry, const std::string& path) { return entry.path < path; }

// How much walking an action asks for: a delete walks nothing, a modify the
// path's own item, an add also what lies in a folder.
int ActionWeight(int action) {
  switch (action) {
    case kChangeAdd:
      return 2;
    case kChangeModify:
      return 1;
    default:
      return 0;
  }
}

}  // namespace

std::vector<TChangeEntry>::iterator TChangeQueue::Find(const std::string& path) {
  return std::lower_bound(entries_.begin(), entries_.end(), path, LessByPath);
}

std::vector<TChangeEntry>::const_iterator TChangeQueue::Find(const std::string& path) const {
  return std::lower_bound(entries_.begin(), entries_.end(), path, LessByPath);
}

int TChangeQueue::ActionOf(const std::string& path) const {
  const auto it = Find(path);
  return it != entries_.end() && it->path == path ? it->action : -1;
}

bool TChangeQueue::LiesBelow(const std::string& path, const std::string& folder) {
  return !folder.empty() && folder.back() == '/' && path.size() > folder.size() &&
         path.compare(0, folder.size(), folder) == 0;
}

bool TChangeQueue::IsIgnoredChange(const std::string& path) const {
  if (hooks_.isPrivatePath && hooks_.isPrivatePath(path)) return true;
  return hooks_.isScanned && !hooks_.isScanned(path);
}

void TChangeQueue::AddChangeEntry(const std::string& path, int action) {
  const auto it = Find(path);
  if (it != entries_.end() && it->path == path) {
    if (ActionWeight(action) > ActionWeight(it->action)) it->action = action;
    return;
  }
  entries_.insert(it, TChangeEntry{path, action});
}

// Nothing is queued before the main window exists, while gathering is off,
// or for an ignored path. An add or modify already seen in this window of
// the recent-changes set is dropped; a delete of a path already queued too.
// A new path beyond the limit empties the queue and stops gathering.
bool TChangeQueue::QueueDirectoryChange(const std::string& path, int action) {
  if (hooks_.mainWindowExists && !hooks_.mainWindowExists()) return false;
  if (!hooks_.gathering || !hooks_.gathering()) return false;
  if (IsIgnoredChange(path)) return false;
  if (action == kChangeDelete) {
    if (ActionOf(path) >= 0) return false;
  } else {
    if (!recent_.insert(path).second) return false;
    recentBytes_ += path.size() + sizeof(std::string);
  }
  if (entries_.size() < kChangeQueueLimit || ActionOf(path) >= 0) {
    AddChangeEntry(path, action);
  } else {
    Overflow();
  }
  return true;
}

void TChangeQueue::Overflow() {
  Clear();
  if (hooks_.stopMonitoring) hooks_.stopMonitoring();
  if (hooks_.logUsage) {
    hooks_.logUsage(kStoppedGatheringText);
  } else {
    LogUsage(kStoppedGatheringText);
  }
}

void TChangeQueue::ClearRecentChanges() {
  if (recentBytes_ > kRecentReleaseBytes) {
    std::unordered_set<std::string>().swap(recent_);
  } else {
    recent_.clear();
  }
  recentBytes_ = 0;
}

void TChangeQueue::Clear() {
  std::vector<TChangeEntry>().swap(entries_);
  ClearRecentChanges();
}

std::vector<TChangeEntry> TChangeQueue::TakeChangedRoots(bool counting) {
  std::vector<TChangeEntry> kept;
  std::string lastFolder;
  for (const TChangeEntry& entry : entries_) {
    if (!counting && entry.action == kChangeDelete) continue;
    if (LiesBelow(entry.path, lastFolder)) continue;
    kept.push_back(entry);
    if (entry.action != kChangeModify && entry.path.back() == '/') lastFolder = entry.path;
  }
  if (counting) {
    entries_ = kept;
  } else {
    Clear();
  }
  return kept;
}

}  // namespace ondo
