/*
 * Carries inotify events from a thread of its own to whoever drains the change list. Start opens
 * the descriptors and launches Run, which polls them, lets the watch tree turn raw events into
 * changes and merges these into the list through Publish. DrainDirMonChanges empties that list
 * from the reader's side. The change lock guards the list and the denied folders, and the ready
 * lock guards the sync counters. The active flag has no lock, so starting, stopping and changing
 * the folder belong to one controlling thread.
 */
#include "scanning/files/dirmon.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "core/filehelpers.h"
#include "scanning/files/changequeue.h"

namespace ondo {

namespace {

// One read returns as many whole events as fit, and inotify refuses a buffer too small for the
// next event.
constexpr std::size_t kEventBufferBytes = 64 * 1024;

EDirMonError SystemError(const std::string& context, int code) {
  return EDirMonError(context + ": " + std::strerror(code));
}

}  // namespace

void TDirChangeList::Enter(const std::string& name, int action) {
  // The index holds the position the new item is about to take. Items are never removed singly, so
  // positions stay right until Clear.
  const auto [it, added] = index_.emplace(name, items_.size());
  if (added) {
    items_.emplace_back(name, action);
    return;
  }
  int& current = items_[it->second].second;
  // Added then modified stays added, added then removed becomes removed, and removed then added
  // becomes added.
  const bool addition = current == kDirActionAdded || current == kDirActionRenamedNew;
  if (!(addition && action == kDirActionModified)) current = action;
}

// Both containers must be emptied together, or a name left in the index would point past the end
// of the items.
void TDirChangeList::Clear() {
  items_.clear();
  index_.clear();
  loss.clear();
}

// A std::thread destroyed while still joinable ends the program, so the thread is joined first.
TDSDirMon::~TDSDirMon() { Stop(); }

void TDSDirMon::SetMaxWatches(std::size_t count) {
  // This replaces a budget shared through SetWatchBudget, and 0 drops it.
  budget_ = count == 0 ? nullptr : std::make_shared<TWatchBudget>(count);
}

std::vector<std::string> TDSDirMon::DeniedFolders() {
  std::lock_guard<std::mutex> lock(changeLock_);
  return denied_;
}

void TDSDirMon::SetFolder(const std::string& path) {
  if (path.empty() || !FolderExists(path)) return;
  const bool wasActive = active_;
  // The running thread reads the folder path in Publish, so it must have ended before the path
  // changes.
  if (wasActive) Stop();
  folder_ = path.back() == '/' ? path : path + "/";
  if (wasActive) Start();
}

void TDSDirMon::SetActive(bool on) {
  if (on) {
    Start();
  } else {
    Stop();
  }
}

void TDSDirMon::Start() {
  if (active_) return;
  if (TWatchTree::EventMask(kinds_) == 0) return;
  if (folder_.empty()) throw SystemError("No folder to watch", ENOENT);
  // Without IN_NONBLOCK the read loop in ReadEvents would block once the queue is empty, and a
  // stop request would go unnoticed.
  inotifyFd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (inotifyFd_ < 0) throw SystemError("Cannot watch " + folder_, errno);
  stopFd_ = eventfd(0, EFD_CLOEXEC);
  syncFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  tree_ = std::make_unique<TWatchTree>(inotifyFd_, folder_, kinds_, subtree_, budget_, filter_);
  if (stopFd_ < 0 || syncFd_ < 0 || !tree_->WatchRoot()) {
    // Closing descriptors can overwrite errno, so it is saved first.
    const int code = errno;
    CloseDescriptors();
    throw SystemError("Cannot watch " + folder_, code);
  }
  stopping_ = false;
  ready_ = false;
  watchesMissing_ = false;
  watchCount_ = tree_->WatchCount();
  {
    std::lock_guard<std::mutex> lock(changeLock_);
    // Changes of an earlier run that nobody drained are dropped here.
    changes_.Clear();
    denied_.clear();
  }
  // Copied before the thread exists, so a later SetOnChange does not touch what the thread reads.
  runningOnChange_ = onChange_;
  thread_ = std::thread([this] { Run(); });
  active_ = true;
}

void TDSDirMon::Stop() {
  if (!active_) return;
  // Both signals are needed: the flag is what the first walk over the tree is given, and the write
  // wakes a poll that has no timeout.
  stopping_ = true;
  const std::uint64_t one = 1;
  if (write(stopFd_, &one, sizeof(one)) < 0) {
    // The descriptor is ours and a counter: a write cannot fail short of a
    // full counter, which the poll sees as readable all the same.
  }
  // The thread uses the tree and the descriptors until it ends, so they are released only after
  // the join.
  thread_.join();
  CloseDescriptors();
  active_ = false;
  {
    std::lock_guard<std::mutex> lock(readyLock_);
    // No thread is left to answer, so a Sync still waiting is let go instead of sitting out its
    // timeout.
    syncDone_ = syncRequested_;
  }
  readyChanged_.notify_all();
}

void TDSDirMon::CloseDescriptors() {
  tree_.reset();
  // Setting each to -1 lets this run after a Start that opened only some of them.
  for (int* fd : {&inotifyFd_, &stopFd_, &syncFd_}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
}

bool TDSDirMon::Sync(int timeoutMs) {
  if (!active_) return true;
  std::unique_lock<std::mutex> lock(readyLock_);
  // One answer can serve several callers: with tickets 4 and 5 waiting, a pass that saw 5 releases
  // both. The wait gives up the lock, which Run needs to answer.
  const std::uint64_t ticket = ++syncRequested_;
  const std::uint64_t one = 1;
  if (write(syncFd_, &one, sizeof(one)) < 0) return false;
  return readyChanged_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return syncDone_ >= ticket; });
}

bool TDSDirMon::WaitReady(int timeoutMs) {
  std::unique_lock<std::mutex> lock(readyLock_);
  return readyChanged_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return ready_.load(); });
}

// The lock stays held on return, so the same thread must call UnlockChanges. Until then Publish
// waits, and calling DeniedFolders in between would deadlock.
TDirChangeList& TDSDirMon::LockChanges() {
  changeLock_.lock();
  return changes_;
}

void TDSDirMon::UnlockChanges() { changeLock_.unlock(); }

void TDSDirMon::Publish(TDirChanges& changes) {
  const std::string loss = tree_->TakeLoss();
  watchesMissing_ = tree_->WatchesMissing();
  watchCount_ = tree_->WatchCount();
  const bool deniedChanged = tree_->TakeDeniedChanged();
  if (changes.empty() && loss.empty() && !deniedChanged) return;
  bool first = false;
  {
    std::lock_guard<std::mutex> lock(changeLock_);
    if (deniedChanged) {
      denied_.clear();
      for (const std::string& relative : tree_->DeniedFolders()) denied_.push_back(folder_ + relative);
    }
    // Judged before the new changes go in, so only the step from empty to filled wakes the reader.
    // A change in the denied folders alone does not.
    first = changes_.Empty() && (!changes.empty() || !loss.empty());
    for (const auto& [name, action] : changes) changes_.Enter(name, action);
    // The first reason for a loss is kept until the list is drained.
    if (changes_.loss.empty()) changes_.loss = loss;
    changes.clear();
  }
  // Called after the lock is left, so the callback may take it.
  if (first && runningOnChange_) runningOnChange_();
}

void TDSDirMon::ReadEvents(std::vector<char>& buffer) {
  TDirChanges changes;
  for (;;) {
    const ssize_t length = read(inotifyFd_, buffer.data(), buffer.size());
    // Normally this is the empty queue, which a non-blocking read reports as an error.
    if (length <= 0) break;
    tree_->HandleBuffer(buffer.data(), static_cast<std::size_t>(length), changes);
  }
  Publish(changes);
}

void TDSDirMon::Run() {
  // The folders below are watched here, so a large tree does not hold up
  // the caller of Start; events of the folders already watched wait in the
  // descriptor meanwhile.
  tree_->WatchBelow("", &stopping_);
  TDirChanges none;
  // Even without changes this passes on the loss, the watch counts and the denied folders found by
  // the walk, before ready is reported.
  Publish(none);
  {
    std::lock_guard<std::mutex> lock(readyLock_);
    ready_ = true;
  }
  readyChanged_.notify_all();
  std::vector<char> buffer(kEventBufferBytes);
  while (!stopping_) {
    pollfd fds[3] = {{inotifyFd_, POLLIN, 0}, {stopFd_, POLLIN, 0}, {syncFd_, POLLIN, 0}};
    if (poll(fds, 3, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[1].revents != 0) break;
    std::uint64_t requested = 0;
    if (fds[2].revents != 0) {
      std::uint64_t count = 0;
      // Reading resets the counter, or poll would return at once again and again. The ticket is
      // taken before the events are read, because a later Sync may concern changes this read
      // misses.
      if (read(syncFd_, &count, sizeof(count)) < 0) count = 0;
      std::lock_guard<std::mutex> lock(readyLock_);
      requested = syncRequested_;
    }
    // Read to the end of what is queued, so a sync asked before this read
    // is answered with every earlier change.
    ReadEvents(buffer);
    if (requested != 0) {
      {
        std::lock_guard<std::mutex> lock(readyLock_);
        syncDone_ = std::max(syncDone_, requested);
      }
      readyChanged_.notify_all();
    }
  }
}

std::string DrainDirMonChanges(TDSDirMon& monitor, const std::function<void(const std::string&, int)>& queue) {
  // The list is taken whole under the lock, so the monitor's thread is not
  // held up by the checks below.
  TDirChangeList& list = monitor.LockChanges();
  const std::vector<std::pair<std::string, int>> items = list.Items();
  const std::string loss = list.loss;
  list.Clear();
  monitor.UnlockChanges();
  for (const auto& [name, action] : items) {
    int change = kChangeModify;
    if (action == kDirActionAdded || action == kDirActionRenamedNew) {
      change = kChangeAdd;
    } else if (action == kDirActionRemoved || action == kDirActionRenamedOld) {
      change = kChangeDelete;
    }
    std::string path = monitor.Folder() + name;
    // The disk is asked now, not at the time of the event, so a folder that is gone is queued
    // without its "/".
    if (FolderExists(path)) path += '/';
    queue(path, change);
  }
  return loss;
}

}  // namespace ondo
