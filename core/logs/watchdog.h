#pragma once
// The timing watchdog: a high-priority thread that watches one pass of the
// main loop and breaks into the debugger when the pass takes longer than its
// limit. Only a process that a debugger traces gets the trap; any other
// process logs the slow pass to the event log and goes on.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

namespace ondo {

inline constexpr int kTimingCheckLimitMs = 200;

// Whether a tracer (a debugger) is attached: the TracerPid of a status file
// in the form of /proc/self/status is not 0.
bool TracerAttached(const std::string& statusPath = "/proc/self/status");

struct TimingClock {
  std::function<std::int64_t()> nowMs;       // a monotonic clock in milliseconds
  std::function<void(int ms)> sleep;         // the 10 ms pause between looks
};

class TTimingThread {
 public:
  // What happens when the limit is passed; the default traps into an
  // attached debugger or logs.
  using BreakHandler = std::function<void(std::int64_t elapsedMs)>;

  TTimingThread(int limitMs, TimingClock clock = {}, BreakHandler onBreak = {});
  ~TTimingThread();
  TTimingThread(const TTimingThread&) = delete;
  TTimingThread& operator=(const TTimingThread&) = delete;

  void Terminate() { terminate_.store(true); }
  void WaitFor();
  bool Finished() const { return finished_.load(); }
  // How many times the thread has looked at the clock (for tests).
  std::uint64_t Polls() const { return polls_.load(); }

 private:
  void Execute();

  int limitMs_;
  TimingClock clock_;
  BreakHandler onBreak_;
  std::atomic<bool> terminate_{false};
  std::atomic<bool> finished_{false};
  std::atomic<std::uint64_t> polls_{0};
  std::thread thread_;
};

// Watches the time of its own life: create it at the start of a pass, free
// it at the end.
class TTimingChecker {
 public:
  explicit TTimingChecker(int limitMs = kTimingCheckLimitMs, TimingClock clock = {},
                          TTimingThread::BreakHandler onBreak = {});
  ~TTimingChecker();

  const TTimingThread& Thread() const { return thread_; }

 private:
  TTimingThread thread_;
};

}  // namespace ondo
