#pragma once
// The one clock of the scanning framework: the 32-bit millisecond tick count
// (it wraps after about 49.7 days, as the system's tick count does), the local
// date-time and the short sleeps of the scanner thread. Everything that times
// work on the scanner thread reads this clock, so tests install a manual one
// and never sleep for real.
#include <QDateTime>

#include <atomic>
#include <chrono>
#include <cstdint>

#include "core/text/dates.h"
#include "platform/namedmutex.h"

namespace ondo {

class TScanClock {
 public:
  virtual ~TScanClock() = default;
  // Milliseconds since the system started, modulo 2^32.
  virtual std::uint32_t TickCount() = 0;
  // The local date and time (0 when the clock cannot be read).
  virtual TDateTime Now() = 0;
  virtual void Sleep(std::uint32_t milliseconds) = 0;
  // Waits up to `milliseconds` for a message to a window of the calling
  // thread (messages sent meanwhile are handled at once).
  virtual void WaitForMessage(std::uint32_t milliseconds) = 0;
  // Waits up to `milliseconds` for the event; true when it was set.
  virtual bool WaitEvent(platform::SyncEvent& event, std::uint32_t milliseconds) = 0;
};

// The clock in force: the one installed, else the system clock.
TScanClock& ScanClock();
// Installs a clock (null: back to the system clock). The caller keeps it.
void SetScanClock(TScanClock* clock);

inline std::uint32_t ScanTickCount() { return ScanClock().TickCount(); }
inline TDateTime ScanNow() { return ScanClock().Now(); }

// A local QDateTime as a day number; 0 for a null or invalid one.
TDateTime ToDateTime(const QDateTime& value);
// A day number as a local QDateTime; invalid for 0 or a number out of range.
QDateTime FromDateTime(TDateTime value);

// A clock that moves only when told to. Sleeping and waiting advance it by
// the time asked for; a message wait only handles what was sent meanwhile.
// An event wait first gives the event a grace period of real time (so that
// other threads can get there), then counts the whole wait as passed.
class TManualScanClock : public TScanClock {
 public:
  explicit TManualScanClock(std::uint32_t tick = 0, TDateTime now = 0) : tick_(tick), now_(now) {}
  std::uint32_t TickCount() override { return tick_.load(); }
  TDateTime Now() override { return now_.load(); }
  void Sleep(std::uint32_t milliseconds) override { Advance(milliseconds); }
  void WaitForMessage(std::uint32_t milliseconds) override;
  bool WaitEvent(platform::SyncEvent& event, std::uint32_t milliseconds) override;
  void SetEventGrace(std::chrono::milliseconds grace) { grace_.store(grace); }

  // Moves both the tick count (wrapping) and the date-time.
  void Advance(std::uint32_t milliseconds);
  void SetTick(std::uint32_t tick) { tick_.store(tick); }
  void SetNow(TDateTime now) { now_.store(now); }

 private:
  std::atomic<std::uint32_t> tick_;
  std::atomic<TDateTime> now_;
  std::atomic<std::chrono::milliseconds> grace_{std::chrono::milliseconds(10000)};
};

}  // namespace ondo
