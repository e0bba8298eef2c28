#include "panes/header/processchores.h"

#include <malloc.h>

#include <QWidget>
#include <bit>

#include "core/widgets/windowhelpers.h"

// Last: the X headers define macros that Qt's headers use.
#include <X11/Xlib.h>

namespace ondo {

void TrimWorkingSet() { malloc_trim(0); }

int CountPressedKeys() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 0;
  char keys[32] = {};
  XQueryKeymap(display, keys);
  XCloseDisplay(display);
  int count = 0;
  for (char byte : keys) count += std::popcount(static_cast<unsigned char>(byte));
  return count;
}

void ShowAppInTaskbar(QWidget* window, bool show) {
  if (!window) return;
  const bool isTool = (window->windowFlags() & Qt::Tool) == Qt::Tool;
  if (isTool == !show) return;
  const bool visible = window->isVisible();
  window->hide();
  ChangeWindowStyle(window, Qt::Tool, !show);
  if (visible) window->show();
}

}  // namespace ondo
