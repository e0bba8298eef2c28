/*
 * Sends mouse and keyboard input to an X display through the XTest extension and reads back what
 * is there: window places, the focused title, the screen's pixels. A driver holds one connection
 * for its lifetime, and without one its calls report failure. Input requests are flushed and
 * followed by a short pause, as X does not tell when the receiving program has handled them.
 * XTestDrag works apart from the driver: a second thread with its own connection moves the mouse
 * while the calling thread keeps handling Qt events.
 */
#include "tests/support/xtest_driver.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QObject>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <thread>
#include <vector>

// Last: the X headers define macros (Bool, Status, None) that Qt's headers use.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <unistd.h>

namespace ondo::test {

namespace {

// Null both when no display can be opened and when it lacks XTest, so a non-null display_ means
// that input can be sent.
Display* Open() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return nullptr;
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
    XCloseDisplay(display);
    return nullptr;
  }
  return display;
}

// Characters typed with Shift on a US layout.
bool NeedsShift(char c) {
  static const std::string shifted = "~!@#$%^&*()_+{}|:\"<>?";
  return (c >= 'A' && c <= 'Z') || shifted.find(c) != std::string::npos;
}

void Pause() { usleep(15000); }

// Waits without blocking the caller's own event loop when it has one.
void Wait(int ms) {
  // processEvents serves the calling thread's events, so only the application's own thread handles
  // them here; any other thread just sleeps.
  if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread()) {
    const QDeadlineTimer until(ms);
    while (!until.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  } else {
    usleep(static_cast<useconds_t>(ms) * 1000);
  }
}

}  // namespace

XTestDriver::XTestDriver() : display_(Open()) {}

XTestDriver::~XTestDriver() {
  if (display_) XCloseDisplay(static_cast<Display*>(display_));
}

bool XTestDriver::MoveTo(QPoint at) {
  auto* display = static_cast<Display*>(display_);
  if (!display) return false;
  // Screen -1 is the one the pointer is on; the last argument is a delay of 0 ms.
  XTestFakeMotionEvent(display, -1, at.x(), at.y(), 0);
  XFlush(display);
  Pause();
  return true;
}

// Sends one half of a click. The server keeps the button down until a matching call with `down`
// false.
bool XTestDriver::Press(int button, bool down) {
  auto* display = static_cast<Display*>(display_);
  if (!display) return false;
  XTestFakeButtonEvent(display, static_cast<unsigned>(button), down ? True : False, 0);
  XFlush(display);
  Pause();
  return true;
}

// Button events carry no position and land where the pointer is, so the move comes first. A failed
// step stops the rest.
bool XTestDriver::Click(QPoint at, int button) {
  return MoveTo(at) && Press(button, true) && Press(button, false);
}

// The second press comes three pauses after the first (release, move, press), about 45 ms, well
// within usual double-click times.
bool XTestDriver::DoubleClick(QPoint at) { return Click(at) && Click(at); }

// Takes X keysym names such as "Return" or "F5", where case matters. False for an unknown name or
// a symbol that no key of the current layout gives. The display must be open: Key checks that
// before calling.
bool XTestDriver::KeyCodeOf(const std::string& name, unsigned& code) {
  auto* display = static_cast<Display*>(display_);
  const KeySym sym = XStringToKeysym(name.c_str());
  if (sym == NoSymbol) return false;
  code = XKeysymToKeycode(display, sym);
  return code != 0;
}

// "ctrl+shift+s" holds Control_L and Shift_L while "s" is struck. Every key code is looked up
// before the first event is sent, so a failed lookup leaves no key held down. Shift is pressed
// only when named: "A" alone strikes the same key as "a".
bool XTestDriver::Key(const std::string& combination) {
  auto* display = static_cast<Display*>(display_);
  if (!display) return false;
  std::vector<unsigned> held;
  std::string rest = combination;
  const std::pair<const char*, const char*> modifiers[] = {
      {"ctrl+", "Control_L"}, {"shift+", "Shift_L"}, {"alt+", "Alt_L"}};
  // Passes repeat until one strips nothing, so modifiers may come in any order: "shift+ctrl+s"
  // loses "shift+" in the first pass and "ctrl+" in the second.
  for (bool found = true; found;) {
    found = false;
    for (const auto& [prefix, keysym] : modifiers) {
      if (rest.rfind(prefix, 0) == 0) {
        unsigned code = 0;
        if (!KeyCodeOf(keysym, code)) return false;
        held.push_back(code);
        rest = rest.substr(std::string(prefix).size());
        found = true;
      }
    }
  }
  unsigned code = 0;
  if (!KeyCodeOf(rest, code)) return false;
  for (unsigned modifier : held) XTestFakeKeyEvent(display, modifier, True, 0);
  XTestFakeKeyEvent(display, code, True, 0);
  XTestFakeKeyEvent(display, code, False, 0);
  // Modifiers go up in the reverse order of their presses, after the key itself.
  for (auto it = held.rbegin(); it != held.rend(); ++it) XTestFakeKeyEvent(display, *it, False, 0);
  XFlush(display);
  Pause();
  return true;
}

bool XTestDriver::Type(const std::string& text) {
  auto* display = static_cast<Display*>(display_);
  if (!display) return false;
  for (char c : text) {
    // Keysyms of printable ASCII characters equal their character codes, which the cast relies on.
    const KeySym sym = c == ' ' ? XK_space : static_cast<KeySym>(static_cast<unsigned char>(c));
    const KeyCode code = XKeysymToKeycode(display, sym);
    // Stops at the first character without a key; those before it have been typed already.
    if (code == 0) return false;
    const bool shift = NeedsShift(c);
    const KeyCode shiftCode = XKeysymToKeycode(display, XK_Shift_L);
    if (shift) XTestFakeKeyEvent(display, shiftCode, True, 0);
    XTestFakeKeyEvent(display, code, True, 0);
    XTestFakeKeyEvent(display, code, False, 0);
    if (shift) XTestFakeKeyEvent(display, shiftCode, False, 0);
    XFlush(display);
    Pause();
  }
  return true;
}

// Looks only at direct children of the root, so a window that a window manager has put inside a
// frame is not examined itself. With `orTitledAfter`, "Report" also finds "Report - Draft" but not
// "Report2". The first visible match in X's bottom-to-top stacking order is taken.
std::optional<QRect> XTestDriver::FindWindow(const std::string& title, bool orTitledAfter) {
  auto* display = static_cast<Display*>(display_);
  if (!display) return std::nullopt;
  const Window root = DefaultRootWindow(display);
  Window rootReturn = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, root, &rootReturn, &parent, &children, &count)) return std::nullopt;
  std::optional<QRect> found;
  for (unsigned i = 0; i < count && !found; ++i) {
    char* name = nullptr;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable) continue;
    if (XFetchName(display, children[i], &name) && name) {
      const std::string named(name);
      if (named == title || (orTitledAfter && named.rfind(title + " - ", 0) == 0)) {
        int x = 0, y = 0;
        Window child = 0;
        // Attributes give a position relative to the parent and outside the border. Translating
        // the window's own 0,0 gives the inner corner on the screen, which fits the width and
        // height, as these leave the border out.
        XTranslateCoordinates(display, children[i], root, 0, 0, &x, &y, &child);
        found = QRect(x, y, attributes.width, attributes.height);
      }
      XFree(name);
    }
  }
  if (children) XFree(children);
  return found;
}

std::optional<std::string> XTestDriver::FocusedTitle() {
  auto* display = static_cast<Display*>(display_);
  if (!display) return std::nullopt;
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  // These two values are focus modes, not windows, and cannot be queried.
  if (focus == None || focus == PointerRoot) return std::nullopt;
  const Window root = DefaultRootWindow(display);
  // Up to the child of the root: the top-level window.
  for (Window at = focus; at != root;) {
    Window rootReturn = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, at, &rootReturn, &parent, &children, &count)) return std::nullopt;
    if (children) XFree(children);
    if (parent == root || parent == 0) break;
    at = parent;
    // `focus` follows the climb, so when the loop ends it is the top-level window whose name is
    // fetched.
    focus = at;
  }
  char* name = nullptr;
  if (!XFetchName(display, focus, &name) || !name) return std::nullopt;
  std::string title(name);
  XFree(name);
  return title;
}

QImage XTestDriver::GrabRoot() {
  auto* display = static_cast<Display*>(display_);
  if (!display) return {};
  const Window root = DefaultRootWindow(display);
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, root, &attributes)) return {};
  XImage* image = XGetImage(display, root, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (!image) return {};
  QImage picture(attributes.width, attributes.height, QImage::Format_RGB32);
  for (int y = 0; y < attributes.height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < attributes.width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      // The shifts expect 8 bits per colour with red highest: pixel 0x336699 becomes red 51, green
      // 102, blue 153.
      line[x] = qRgb(static_cast<int>((pixel & image->red_mask) >> 16), static_cast<int>((pixel & image->green_mask) >> 8),
                     static_cast<int>(pixel & image->blue_mask));
    }
  }
  XDestroyImage(image);
  return picture;
}

bool XTestDriver::GrabRootToPng(const std::string& path) {
  const QImage picture = GrabRoot();
  return !picture.isNull() && picture.save(QString::fromStdString(path), "PNG");
}

// The mouse moves on a second thread so that it goes on while the calling thread sits in a drag's
// nested event loop, where the timer still fires. `look` runs on the calling thread about every 20
// ms once the pointer has arrived, until it returns true.
bool XTestDrag(QPoint from, QPoint to, const std::function<bool()>& look) {
  // 0 while moving, 1 at the target with the button held, 2 once `look` was satisfied, 3 when the
  // mover has ended or found no display.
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
      // Multiplying before dividing makes the last step land exactly on `to`: from x 100 to 220
      // the steps are 110, 120 and so on up to 220.
      XTestFakeMotionEvent(display, -1, from.x() + (to.x() - from.x()) * i / kSteps,
                           from.y() + (to.y() - from.y()) * i / kSteps, 0);
      XFlush(display);
      usleep(40000);
    }
    phase = 1;
    // Holds the button for up to 10 s (500 times 20 ms), then releases it even if `look` never
    // succeeded.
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
  // The mover sleeps at most about 10.7 s in all, so 20 s leaves room for it to end by itself.
  const QDeadlineTimer until(20000);
  while (phase != 3 && !until.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  const bool ended = phase == 3;
  // The thread uses this function's locals by reference, so it must end before they go.
  mover.join();
  // Lets this program handle the button release before the caller checks its effect.
  Wait(100);
  return ended && looked;
}

}  // namespace ondo::test
