#include "scanning/files/watchbudget.h"

#include <algorithm>
#include <fstream>

namespace ondo {

bool TWatchBudget::Take() {
  std::size_t used = used_.load();
  do {
    if (used >= limit_) return false;
  } while (!used_.compare_exchange_weak(used, used + 1));
  return true;
}

void TWatchBudget::Give(std::size_t count) {
  std::size_t used = used_.load();
  while (!used_.compare_exchange_weak(used, used - std::min(used, count))) {
  }
}

std::size_t ReadUserWatchLimit(const std::string& file) {
  std::ifstream in(file);
  long long value = 0;
  if (!(in >> value) || value <= 0) return 0;
  return static_cast<std::size_t>(value);
}

std::size_t MonitorWatchAllowance(std::size_t userLimit) {
  if (userLimit == 0) return kNoWatchLimit;
  const std::size_t reserve = std::max(userLimit / 10, kWatchReserveFloor);
  return userLimit > reserve ? userLimit - reserve : 0;
}

}  // namespace ondo
