#include "indexlib/corestate.h"

namespace ondo::indexlib {

// Threads get the lock in the order they asked for it: a thread that gives
// it back and asks again at once (a writer between two slices) waits behind
// the others.
void AccessLock::Lock() {
  const std::thread::id self = std::this_thread::get_id();
  std::unique_lock<std::mutex> guard(mutex_);
  if (depth_ > 0 && owner_ == self) {
    ++depth_;
    return;
  }
  const uint64_t ticket = nextTicket_++;
  freed_.wait(guard, [&] { return depth_ == 0 && serving_ == ticket; });
  owner_ = self;
  depth_ = 1;
}

bool AccessLock::Unlock() {
  std::unique_lock<std::mutex> guard(mutex_);
  if (depth_ == 0 || owner_ != std::this_thread::get_id()) return false;
  if (--depth_ == 0) {
    owner_ = std::thread::id();
    ++serving_;
    guard.unlock();
    freed_.notify_all();
  }
  return true;
}

void CoreState::Log(std::string_view line) {
  if (listener_) listener_->LogLine(line);
}

}  // namespace ondo::indexlib
