// Types on the display through XTest, as a user at the keyboard would: each
// argument is a text typed one key at a time (a key down, then up, 150 ms
// apart so the window runs its idle work between keys) or one of the key
// names "{Escape}", "{BackSpace}", "{Return}", "{Tab}".
//   xtest_type <text or key>...
// Exit code 2 without a display, 3 without the XTest extension.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace {

void Press(Display* display, KeySym symbol) {
  const KeyCode code = XKeysymToKeycode(display, symbol);
  if (code == 0) return;
  XTestFakeKeyEvent(display, code, True, 0);
  XFlush(display);
  usleep(30000);
  XTestFakeKeyEvent(display, code, False, 0);
  XFlush(display);
  usleep(150000);
}

}  // namespace

int main(int argc, char** argv) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 2;
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display, &event, &error, &major, &minor)) return 3;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument.size() > 2 && argument.front() == '{' && argument.back() == '}') {
      Press(display, XStringToKeysym(argument.substr(1, argument.size() - 2).c_str()));
      continue;
    }
    for (char c : argument) {
      const char name[2] = {c, 0};
      Press(display, c == ' ' ? XK_space : XStringToKeysym(name));
    }
  }
  XCloseDisplay(display);
  return 0;
}
