#include "core/idletime.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <cstdlib>

// The X headers come last: they define macros (None, Bool, Status) that
// clash with other headers.
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace ondo {
namespace {

std::atomic<std::uint32_t> g_idleCache{0};

InputIdleClock& ProgramInputClock() {
  static InputIdleClock clock([] { return std::chrono::steady_clock::now(); });
  return clock;
}

// Counts from program start, not from the first idle-time query.
[[maybe_unused]] const bool g_inputClockStarted = (ProgramInputClock(), true);

// One connection to the display for the run, opened on first use. Xlib is
// not thread-safe on one connection, so every use holds the mutex.
struct DisplayConnection {
  std::mutex mutex;
  bool tried = false;
  Display* display = nullptr;
  bool hasScreenSaver = false;
  XScreenSaverInfo* info = nullptr;

  ~DisplayConnection() {
    if (info) XFree(info);
    if (display) XCloseDisplay(display);
  }
};

DisplayConnection& Connection() {
  static DisplayConnection connection;
  return connection;
}

}  // namespace

InputIdleClock::InputIdleClock(Clock now) : now_(std::move(now)), last_(now_()) {}

void InputIdleClock::NoteInput() {
  const auto now = now_();
  std::lock_guard lock(mutex_);
  last_ = now;
}

std::uint32_t InputIdleClock::IdleMilliseconds() const {
  const auto now = now_();
  std::lock_guard lock(mutex_);
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - last_).count();
  if (elapsed <= 0) return 0;
  return static_cast<std::uint32_t>(std::min<long long>(elapsed, std::numeric_limits<std::uint32_t>::max()));
}

std::optional<std::uint32_t> DisplayIdleMilliseconds() {
  DisplayConnection& connection = Connection();
  std::lock_guard lock(connection.mutex);
  if (!connection.tried) {
    connection.tried = true;
    const char* name = std::getenv("DISPLAY");
    if (name && *name) connection.display = XOpenDisplay(nullptr);
    if (connection.display) {
      int eventBase = 0, errorBase = 0;
      connection.hasScreenSaver = XScreenSaverQueryExtension(connection.display, &eventBase, &errorBase);
      if (connection.hasScreenSaver) connection.info = XScreenSaverAllocInfo();
    }
  }
  if (!connection.display || !connection.hasScreenSaver || !connection.info) return std::nullopt;
  if (!XScreenSaverQueryInfo(connection.display, DefaultRootWindow(connection.display), connection.info)) {
    return std::nullopt;
  }
  return static_cast<std::uint32_t>(connection.info->idle);
}

std::uint32_t IdleTime() {
  const std::uint32_t cached = g_idleCache.load(std::memory_order_relaxed);
  if (cached != 0) return cached;
  std::optional<std::uint32_t> measured = DisplayIdleMilliseconds();
  if (!measured) measured = ProgramInputClock().IdleMilliseconds();
  // 0 marks an empty cache, so a measurement is at least 1 ms.
  measured = std::max<std::uint32_t>(*measured, 1);
  g_idleCache.store(*measured, std::memory_order_relaxed);
  return *measured;
}

void ClearIdleTimeCache() { g_idleCache.store(0, std::memory_order_relaxed); }

void NoteUserInput() { ProgramInputClock().NoteInput(); }

}  // namespace ondo
