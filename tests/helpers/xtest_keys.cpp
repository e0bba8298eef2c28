// Presses and releases the left Shift key (with the argument "button": the
// first mouse button; with "launch": Ctrl+Alt+O, every 200 ms) on the display
// through XTest, every 2 ms, until it is ended.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <cstring>
#include <initializer_list>

int main(int argc, char** argv) {
  const bool button = argc > 1 && std::strcmp(argv[1], "button") == 0;
  const bool launch = argc > 1 && std::strcmp(argv[1], "launch") == 0;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 2;
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display, &event, &error, &major, &minor)) return 3;
  const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
  const KeyCode control = XKeysymToKeycode(display, XK_Control_L);
  const KeyCode alt = XKeysymToKeycode(display, XK_Alt_L);
  const KeyCode o = XKeysymToKeycode(display, XK_o);
  for (;;) {
    if (launch) {
      for (KeyCode key : {control, alt, o}) XTestFakeKeyEvent(display, key, True, 0);
      for (KeyCode key : {o, alt, control}) XTestFakeKeyEvent(display, key, False, 0);
      XFlush(display);
      usleep(200000);
      continue;
    }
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
