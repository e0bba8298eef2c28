// Drives the display through XTest for tests that run another program:
//   xtest_driver <action> [<action>...]
// actions, carried out in order:
//   move X Y | click X Y | rightclick X Y | dblclick X Y   (root co-ordinates)
//   drag X1 Y1 X2 Y2    (the first button pressed on X1 Y1, the pointer moved
//                        to X2 Y2 in steps, held there a moment, released)
//   press X Y | release X Y   (the left button down or up there: a drag is
//                              press, some moves, release)
//   key NAME            (an X keysym name, "ctrl+"/"shift+"/"alt+" in front)
//   type TEXT           (printable ASCII)
//   window TITLE        (prints "window X Y W H" of the mapped top-level window)
//   focus               (prints "focus TITLE" of the top-level window with the
//                        keyboard focus)
//   shot FILE.png       (the root window)
//   sleep MS
// Exit codes: 0 done, 2 no display or no XTest, 3 a bad action, 4 a window
// not found or a picture not written.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "tests/support/xtest_driver.h"

int main(int argc, char** argv) {
  ondo::test::XTestDriver driver;
  if (!driver.Ok()) return 2;
  for (int i = 1; i < argc; ++i) {
    const std::string action = argv[i];
    const auto next = [&](std::string& value) {
      if (i + 1 >= argc) return false;
      value = argv[++i];
      return true;
    };
    std::string a, b;
    if (action == "move" || action == "click" || action == "rightclick" || action == "dblclick") {
      if (!next(a) || !next(b)) return 3;
      const QPoint at(std::atoi(a.c_str()), std::atoi(b.c_str()));
      const bool done = action == "move"         ? driver.MoveTo(at)
                        : action == "click"      ? driver.Click(at)
                        : action == "rightclick" ? driver.Click(at, 3)
                                                 : driver.DoubleClick(at);
      if (!done) return 3;
    } else if (action == "drag") {
      std::string c, d;
      if (!next(a) || !next(b) || !next(c) || !next(d)) return 3;
      const QPoint from(std::atoi(a.c_str()), std::atoi(b.c_str()));
      const QPoint to(std::atoi(c.c_str()), std::atoi(d.c_str()));
      if (!driver.MoveTo(from) || !driver.Press(1, true)) return 3;
      constexpr int kSteps = 12;
      for (int step = 1; step <= kSteps; ++step) {
        driver.MoveTo(from + (to - from) * step / kSteps);
        usleep(40000);
      }
      usleep(500000);  // the target's window takes the drag's position
      if (!driver.MoveTo(to) || !driver.Press(1, false)) return 3;
    } else if (action == "press" || action == "release") {
      if (!next(a) || !next(b)) return 3;
      if (!driver.MoveTo(QPoint(std::atoi(a.c_str()), std::atoi(b.c_str()))) || !driver.Press(1, action == "press"))
        return 3;
    } else if (action == "key") {
      if (!next(a) || !driver.Key(a)) return 3;
    } else if (action == "type") {
      if (!next(a) || !driver.Type(a)) return 3;
    } else if (action == "window") {
      if (!next(a)) return 3;
      const std::optional<QRect> window = driver.FindWindow(a);
      if (!window) return 4;
      std::printf("window %d %d %d %d\n", window->x(), window->y(), window->width(), window->height());
      std::fflush(stdout);
    } else if (action == "focus") {
      const std::optional<std::string> title = driver.FocusedTitle();
      if (!title) return 4;
      std::printf("focus %s\n", title->c_str());
      std::fflush(stdout);
    } else if (action == "shot") {
      if (!next(a) || !driver.GrabRootToPng(a)) return 4;
    } else if (action == "sleep") {
      if (!next(a)) return 3;
      usleep(static_cast<useconds_t>(std::atoi(a.c_str())) * 1000);
    } else {
      return 3;
    }
  }
  return 0;
}
