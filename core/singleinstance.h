#pragma once
// One running copy per base name: the named mutexes that mark a copy that
// runs and one that is closing, the hand-over of a second start's command
// line to the running copy, and the registered messages between copies.
//
//   running  "Dastrow_" + base name + "_running"  (legacy "Dastrow_Vantrel_running")
//   closing  "Dastrow_" + base name + "_closing"  (legacy "Dastrow_Vantrel_closing")
// The legacy names count too, outside the portal edition. Names are formed on
// first use and kept for the process.
//
// The running copy's main window is found through the per-user product value
// "OndoMainWindowHandle" (the window's handle as decimal text). Messages go
// through the window-message layer, which only reaches windows of the same
// user. All of this runs on the user-interface thread.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/winbus.h"

namespace ondo {

// Private messages of the main window sent by a second start.
inline constexpr std::uint32_t kMsgOpenSavedSearch = 1524;  // path in "OpenSavedSearchWhileRunning"
inline constexpr std::uint32_t kMsgSetServer = 1525;        // wParam 1 + lParam port, or 0 and 0

inline constexpr const char* kMainWindowHandleValue = "OndoMainWindowHandle";
inline constexpr const char* kAppWindowHandleValue = "OndoAppWindowHandle";
inline constexpr const char* kOpenSavedSearchValue = "OpenSavedSearchWhileRunning";

// Clock and sleep of the waiting loops (tests pass their own).
struct TInstanceClock {
  std::function<std::uint32_t()> nowMs;     // monotonic milliseconds
  std::function<void(int ms)> sleep;        // also handles pending messages
  std::function<platform::HWND()> foregroundWindow;  // 0 when unknown
};
void SetInstanceClock(TInstanceClock clock);  // empty members: the real ones
const TInstanceClock& InstanceClock();
std::uint32_t MonotonicMs();

std::string RunningMutexName();
std::string ClosingMutexName();
// Forgets the cached names and gives up any mutex held (for tests).
void ResetInstanceState();

// take: creates the mutex owned by this process and keeps it; false when it
// cannot be created or already existed. Release (take false): true.
bool SetRunningMutex(bool take);
bool SetClosingMutex(bool take);
// Whether a copy runs (is closing). When the lock folder is refused (another
// user made it, it is no folder) the question has no answer: these raise
// std::runtime_error naming the reason, which the start-up reports.
bool InstanceRunning();
bool ClosingInstanceExists();
// While a closing copy exists and less than `limitMs` have passed: handle
// pending messages and sleep 1000 ms. Whether a closing copy still exists.
bool WaitForClosingInstance(int limitMs);

std::uint32_t WM_ONDO_ACTIVATE();
std::uint32_t WM_ONDO_DESKBAND();

// Stores a window handle in a per-user product value, or reads one back
// (0 when missing or not a number).
void WriteWindowHandleValue(const std::string& name, platform::HWND hwnd);
platform::HWND ReadWindowHandleValue(const std::string& name);

// The running copy's main window: 0 unless a copy runs and the handle value
// names a live window whose title (first 255 bytes) begins with the product
// name.
platform::HWND RunningMainWindow();
bool PostToRunningInstance(std::uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam);
// Posts 1525 when the command line holds the server switch; true then.
bool ForwardSetServerSwitch();
// Stores the full path of the saved-search file of argument 1 and posts 1524
// to the running copy, which brings itself to the front.
void ForwardSavedSearchArgument();

// Takes the running mutex when no copy runs (or this runs as installer);
// otherwise, or when another copy took it first, hands the command line to
// the running copy and ends the process with exit code 5. Raises
// std::runtime_error when the lock folder is refused.
void EnsureSingleInstance();

}  // namespace ondo
