#include "mainwindow/window/scannerpriority.h"

#include <sys/resource.h>

#include <cerrno>
#include <cstring>

namespace ondo {

TScannerPriority::TScannerPriority(std::function<bool(int)> setNice, std::function<void(const std::string&)> log)
    : setNice_(std::move(setNice)), log_(std::move(log)) {}

void TScannerPriority::Apply(TPriorityStep step, bool idleWhenInactive, bool serverEdition) {
  if (serverEdition || step == TPriorityStep::None) return;
  int target = nice_;
  if (step == TPriorityStep::Foreground) target = 0;
  if (step == TPriorityStep::Background && idleWhenInactive) target = kBackgroundNice;
  if (target == nice_) return;
  if (setNice_ && setNice_(target)) {
    nice_ = target;
  } else if (!refusalLogged_ && log_) {
    refusalLogged_ = true;
    log_("Scanner thread priority not changed to " + std::to_string(target));
  }
}

bool SetThreadNice(long tid, int value) {
  if (tid <= 0) return false;
  return setpriority(PRIO_PROCESS, static_cast<id_t>(tid), value) == 0;
}

}  // namespace ondo
