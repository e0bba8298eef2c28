/*
 * Holds one key combination grabbed on the X root window and calls onPressed when its key press
 * arrives. The first Grab with a known key opens a private connection, kept until destruction, and
 * later calls only replace the code and mask in Impl. Each Grab starts by releasing the old key,
 * because ungrabbing needs the code and mask it was grabbed with.
 */
#include "platform/globalhotkey.h"

#include <QSocketNotifier>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace ondo::platform {

namespace {

KeySym KeySymOf(uint16_t key) {
  if (key >= 'A' && key <= 'Z') return XK_a + (key - 'A');
  if (key >= '0' && key <= '9') return XK_0 + (key - '0');
  if (key == 32) return XK_space;
  // Function keys map by offset: 116 gives XK_F1 + 4, which is XK_F5.
  if (key >= 112 && key <= 123) return XK_F1 + (key - 112);
  return NoSymbol;
}

unsigned MaskOf(uint8_t modifiers) {
  unsigned mask = 0;
  if (modifiers & 1) mask |= ShiftMask;
  if (modifiers & 2) mask |= Mod1Mask;
  if (modifiers & 4) mask |= ControlMask;
  return mask;
}

// An Xlib error handler gets no user pointer, so the outcome travels through this variable.
bool grabFailed = false;
int NoteGrabError(Display*, XErrorEvent* error) {
  if (error->error_code == BadAccess) grabFailed = true;
  return 0;
}

}  // namespace

struct TGlobalHotKey::Impl {
  Display* display = nullptr;
  std::unique_ptr<QSocketNotifier> notifier;
  KeyCode code = 0;
  unsigned mask = 0;
  bool grabbed = false;
  // Plain, NumLock (Mod2), CapsLock (Lock) and both.
  static constexpr unsigned kLocks[] = {0, Mod2Mask, LockMask, Mod2Mask | LockMask};
};

TGlobalHotKey::TGlobalHotKey() : impl_(std::make_unique<Impl>()) {}

TGlobalHotKey::~TGlobalHotKey() {
  Release();
  // The notifier watches the connection's descriptor, so it goes before the connection is closed.
  impl_->notifier.reset();
  if (impl_->display) XCloseDisplay(impl_->display);
}

bool TGlobalHotKey::Grabbed() const { return impl_->grabbed; }

void TGlobalHotKey::Release() {
  if (!impl_->grabbed) return;
  const Window root = DefaultRootWindow(impl_->display);
  for (unsigned lock : Impl::kLocks) XUngrabKey(impl_->display, impl_->code, impl_->mask | lock, root);
  XSync(impl_->display, False);
  impl_->grabbed = false;
}

bool TGlobalHotKey::Grab(uint16_t key, uint8_t modifiers) {
  Release();
  if (key == 0) return true;
  const KeySym symbol = KeySymOf(key);
  if (symbol == NoSymbol) return false;
  if (!impl_->display) {
    impl_->display = XOpenDisplay(nullptr);
    if (!impl_->display) return false;
    impl_->notifier = std::make_unique<QSocketNotifier>(ConnectionNumber(impl_->display), QSocketNotifier::Read);
    QObject::connect(impl_->notifier.get(), &QSocketNotifier::activated, [this] {
      // One readiness signal can stand for several events, so the queue is drained.
      while (XPending(impl_->display) > 0) {
        XEvent event;
        XNextEvent(impl_->display, &event);
        if (event.type == KeyPress && event.xkey.keycode == impl_->code && onPressed) onPressed();
      }
    });
  }
  impl_->code = XKeysymToKeycode(impl_->display, symbol);
  if (impl_->code == 0) return false;
  impl_->mask = MaskOf(modifiers);
  const Window root = DefaultRootWindow(impl_->display);
  // Errors of earlier requests are delivered now, while the previous handler is still installed.
  XSync(impl_->display, False);
  grabFailed = false;
  XErrorHandler previous = XSetErrorHandler(NoteGrabError);
  // X matches a grab's modifiers exactly, hence one grab per lock state.
  for (unsigned lock : Impl::kLocks) {
    XGrabKey(impl_->display, impl_->code, impl_->mask | lock, root, False, GrabModeAsync, GrabModeAsync);
  }
  // Grab errors arrive asynchronously; this round trip brings them in before the handler is
  // restored.
  XSync(impl_->display, False);
  XSetErrorHandler(previous);
  impl_->grabbed = !grabFailed;
  if (grabFailed) {
    // One refused variant undoes all four, so no partial grab stays.
    for (unsigned lock : Impl::kLocks) XUngrabKey(impl_->display, impl_->code, impl_->mask | lock, root);
    XSync(impl_->display, False);
  }
  XSelectInput(impl_->display, root, NoEventMask);
  XFlush(impl_->display);
  return impl_->grabbed;
}

}  // namespace ondo::platform
