#pragma once
// The embedded results window's place over the mail client's results area:
// the host's rectangles read from the X server, and a fit applied to the
// embedded window (each differing value, the clip as the widget's mask).
// User-interface thread.
#include <optional>
#include <string>

#include "mainwindow/window/keyrules.h"

class QWidget;

namespace ondo {

struct THostRects {
  TRectI host;    // the host window on the screen
  TRectI frame;   // its top-level window with the window manager's frame
  TRectI client;  // that top-level window without the frame
  TRectI parent;  // the host's parent
};
// None without an X display or when the window does not exist.
std::optional<THostRects> ReadHostRects(unsigned long hostWindow);

// The host's ancestor directly below the root window (the window the
// embedded form is parented to); 0 without a display or when the host is gone.
unsigned long TopLevelAncestor(unsigned long hostWindow);
// The host's child window named `name` (its WM_NAME); 0 when none.
unsigned long ChildWindowNamed(unsigned long parent, const std::string& name);
// The screen rectangle of a mapped top-level window of the process `pid`
// (the first whose _NET_WM_PID names it, below the root or inside a window
// manager's frame); none without a display or such a window.
std::optional<TRectI> ProcessWindowRect(long pid);
// Maps or unmaps a window of the X server (nothing for 0).
void SetWindowMapped(unsigned long window, bool mapped);

// Moves, resizes and clips `embedded` where the fit differs from `last`
// (then `last` becomes the fit); true when anything changed.
bool ApplyEmbeddedFit(QWidget& embedded, const TEmbeddedFit& fit, std::optional<TEmbeddedFit>& last);

}  // namespace ondo
