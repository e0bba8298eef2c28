#pragma once
// TDSDirMon: a directory monitor. It watches one folder (with `SetSubtree`,
// the whole tree below it) through inotify on a thread of its own, and
// collects the changed names, relative to the watched folder, in its change
// list: the last action of a name wins, except that a modification does not
// hide an addition (a new folder must still be walked). The scanner thread
// drains the list under the monitor's change lock.
//
// Start sets the watch of the folder itself (a failure raises EDirMonError);
// the monitor's thread then watches the folders below and reports ready.
// Stop is a handshake with that thread (an eventfd), never a kill.
//
// The kernel queues a notification when the change is made; Sync asks the
// thread to read everything queued so far, so that after it the change list
// holds every change made before the call.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "scanning/files/watchtree.h"

namespace ondo {

class EDirMonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr std::uint8_t kDefaultNotifyKinds =
    kNotifyFileName | kNotifyDirName | kNotifyLastWrite | kNotifyCreation;  // 83

// Names (relative to the watched folder) with their last action, in the
// order they were first entered.
class TDirChangeList {
 public:
  void Enter(const std::string& name, int action);
  const std::vector<std::pair<std::string, int>>& Items() const { return items_; }
  bool Empty() const { return items_.empty() && loss.empty(); }
  void Clear();

  // Why changes were lost since the list was last emptied ("" when none).
  std::string loss;

 private:
  std::vector<std::pair<std::string, int>> items_;
  std::unordered_map<std::string, std::size_t> index_;
};

class TDSDirMon {
 public:
  TDSDirMon() = default;
  ~TDSDirMon();
  TDSDirMon(const TDSDirMon&) = delete;
  TDSDirMon& operator=(const TDSDirMon&) = delete;

  // Takes the path only when it names an existing folder (a trailing "/"
  // is added); an active monitor is started again on the new folder.
  void SetFolder(const std::string& path);
  const std::string& Folder() const { return folder_; }
  void SetSubtree(bool subtree) { subtree_ = subtree; }
  void SetKinds(std::uint8_t kinds) { kinds_ = kinds; }
  // Watches beyond this many count as the system's watches used up (0: only
  // the system's limit); a budget shares one allowance between monitors.
  // Taken at the next Start.
  void SetMaxWatches(std::size_t count);
  void SetWatchBudget(std::shared_ptr<TWatchBudget> budget) { budget_ = std::move(budget); }
  // Which folders below the watched one get watches (with everything below
  // them); taken at the next Start and called on the monitor's thread, so it
  // must not touch another thread's state. None: every folder.
  void SetFolderFilter(TFolderFilter filter) { filter_ = std::move(filter); }
  // Called on the monitor's thread when changes reach an empty change list
  // (so once until the list is drained): a reader that waits can wake.
  // Taken at the next Start; it must not touch another thread's state.
  void SetOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

  void SetActive(bool on);
  bool Active() const { return active_; }
  // Nothing when active or when the kinds ask for nothing.
  void Start();
  void Stop();

  // Enters the change lock and gives the list; UnlockChanges leaves it.
  TDirChangeList& LockChanges();
  void UnlockChanges();

  // The thread has watched the whole tree (or given up for lack of watches).
  bool Ready() const { return ready_.load(); }
  bool WaitReady(int timeoutMs);
  // Waits up to `timeoutMs` until the thread has read every notification
  // queued before the call; true when it has (or the monitor is not active).
  bool Sync(int timeoutMs);
  // Some folder of the tree is not watched: changes there go unseen until
  // the monitor is started again.
  bool WatchesMissing() const { return watchesMissing_.load(); }
  std::size_t WatchCount() const { return watchCount_.load(); }
  // The folders of the tree (full paths with "/") that may not be read, so
  // are neither watched nor walked; a change of their access is reported as
  // their addition (watchtree.h).
  std::vector<std::string> DeniedFolders();

 private:
  void Run();
  void ReadEvents(std::vector<char>& buffer);
  void Publish(TDirChanges& changes);
  void CloseDescriptors();

  std::string folder_;
  bool subtree_ = false;
  std::uint8_t kinds_ = kDefaultNotifyKinds;
  std::shared_ptr<TWatchBudget> budget_;
  TFolderFilter filter_;
  std::function<void()> onChange_;
  std::function<void()> runningOnChange_;  // the monitor thread's copy
  bool active_ = false;

  int inotifyFd_ = -1;
  int stopFd_ = -1;
  int syncFd_ = -1;
  std::unique_ptr<TWatchTree> tree_;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> ready_{false};
  std::atomic<bool> watchesMissing_{false};
  std::atomic<std::size_t> watchCount_{0};
  std::mutex readyLock_;  // also guards the sync counters
  std::condition_variable readyChanged_;
  std::uint64_t syncRequested_ = 0;
  std::uint64_t syncDone_ = 0;

  std::mutex changeLock_;
  TDirChangeList changes_;
  std::vector<std::string> denied_;  // under the change lock
};

// Drains the monitor's change list: each name becomes the watched folder +
// name (with a trailing "/" when it is an existing folder) and an action of
// the change queue (1 and 5 add, 2 and 4 delete, others modify) handed to
// `queue`. Returns why changes were lost since the last drain ("" when
// none). The list is empty afterwards.
std::string DrainDirMonChanges(TDSDirMon& monitor, const std::function<void(const std::string&, int)>& queue);

}  // namespace ondo
