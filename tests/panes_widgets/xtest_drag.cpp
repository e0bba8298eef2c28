// A drag with the real pointer through XTest.
#include "tests/panes_widgets/xtest_drag.h"

#include <QObject>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <thread>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <unistd.h>

namespace ondo::test {

bool XTestDrag(QPoint from, QPoint to, const std::function<bool()>& look) {
  std::atomic<int> phase{0};
  std::thread mover([&] {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
      phase = 3;
      return;
    }
    XTestFakeMotionEvent(display, -1, from.x(), from.y(), 0);
    XFlush(display);
    usleep(100000);
    XTestFakeButtonEvent(display, 1, True, 0);
    XFlush(display);
    usleep(100000);
    constexpr int kSteps = 12;
    for (int i = 1; i <= kSteps; ++i) {
      XTestFakeMotionEvent(display, -1, from.x() + (to.x() - from.x()) * i / kSteps,
                           from.y() + (to.y() - from.y()) * i / kSteps, 0);
      XFlush(display);
      usleep(40000);
    }
    phase = 1;
    for (int wait = 0; wait < 500 && phase != 2; ++wait) usleep(20000);
    XTestFakeButtonEvent(display, 1, False, 0);
    XFlush(display);
    XCloseDisplay(display);
    phase = 3;
  });
  bool looked = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (phase == 1 && look()) {
      looked = true;
      phase = 2;
    }
  });
  watch.start(20);
  const bool ended = QTest::qWaitFor([&] { return phase == 3; }, 20000);
  mover.join();
  QTest::qWait(100);
  return ended && looked;
}

}  // namespace ondo::test
