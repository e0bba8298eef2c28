#pragma once
// Time since the user's last input, cached for one pass of the main loop.
//
// With a display, the idle time is the X server's system-wide one (screen-saver
// extension). Without a display, or when the server lacks the extension, it is
// the time since the last input this program saw (the user interface reports
// each input through NoteUserInput), counted from program start until the
// first input.
//
// The cache is read and cleared on the user-interface thread and read by the
// scanner thread; a stale or zero value only causes one more measurement.
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

namespace ondo {

// Milliseconds since the user's last input, at least 1 (0 marks an empty
// cache). Returns the cached value while there is one; otherwise measures,
// caches and returns it.
std::uint32_t IdleTime();

// Called by the main loop once per pass: the next IdleTime() measures anew.
void ClearIdleTimeCache();

// Called by the user interface on every key or mouse input it receives.
void NoteUserInput();

// The idle clock of the program's own inputs, for a given time source.
class InputIdleClock {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  explicit InputIdleClock(Clock now);

  void NoteInput();
  // Milliseconds since the last noted input, or since construction; at most
  // the largest 32-bit number.
  std::uint32_t IdleMilliseconds() const;

 private:
  Clock now_;
  mutable std::mutex mutex_;
  std::chrono::steady_clock::time_point last_;
};

// The X server's idle time in milliseconds, when a display and its
// screen-saver extension are there.
std::optional<std::uint32_t> DisplayIdleMilliseconds();

}  // namespace ondo
