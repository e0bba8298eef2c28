#pragma once
// A helper program's wait for a window another process publishes.
#include "platform/winbus.h"

namespace ondo::test {

// The window of that class and title once published, waiting up to 10 s
// (handling this thread's messages meanwhile); 0 when none came.
inline platform::HWND WaitForPublishedWindow(const char* className, const char* title) {
  platform::HWND target = 0;
  for (int i = 0; i < 500 && target == 0; ++i) {
    target = platform::FindWindow(className, title);
    if (target == 0) platform::WaitThreadMessage(20);
  }
  return target;
}

}  // namespace ondo::test
