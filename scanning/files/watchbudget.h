#pragma once
// The inotify watches the directory monitors may hold together. The kernel
// gives each user one pool of watches (fs.inotify.max_user_watches) for all
// of the user's programs; the monitors leave a reserve of it to the others,
// a tenth of the pool and at least kWatchReserveFloor watches. A folder that
// would need a watch beyond the allowance stays unwatched, as when the
// kernel's pool runs out.
//
// Thread-safe: the monitors' threads take and give back watches at once.
#include <atomic>
#include <cstddef>
#include <limits>
#include <string>

namespace ondo {

inline constexpr std::size_t kWatchReserveFloor = 1024;
// A budget without a limit of its own (the kernel's still holds).
inline constexpr std::size_t kNoWatchLimit = std::numeric_limits<std::size_t>::max();

class TWatchBudget {
 public:
  // `limit` watches in all (kNoWatchLimit: no limit of ours).
  explicit TWatchBudget(std::size_t limit) : limit_(limit) {}
  TWatchBudget(const TWatchBudget&) = delete;
  TWatchBudget& operator=(const TWatchBudget&) = delete;

  // One more watch; false (nothing taken) when the allowance is used up.
  bool Take();
  void Give(std::size_t count = 1);
  std::size_t Used() const { return used_.load(); }
  std::size_t Limit() const { return limit_; }

 private:
  const std::size_t limit_;
  std::atomic<std::size_t> used_{0};
};

// The user's pool as the kernel states it in `file`; 0 when it cannot be read.
std::size_t ReadUserWatchLimit(const std::string& file = "/proc/sys/fs/inotify/max_user_watches");
// What the monitors may use of a pool of `userLimit` watches: the pool less
// the reserve, 0 when the reserve takes it all; an unknown pool (0) gives
// kNoWatchLimit.
std::size_t MonitorWatchAllowance(std::size_t userLimit);

}  // namespace ondo
