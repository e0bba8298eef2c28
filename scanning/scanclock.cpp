#include "scanning/scanclock.h"

#include <chrono>
#include <thread>

#include "core/processstate.h"
#include "platform/winbus.h"

namespace ondo {

namespace {

class TSystemScanClock : public TScanClock {
 public:
  std::uint32_t TickCount() override {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
  }
  TDateTime Now() override { return ToDateTime(SafeNow()); }
  void Sleep(std::uint32_t milliseconds) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
  void WaitForMessage(std::uint32_t milliseconds) override {
    platform::WaitThreadMessage(static_cast<int>(milliseconds));
  }
  bool WaitEvent(platform::SyncEvent& event, std::uint32_t milliseconds) override {
    return event.Wait(std::chrono::milliseconds(milliseconds)) == platform::WaitResult::Signaled;
  }
};

TSystemScanClock g_systemClock;
std::atomic<TScanClock*> g_clock{nullptr};

}  // namespace

TScanClock& ScanClock() {
  TScanClock* clock = g_clock.load();
  return clock ? *clock : g_systemClock;
}

void SetScanClock(TScanClock* clock) { g_clock.store(clock); }

TDateTime ToDateTime(const QDateTime& value) {
  if (!value.isValid()) return 0;
  const QDate d = value.date();
  const QTime t = value.time();
  TDateTime out = 0;
  if (!EncodeDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec(), out)) return 0;
  return out;
}

void TManualScanClock::Advance(std::uint32_t milliseconds) {
  tick_.fetch_add(milliseconds);
  TDateTime now = now_.load();
  while (!now_.compare_exchange_weak(now, now + milliseconds / 86400000.0)) {
  }
}

void TManualScanClock::WaitForMessage(std::uint32_t milliseconds) {
  platform::WaitThreadMessage(0);
  Advance(milliseconds);
}

bool TManualScanClock::WaitEvent(platform::SyncEvent& event, std::uint32_t milliseconds) {
  if (event.Wait(grace_.load()) == platform::WaitResult::Signaled) return true;
  Advance(milliseconds);
  return event.IsSet();
}

}  // namespace ondo
