#include "mainwindow/embedded/embeddedhost.h"

#include <QRegion>
#include <QWidget>

// Xlib last: its macros clash with Qt's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace ondo {
namespace {

Display* HostDisplay() {
  static Display* display = XOpenDisplay(nullptr);  // kept until the process ends
  return display;
}

// The window's rectangle on the screen.
std::optional<TRectI> ScreenRect(Display* display, Window window) {
  Window root = 0;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  if (!XGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth)) return std::nullopt;
  int screenX = 0, screenY = 0;
  Window child = 0;
  if (!XTranslateCoordinates(display, window, root, 0, 0, &screenX, &screenY, &child)) return std::nullopt;
  return TRectI{screenX, screenY, screenX + static_cast<int>(width), screenY + static_cast<int>(height)};
}

Window ParentOf(Display* display, Window window, Window* root) {
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, window, root, &parent, &children, &count)) return 0;
  if (children) XFree(children);
  return parent;
}

int DummyErrorHandler(Display*, XErrorEvent*) { return 0; }

// The window's _NET_WM_PID, -1 without one.
long WindowPid(Display* display, Window window, Atom pidAtom) {
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  long pid = -1;
  if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data) ==
          Success &&
      data) {
    if (format == 32 && items == 1) pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    XFree(data);
  }
  return pid;
}

// A mapped window of the process among `parent`'s children, looking
// `depth` levels down (a window manager's frames hold the clients).
Window FindProcessWindow(Display* display, Window parent, long pid, Atom pidAtom, int depth) {
  Window root = 0, up = 0, found = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, parent, &root, &up, &children, &count)) return 0;
  for (unsigned i = 0; i < count && found == 0; ++i) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable) continue;
    if (WindowPid(display, children[i], pidAtom) == pid) found = children[i];
    else if (depth > 1) found = FindProcessWindow(display, children[i], pid, pidAtom, depth - 1);
  }
  if (children) XFree(children);
  return found;
}

}  // namespace

std::optional<THostRects> ReadHostRects(unsigned long hostWindow) {
  Display* display = HostDisplay();
  if (!display || hostWindow == 0) return std::nullopt;
  // A window that is gone must not end the program.
  XErrorHandler previous = XSetErrorHandler(DummyErrorHandler);
  std::optional<THostRects> rects;
  Window root = 0;
  const Window parent = ParentOf(display, hostWindow, &root);
  if (parent != 0) {
    // The top-level window: the last ancestor below the window manager's
    // frame, which is the last one below the root.
    Window topLevel = hostWindow, frame = hostWindow;
    for (Window w = hostWindow, up = parent; up != 0 && up != root; w = up, up = ParentOf(display, up, &root)) {
      topLevel = w;
      frame = up;
    }
    if (frame == hostWindow) frame = topLevel;
    const auto host = ScreenRect(display, hostWindow);
    const auto frameRect = ScreenRect(display, frame);
    const auto client = ScreenRect(display, topLevel);
    const auto parentRect = ScreenRect(display, parent == root ? hostWindow : parent);
    if (host && frameRect && client && parentRect) rects = THostRects{*host, *frameRect, *client, *parentRect};
  }
  XSync(display, False);
  XSetErrorHandler(previous);
  return rects;
}

unsigned long TopLevelAncestor(unsigned long hostWindow) {
  Display* display = HostDisplay();
  if (!display || hostWindow == 0) return 0;
  XErrorHandler previous = XSetErrorHandler(DummyErrorHandler);
  Window root = 0, top = 0;
  for (Window w = hostWindow, up = ParentOf(display, w, &root); up != 0; w = up, up = ParentOf(display, up, &root)) {
    top = w;
    if (up == root) break;
  }
  XSync(display, False);
  XSetErrorHandler(previous);
  return top;
}

unsigned long ChildWindowNamed(unsigned long parent, const std::string& name) {
  Display* display = HostDisplay();
  if (!display || parent == 0) return 0;
  XErrorHandler previous = XSetErrorHandler(DummyErrorHandler);
  Window root = 0, up = 0, found = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, parent, &root, &up, &children, &count)) {
    for (unsigned i = 0; i < count && found == 0; ++i) {
      char* text = nullptr;
      if (XFetchName(display, children[i], &text) && text) {
        if (name == text) found = children[i];
        XFree(text);
      }
    }
    if (children) XFree(children);
  }
  XSync(display, False);
  XSetErrorHandler(previous);
  return found;
}

std::optional<TRectI> ProcessWindowRect(long pid) {
  Display* display = HostDisplay();
  if (!display || pid <= 0) return std::nullopt;
  XErrorHandler previous = XSetErrorHandler(DummyErrorHandler);
  std::optional<TRectI> rect;
  const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
  if (pidAtom != None) {
    if (const Window window = FindProcessWindow(display, DefaultRootWindow(display), pid, pidAtom, 2))
      rect = ScreenRect(display, window);
  }
  XSync(display, False);
  XSetErrorHandler(previous);
  return rect;
}

void SetWindowMapped(unsigned long window, bool mapped) {
  Display* display = HostDisplay();
  if (!display || window == 0) return;
  XErrorHandler previous = XSetErrorHandler(DummyErrorHandler);
  if (mapped) {
    XMapWindow(display, window);
  } else {
    XUnmapWindow(display, window);
  }
  XSync(display, False);
  XSetErrorHandler(previous);
}

bool ApplyEmbeddedFit(QWidget& embedded, const TEmbeddedFit& fit, std::optional<TEmbeddedFit>& last) {
  bool changed = false;
  if (!last || last->left != fit.left || last->top != fit.top) {
    embedded.move(fit.left, fit.top);
    changed = true;
  }
  if (!last || last->width != fit.width || last->height != fit.height) {
    embedded.resize(fit.width, fit.height);
    changed = true;
  }
  if (fit.clip && (!last || !last->clip || last->region.left != fit.region.left)) {
    embedded.setMask(QRegion(fit.region.left, fit.region.top, fit.region.Width(), fit.region.Height()));
    embedded.update();
    changed = true;
  } else if (!fit.clip && last && last->clip) {
    embedded.setMask(QRegion(0, 0, fit.width, fit.height));
    changed = true;
  }
  last = fit;
  if (changed) embedded.show();
  return changed;
}

}  // namespace ondo
