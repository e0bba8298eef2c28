#pragma once
// Timers of the scanner thread. The thread has no message-driven timers of
// its own: recurring work registers a TSTimer with the one TSTimerManager,
// which the thread ticks once per pass of its loop. A timer fires at most
// once per tick, keeps its own cadence (the next due time counts from the
// previous due time, not from the moment it fired) and keeps firing on time
// across the wrap of the 32-bit millisecond clock: due times are compared as
// signed distances from the clock, so a next due time that passes 2^32 waits
// for the clock to wrap and a due time just before the wrap is still passed
// by a reading just after it.
//
// Timers are created, ticked and freed on the scanner thread only; the
// manager has no lock.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ondo {

class TSTimerManager;

class TSTimer {
 public:
  using Callback = std::function<void(TSTimer& timer)>;
  static constexpr std::uint32_t kNotArmed = 4294967295u;

  ~TSTimer() = default;
  TSTimer(const TSTimer&) = delete;
  TSTimer& operator=(const TSTimer&) = delete;

  // Sets the callback and arms the timer: due := now + interval.
  void SetCallback(Callback callback);
  // due := now + interval.
  void Rearm();
  // One tick with the clock value `now` (see the .cpp).
  void Tick(std::uint32_t now);

  void SetActive(bool active) { active_ = active; }
  bool Active() const { return active_; }
  std::uint32_t Due() const { return due_; }
  std::uint32_t Interval() const { return interval_; }

 private:
  friend class TSTimerManager;
  TSTimer(TSTimerManager& manager, bool active, std::uint32_t interval);

  TSTimerManager& manager_;
  std::uint32_t due_ = kNotArmed;
  std::uint32_t interval_;
  Callback callback_;
  bool active_;
  bool armed_ = false;
};

class TSTimerManager {
 public:
  TSTimerManager() = default;
  // Frees every timer still registered.
  ~TSTimerManager();
  TSTimerManager(const TSTimerManager&) = delete;
  TSTimerManager& operator=(const TSTimerManager&) = delete;

  // A new timer (not armed) appended to the list. The manager owns it; the
  // owner of the work frees it with RemoveTimer (or the manager at its end).
  TSTimer* AddTimer(bool active, std::uint32_t interval);
  // Takes the timer out of the list and frees it. During a tick (from a
  // callback) the slot is emptied at once and the timer freed after the tick.
  void RemoveTimer(TSTimer* timer);

  // The clock, once.
  std::uint32_t Now();
  // Now once, then every timer in list order gets TSTimer::Tick.
  void Tick();

  // Registered timers (empty slots not counted).
  std::size_t TimerCount() const;

 private:
  void Compact();

  std::vector<std::unique_ptr<TSTimer>> timers_;  // null: an empty slot
  std::vector<std::unique_ptr<TSTimer>> removedDuringTick_;
  std::size_t emptySlots_ = 0;
  bool ticking_ = false;
};

// The scanner thread's one manager.
TSTimerManager& STimerManager();

}  // namespace ondo
