#pragma once
// The desktop main window as the rest of the program reaches it: its handle
// for posting messages from any thread, and the table of handlers that
// later layers add for messages of the main window (the core cannot call up
// into them). The main window asks the table for every message it does not
// handle itself, on the user-interface thread.
#include <cstdint>
#include <functional>

#include "platform/winbus.h"

namespace ondo {

// Set by the main window while it exists (0: none). Any thread may read it.
void SetDesktopMainWindow(platform::HWND window);
platform::HWND DesktopMainWindow();

// A handler answers true when it handled the message. Handlers are set on
// the user-interface thread, before or while the window runs; an empty
// handler removes the message's entry.
using MainWindowHandler = std::function<bool(platform::Msg& msg)>;
void SetMainWindowHandler(std::uint32_t message, MainWindowHandler handler);
// Runs the message's handler; false when there is none or it declined.
bool DispatchMainWindowMessage(platform::Msg& msg);

// Posts to the desktop main window; false when there is none or it is gone.
bool PostToDesktopMainWindow(std::uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam);

}  // namespace ondo
