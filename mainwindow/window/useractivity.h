#pragma once
// Whether the user is busy at the keyboard or the mouse while the
// user-interface thread works, over the display's raw input
// (platform/inputpending.h): a raw press counts when it arrived after the
// last key or button press that Qt delivered here (the application message
// hook forgets the presses up to each one it sees).
//
// KeyDownPending answers at most once per millisecond tick (a second call in
// the same tick says no), and only while the search box or a column search
// field has the focus. UserActivityPending also counts the pointer moved to
// a new spot (the spot is then remembered). User-interface thread.
#include <QPoint>
#include <cstdint>
#include <functional>
#include <optional>

#include "search/windowservices.h"

namespace ondo {

class TUserActivity {
 public:
  struct Sources {
    std::function<std::uint32_t()> tick;       // milliseconds
    std::function<bool()> inputPending;        // raw presses not yet delivered
    std::function<QPoint()> cursor;            // the pointer on the screen
    std::function<bool()> typingFieldFocused;  // the box or a column field
  };
  explicit TUserActivity(Sources sources) : sources_(std::move(sources)) {}
  bool KeyDownPending();
  bool UserActivityPending();
  // An interruptible search starts: the pointer's spot now is the one to
  // move from.
  void Arm() { lastCursor_ = sources_.cursor(); }
  // A press Qt delivered: the raw ones up to it no longer count.
  static void PressDelivered();

 private:
  Sources sources_;
  std::optional<std::uint32_t> lastKeyTick_;
  std::optional<QPoint> lastCursor_;
};

// The program's window services while the desktop main window lives: those
// of search/windowservices.h with the window's activity check.
class TMainWindowServices : public TProgramWindowServices {
 public:
  explicit TMainWindowServices(TUserActivity& activity) : activity_(activity) {}
  bool UserActivityPending() override { return activity_.UserActivityPending(); }
  void InterruptionArmed() override {
    TProgramWindowServices::InterruptionArmed();
    activity_.Arm();
  }

 private:
  TUserActivity& activity_;
};

}  // namespace ondo
