#include "scanning/polledtimers.h"

#include <algorithm>

#include "scanning/scanclock.h"

namespace ondo {

TSTimer::TSTimer(TSTimerManager& manager, bool active, std::uint32_t interval)
    : manager_(manager), interval_(interval), active_(active) {}

void TSTimer::SetCallback(Callback callback) {
  callback_ = std::move(callback);
  Rearm();
}

void TSTimer::Rearm() {
  due_ = manager_.Now() + interval_;
  armed_ = true;
}

void TSTimer::Tick(std::uint32_t now) {
  if (!armed_ || static_cast<std::int32_t>(now - due_) <= 0) return;
  due_ += interval_;
  if (active_ && callback_) callback_(*this);
}

TSTimerManager::~TSTimerManager() {
  Compact();
  timers_.clear();
}

TSTimer* TSTimerManager::AddTimer(bool active, std::uint32_t interval) {
  timers_.push_back(std::unique_ptr<TSTimer>(new TSTimer(*this, active, interval)));
  return timers_.back().get();
}

void TSTimerManager::RemoveTimer(TSTimer* timer) {
  auto it = std::find_if(timers_.begin(), timers_.end(), [&](const auto& t) { return t.get() == timer; });
  if (it == timers_.end()) return;
  std::unique_ptr<TSTimer> owned = std::move(*it);
  ++emptySlots_;
  if (ticking_) {
    removedDuringTick_.push_back(std::move(owned));
  } else {
    owned.reset();
    if (8 * emptySlots_ > timers_.size()) Compact();
  }
}

void TSTimerManager::Compact() {
  timers_.erase(std::remove(timers_.begin(), timers_.end(), nullptr), timers_.end());
  emptySlots_ = 0;
}

std::uint32_t TSTimerManager::Now() { return ScanTickCount(); }

void TSTimerManager::Tick() {
  const std::uint32_t now = Now();
  ticking_ = true;
  // By index: a callback may add timers (the list may grow) or remove them
  // (their slots are emptied, the list keeps its length).
  for (std::size_t i = 0; i < timers_.size(); ++i) {
    if (TSTimer* timer = timers_[i].get()) timer->Tick(now);
  }
  ticking_ = false;
  removedDuringTick_.clear();
  if (8 * emptySlots_ > timers_.size()) Compact();
}

std::size_t TSTimerManager::TimerCount() const {
  return static_cast<std::size_t>(std::count_if(timers_.begin(), timers_.end(), [](const auto& t) { return t != nullptr; }));
}

TSTimerManager& STimerManager() {
  static TSTimerManager manager;
  return manager;
}

}  // namespace ondo
