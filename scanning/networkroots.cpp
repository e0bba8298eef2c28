#include "scanning/networkroots.h"

#include "scanning/indexedfolders.h"

namespace ondo {

// Until the probing monitor is in place every network root counts as
// reachable.
int QueryNetworkRoot(const std::string& path) { return IsNetworkPath(path) ? kRootReachable : kRootNone; }
void ResetNetworkRoot(const std::string&) {}
bool WaitForNetworkRoot(const std::string& path, int) { return QueryNetworkRoot(path) == kRootReachable; }

}  // namespace ondo
