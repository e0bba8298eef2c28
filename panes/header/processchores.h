#pragma once
// Small chores of the header bar on the process and its windows:
// giving memory back to the system, counting the keys held down, and
// showing or hiding the application's window in the taskbar.
// User-interface thread.
class QWidget;

namespace ondo {

// Returns freed heap memory to the system (malloc_trim); failures are ignored.
void TrimWorkingSet();
// The number of keys held down on the display (set bits of XQueryKeymap);
// 0 when the keyboard state cannot be read (no X display).
int CountPressedKeys();
// Shown in the taskbar: an ordinary top-level window; hidden: a tool window
// (Qt::Tool). Nothing when the window already has that style; otherwise it
// is hidden, restyled and shown again.
void ShowAppInTaskbar(QWidget* window, bool show);

}  // namespace ondo
