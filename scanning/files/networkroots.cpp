/*
 * Tells whether the network mount above a path answers, without making the asking thread wait on a
 * dead server. Query returns the stored state of the mount's root and marks a new or expired one
 * as pending; the monitor's own thread probes pending roots and stores each answer with a time
 * after which it expires. States are shared under lock_, and changed_ wakes both the probing
 * thread and callers in Wait. The look itself runs in a further, detached thread, so that it can
 * be abandoned after a timeout.
 */
#include "scanning/files/networkroots.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <set>

#include "core/filehelpers.h"
#include "scanning/files/mounts.h"
#include "scanning/scanclock.h"

namespace ondo {

namespace {

constexpr auto kIdleWait = std::chrono::milliseconds(300);
constexpr auto kWaitRound = std::chrono::milliseconds(100);

// Folders whose look has not come back yet.
std::mutex hungLock;
// Read and changed only while holding hungLock.
std::set<std::string>& HungFolders() {
  static std::set<std::string> folders;
  return folders;
}

// Owned jointly by the waiting caller and the detached thread, so it stays valid for a look that
// returns long after the caller gave up.
struct TProbeResult {
  std::mutex lock;
  std::condition_variable done;
  bool finished = false;
  bool answered = false;
};

std::atomic<TNetworkRootMonitor*> installed{nullptr};

}  // namespace

bool FolderAnswers(const std::string& folder) { return FolderExists(folder); }

int ProbeWithTimeout(const std::string& folder, int timeoutMs, std::function<bool(const std::string&)> look) {
  {
    std::lock_guard<std::mutex> guard(hungLock);
    // An earlier look at this folder is still out, so the answer is "unreachable" at once; this
    // keeps a dead mount from collecting one stuck thread per probe.
    if (!HungFolders().insert(folder).second) return kRootUnreachable;
  }
  auto result = std::make_shared<TProbeResult>();
  // Detached: a stat that hangs in the kernel cannot be called off, so the
  // thread is left to end whenever the stat returns.
  std::thread([result, folder, look = std::move(look)] {
    const bool answered = look(folder);
    {
      std::lock_guard<std::mutex> guard(hungLock);
      // Removed before the result is published, so a caller that has its answer can probe the same
      // folder again without being refused.
      HungFolders().erase(folder);
    }
    std::lock_guard<std::mutex> guard(result->lock);
    result->answered = answered;
    result->finished = true;
    result->done.notify_all();
  }).detach();
  std::unique_lock<std::mutex> wait(result->lock);
  // The predicate covers a look that finished before the wait began as well as spurious wake-ups.
  const bool finished =
      result->done.wait_for(wait, std::chrono::milliseconds(timeoutMs), [&] { return result->finished; });
  return finished && result->answered ? kRootReachable : kRootUnreachable;
}

TNetworkRootMonitor::TNetworkRootMonitor(Prober prober, RootFinder rootOf)
    : prober_(std::move(prober)), rootOf_(std::move(rootOf)) {
  if (!prober_) {
    prober_ = [](const std::string& root) { return ProbeWithTimeout(root, kRootProbeTimeoutMs, FolderAnswers); };
  }
  if (!rootOf_) rootOf_ = NetworkMountPointOf;
  thread_ = std::thread([this] { ProbeLoop(); });
}

TNetworkRootMonitor::~TNetworkRootMonitor() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    stopping_ = true;
  }
  changed_.notify_all();
  // Waits for a probe that is under way, so a custom prober has to return at some point.
  thread_.join();
}

std::string TNetworkRootMonitor::RootOf(const std::string& path) const { return rootOf_(path); }

int TNetworkRootMonitor::Query(const std::string& path) {
  const std::string root = RootOf(path);
  if (root.empty()) return kRootNone;
  std::lock_guard<std::mutex> guard(lock_);
  // A new root is pending, to be probed at once.
  const auto [it, added] = roots_.try_emplace(root);
  TTPNode& node = it->second;
  // An expired answer is not handed out again: the caller sees "pending" until the new probe is
  // stored.
  if (node.state != kRootProbePending && ScanNow() > node.retryTime) node.state = kRootProbePending;
  if (added || node.state == kRootProbePending) changed_.notify_all();
  return node.state;
}

void TNetworkRootMonitor::Reset(const std::string& path) {
  const std::string root = RootOf(path);
  std::lock_guard<std::mutex> guard(lock_);
  const auto it = roots_.find(root);
  // Time 0 makes the answer count as expired at the next Query, which then starts the probe.
  if (it != roots_.end()) it->second.retryTime = 0;
}

// A root still pending after the last round counts as not reachable, and so does a path on no
// network mount.
bool TNetworkRootMonitor::Wait(const std::string& path, int tries) {
  int state = Query(path);
  for (int round = 0; state == kRootProbePending && round < tries; ++round) {
    {
      // Woken early when an answer is stored.
      std::unique_lock<std::mutex> wait(lock_);
      changed_.wait_for(wait, kWaitRound);
    }
    state = Query(path);
  }
  return state == kRootReachable;
}

void TNetworkRootMonitor::ProbeLoop() {
  std::unique_lock<std::mutex> guard(lock_);
  while (!stopping_) {
    std::string root;
    for (const auto& [name, node] : roots_) {
      if (node.state == kRootProbePending) {
        root = name;
        break;
      }
    }
    if (root.empty()) {
      changed_.wait_for(guard, kIdleWait);
      continue;
    }
    // Unlocked while probing, so that Query can return at once. The name is a copy, and the root
    // is looked up again afterwards.
    guard.unlock();
    const int result = prober_(root) == kRootReachable ? kRootReachable : kRootUnreachable;
    const TDateTime retry = ScanNow() + (result == kRootReachable ? kRootRetryReachable : kRootRetryUnreachable);
    guard.lock();
    const auto it = roots_.find(root);
    if (it != roots_.end()) {
      it->second.state = result;
      it->second.retryTime = retry;
    }
    changed_.notify_all();
  }
}

TNetworkRootMonitor& NetworkRootMonitor() {
  if (TNetworkRootMonitor* monitor = installed.load()) return *monitor;
  // Built, and its thread started, only when first needed with no other monitor installed.
  static TNetworkRootMonitor own;
  return own;
}

// Only the pointer is kept: the caller owns the monitor and must replace it here before destroying
// it.
void SetNetworkRootMonitor(TNetworkRootMonitor* monitor) { installed.store(monitor); }

int QueryNetworkRoot(const std::string& path) { return NetworkRootMonitor().Query(path); }
void ResetNetworkRoot(const std::string& path) { NetworkRootMonitor().Reset(path); }
bool WaitForNetworkRoot(const std::string& path, int tries) { return NetworkRootMonitor().Wait(path, tries); }

}  // namespace ondo
