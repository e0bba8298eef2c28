#pragma once
// The network-path monitor: for every network root the program has asked
// about, whether it can be reached now. Roots are probed on a thread of the
// monitor's own, so that callers only ever read a kept answer (or wait for
// one briefly). A root is the mount point of the network file system that
// holds a path (the deepest network mount at or above it).
//
// A probe looks at the mount point (a stat) on a short-lived thread of its
// own and counts the root unreachable when no answer comes within the probe
// time, so a hung network file system never holds up the probe loop; while
// that stat still hangs, the root is answered unreachable without a new one.
// A reachable root is probed again 5 seconds after its answer, an
// unreachable one after 2 minutes (when a query comes after that time).
// Mounts ask for no credentials of their own, so the credential states are
// never reached here.
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "core/text/dates.h"

namespace ondo {

enum TNetworkRootState : int {
  kRootReachable = 0,
  kRootUnreachable = 1,
  kRootProbePending = 2,
  kRootNeedsCredentials = 3,
  kRootConnectFailed = 4,
  kRootNone = 5,  // the path lies on no network root
};

inline constexpr TDateTime kRootRetryReachable = 5.0 / 86400.0;
inline constexpr TDateTime kRootRetryUnreachable = 120.0 / 86400.0;
inline constexpr int kRootProbeTimeoutMs = 3000;

// Looks at the folder on a thread of its own; reachable when `look` says so
// within `timeoutMs`. A look at a folder still hanging from before is not
// repeated: the answer is unreachable at once.
int ProbeWithTimeout(const std::string& folder, int timeoutMs, std::function<bool(const std::string&)> look);
// Whether the folder answers a stat as a folder.
bool FolderAnswers(const std::string& folder);

class TNetworkRootMonitor {
 public:
  // Probes a root: kRootReachable or kRootUnreachable.
  using Prober = std::function<int(const std::string& root)>;
  // The root of a path, "" for none.
  using RootFinder = std::function<std::string(const std::string& path)>;

  // Empty functions: the mount table and the stat with the probe time.
  explicit TNetworkRootMonitor(Prober prober = {}, RootFinder rootOf = {});
  // Stops the probe loop (after a probe under way).
  ~TNetworkRootMonitor();
  TNetworkRootMonitor(const TNetworkRootMonitor&) = delete;
  TNetworkRootMonitor& operator=(const TNetworkRootMonitor&) = delete;

  int Query(const std::string& path);
  void Reset(const std::string& path);
  bool Wait(const std::string& path, int tries);
  std::string RootOf(const std::string& path) const;

 private:
  struct TTPNode {
    int state = kRootProbePending;
    TDateTime retryTime = 0;
  };
  void ProbeLoop();

  Prober prober_;
  RootFinder rootOf_;
  std::mutex lock_;  // the root lock
  std::condition_variable changed_;
  std::map<std::string, TTPNode> roots_;
  bool stopping_ = false;
  std::thread thread_;
};

// The process's monitor: the one installed, else one of its own made at
// first use.
TNetworkRootMonitor& NetworkRootMonitor();
// Installs a monitor (null: back to the process's own). The caller keeps it.
void SetNetworkRootMonitor(TNetworkRootMonitor* monitor);

// Any thread.
int QueryNetworkRoot(const std::string& path);
// The next query of the path's root probes it again.
void ResetNetworkRoot(const std::string& path);
// True when the root is reachable; asks up to `tries` rounds 100 ms apart
// while a probe is pending (0: once).
bool WaitForNetworkRoot(const std::string& path, int tries);

}  // namespace ondo
