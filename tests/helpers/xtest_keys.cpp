// Presses and releases the left Shift key on the display through XTest,
// every 2 ms, until it is ended.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <unistd.h>

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 2;
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display, &event, &error, &major, &minor)) return 3;
  const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
  for (;;) {
    XTestFakeKeyEvent(display, shift, True, 0);
    XTestFakeKeyEvent(display, shift, False, 0);
    XFlush(display);
    usleep(2000);
  }
}
