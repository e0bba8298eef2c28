#include "indexlib/corestate.h"

namespace ondo::indexlib {

void AccessLock::Lock() {
  const std::thread::id self = std::this_thread::get_id();
  std::unique_lock<std::mutex> guard(mutex_);
  if (depth_ > 0 && owner_ == self) {
    ++depth_;
    return;
  }
  freed_.wait(guard, [this] { return depth_ == 0; });
  owner_ = self;
  depth_ = 1;
}

bool AccessLock::Unlock() {
  std::unique_lock<std::mutex> guard(mutex_);
  if (depth_ == 0 || owner_ != std::this_thread::get_id()) return false;
  if (--depth_ == 0) {
    owner_ = std::thread::id();
    guard.unlock();
    freed_.notify_one();
  }
  return true;
}

void CoreState::Log(std::string_view line) {
  if (listener_) listener_->LogLine(line);
}

}  // namespace ondo::indexlib
