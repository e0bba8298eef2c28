// Presses and releases the left Shift key (with the argument "button": the
// first mouse button) on the display through XTest, every 2 ms, until it is
// ended.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <cstring>

int main(int argc, char** argv) {
  const bool button = argc > 1 && std::strcmp(argv[1], "button") == 0;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 2;
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display, &event, &error, &major, &minor)) return 3;
  const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
  for (;;) {
    if (button) {
      XTestFakeButtonEvent(display, 1, True, 0);
      XTestFakeButtonEvent(display, 1, False, 0);
    } else {
      XTestFakeKeyEvent(display, shift, True, 0);
      XTestFakeKeyEvent(display, shift, False, 0);
    }
    XFlush(display);
    usleep(2000);
  }
}
