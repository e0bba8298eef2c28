#pragma once
// The network-path monitor: for every network root the program has asked
// about, whether it can be reached now. Roots are probed on a thread of the
// monitor's own, so that callers only ever read a kept answer (or wait for
// one briefly). A root is the mount point of the network file system that
// holds a path.
#include <string>

namespace ondo {

enum TNetworkRootState : int {
  kRootReachable = 0,
  kRootUnreachable = 1,
  kRootProbePending = 2,
  kRootNeedsCredentials = 3,
  kRootConnectFailed = 4,
  kRootNone = 5,  // the path lies on no network root
};

// Any thread.
int QueryNetworkRoot(const std::string& path);
// The next query of the path's root probes it again.
void ResetNetworkRoot(const std::string& path);
// True when the root is reachable; asks up to `tries` rounds 100 ms apart
// while a probe is pending (0: once).
bool WaitForNetworkRoot(const std::string& path, int tries);

}  // namespace ondo
