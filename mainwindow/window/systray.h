#pragma once
// The tray helper `ondo-systray` (a program of the program folder that owns
// the tray icon and forwards its clicks as WM_SYSTRAY_NOTIFY) as the main
// window drives it, and the per-user handle values that publish the main
// window to other programs.
//
// The helper publishes its window (class "OndoSystray") in the per-user value
// "OndoSystrayWindowHandle". To it go WM_SYSTRAY_NOTIFY with wParam = this
// process's id and lParam 1 (start signal) or wParam 0x401 and lParam 0 (the
// close request). Every step writes its "Systray: ..." line to "usage.log".
// User-interface thread.
#include <sys/types.h>

#include <functional>
#include <string>

#include "platform/winbus.h"

namespace ondo {

inline constexpr const char* kSystrayWindowClass = "OndoSystray";
inline constexpr const char* kSystrayWindowHandleValue = "OndoSystrayWindowHandle";
inline constexpr int kSystrayCloseWaitMs = 3000;

// "Window last: " + the old value of "OndoMainWindowHandle", the new value,
// "Window: " + it.
void WriteMainWindowHandle(platform::HWND hwnd);
// "App last: " + the old value of "OndoAppWindowHandle"; then 0 ("App: 0")
// when clearing, else `hwnd` ("App: " + it).
void WriteAppWindowHandle(bool clear, platform::HWND hwnd);
platform::HWND ReadMainWindowHandle();

// The helper's window named by "OndoSystrayWindowHandle" when it is a live
// window of class "OndoSystray"; else 0.
platform::HWND FindOndoSystrayWindow();
// Starts the helper (pid and base name as its arguments) unless a signal
// reaches one that runs.
void StartOndoSystray();
// Posts the start signal to the helper; false when none runs.
bool SignalOndoSystray();
// Asks the helper to close, waits up to 3000 ms for its process to end and
// then ends it. Only a process of this user whose executable is the helper's
// program (never this process) is waited for and ended; another process
// behind the window is logged as not found.
void KillOndoSystray();

// What KillOndoSystray asks of the system (tests pass their own; empty
// members: the real ones).
struct TSystrayProcessHooks {
  std::function<std::string(pid_t)> executableName;  // base name of the process's program
  std::function<bool(pid_t, int timeoutMs)> waitEnded;
  std::function<bool(pid_t)> terminate;
};
void SetSystrayProcessHooks(TSystrayProcessHooks hooks);

}  // namespace ondo
