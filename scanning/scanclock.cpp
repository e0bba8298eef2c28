/*
 * Supplies the scanning code with time: a system clock, a replaceable pointer to another clock,
 * conversions between QDateTime and day numbers, and the moves of the manual clock. ScanClock()
 * looks at the pointer on each call and falls back to the system clock while it is null. The
 * pointer is not owned, so an installed clock must stay alive until another one or null replaces
 * it.
 */
#include "scanning/scanclock.h"

#include <time.h>

#include <chrono>
#include <ctime>
#include <thread>

#include "core/processstate.h"
#include "platform/winbus.h"

namespace ondo {

namespace {

class TSystemScanClock : public TScanClock {
 public:
  std::uint32_t TickCount() override {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    // The cast keeps the low 32 bits, so the count wraps. Unsigned subtraction still gives the
    // right span across the wrap: 5 - 4294967290 is 11 ms. The steady clock keeps spans unaffected
    // when the system time is set.
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
  }
  // The local time from the system clock and the time zone's offset, which
  // is looked up again only when the minute changes (offsets change on
  // minute boundaries), not at every call.
  TDateTime Now() override {
    timespec now{};
    if (clock_gettime(CLOCK_REALTIME, &now) != 0) return 0;
    const std::int64_t minute = static_cast<std::int64_t>(now.tv_sec) / 60;
    // The initial -1 differs from the current minute, so the first call looks the offset up.
    if (minute != offsetMinute_.load()) {
      tzset();
      std::tm local{};
      if (!localtime_r(&now.tv_sec, &local)) return 0;
      // The offset is stored before its minute, so a thread that finds the new minute also finds
      // an offset already looked up for it.
      offsetSeconds_.store(local.tm_gmtoff);
      offsetMinute_.store(minute);
    }
    const double seconds = static_cast<double>(now.tv_sec + offsetSeconds_.load()) + now.tv_nsec / 1e9;
    // Example: 129600 local seconds are 1.5 days after the epoch, giving 25570.5, which is noon on
    // 1970-01-02.
    return kUnixEpochDay + seconds / 86400.0;
  }
  void Sleep(std::uint32_t milliseconds) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
  void WaitForMessage(std::uint32_t milliseconds) override {
    platform::WaitThreadMessage(static_cast<int>(milliseconds));
  }
  bool WaitEvent(platform::SyncEvent& event, std::uint32_t milliseconds) override {
    return event.Wait(std::chrono::milliseconds(milliseconds)) == platform::WaitResult::Signaled;
  }

 private:
  static constexpr double kUnixEpochDay = 25569;  // 1970-01-01 as a day number
  // Any thread may read the clock; a race at a minute's change at worst
  // looks the offset up twice.
  std::atomic<std::int64_t> offsetMinute_{-1};
  std::atomic<long> offsetSeconds_{0};
};

TSystemScanClock g_systemClock;
std::atomic<TScanClock*> g_clock{nullptr};

}  // namespace

TScanClock& ScanClock() {
  TScanClock* clock = g_clock.load();
  return clock ? *clock : g_systemClock;
}

void SetScanClock(TScanClock* clock) { g_clock.store(clock); }

// The date and time fields are taken as they stand, with no zone conversion. 0 doubles as "no
// date", which is why FromDateTime turns 0 into an invalid value.
TDateTime ToDateTime(const QDateTime& value) {
  if (!value.isValid()) return 0;
  const QDate d = value.date();
  const QTime t = value.time();
  TDateTime out = 0;
  if (!EncodeDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec(), out)) return 0;
  return out;
}

QDateTime FromDateTime(TDateTime value) {
  DateTimeParts parts;
  if (value == 0 || !DecodeDateTime(value, parts)) return {};
  return QDateTime(QDate(parts.year, parts.month, parts.day),
                   QTime(parts.hour, parts.minute, parts.second, parts.millisecond));
}

void TManualScanClock::Advance(std::uint32_t milliseconds) {
  tick_.fetch_add(milliseconds);
  TDateTime now = now_.load();
  // A failed exchange reloads `now`, so simultaneous advances add up instead of overwriting each
  // other. 43200000 ms adds 0.5 day. Tick and date move in two steps, so a reader in between can
  // see only the tick moved.
  while (!now_.compare_exchange_weak(now, now + milliseconds / 86400000.0)) {
  }
}

void TManualScanClock::WaitForMessage(std::uint32_t milliseconds) {
  platform::WaitThreadMessage(0);
  Advance(milliseconds);
}

bool TManualScanClock::WaitEvent(platform::SyncEvent& event, std::uint32_t milliseconds) {
  // An event set within the grace period returns without moving the clock; the time asked for
  // passes only when the grace runs out.
  if (event.Wait(grace_.load()) == platform::WaitResult::Signaled) return true;
  Advance(milliseconds);
  return event.IsSet();
}

}  // namespace ondo
