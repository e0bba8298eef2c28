#pragma once
// The scanner thread's scheduling priority as the program goes to the
// background and comes back. Only the scanner thread moves: to nice 10 while
// the program is in the background (when the idle-when-inactive switch is
// on), back to 0 in the foreground; the user-interface thread keeps its
// priority. (Not SCHED_IDLE: a starved scanner could hold the lock the user
// interface waits for.) Returning to 0 needs a privilege most users lack:
// that refusal is logged once and the thread stays where it is. The
// workgroup-server edition never changes the priority.
//
// Headless: the nice value is set through an injected setter (the program's
// calls setpriority on the thread's kernel id). User-interface thread only.
#include <functional>
#include <string>

namespace ondo {

enum class TPriorityStep { None, Foreground, Background };

inline constexpr int kBackgroundNice = 10;

class TScannerPriority {
 public:
  // `setNice(value)`: false when the system refused; `log(line)` records the
  // refusal.
  TScannerPriority(std::function<bool(int)> setNice, std::function<void(const std::string&)> log);

  // Applies a step; `idleWhenInactive` is the conduit's switch, `serverEdition`
  // turns every step into none.
  void Apply(TPriorityStep step, bool idleWhenInactive, bool serverEdition);
  int Nice() const { return nice_; }

 private:
  std::function<bool(int)> setNice_;
  std::function<void(const std::string&)> log_;
  int nice_ = 0;
  bool refusalLogged_ = false;
};

// Sets the nice value of the thread with kernel id `tid` (0: none, which
// fails).
bool SetThreadNice(long tid, int value);

}  // namespace ondo
