#pragma once
// The buttons of the desktop window's tab bar (the header's tab bar lays
// them out and lets them be moved): one checkable button per tab with the
// tab's display name (a server-search tab's: "<search> on <server>"); a click makes the header switch to that tab, and the
// current tab's button shows pressed. User-interface thread.
#include <cstdint>

class QWidget;

namespace ondo {

// A new button for the tab of the window (named "TabButton" + tab id);
// null when the window has no such tab.
QWidget* MakeTabButton(int32_t window, int32_t tabId);
// Shows the tab's button pressed and every other of the window's released.
void CheckTabButton(int32_t window, int32_t tabId);

}  // namespace ondo
