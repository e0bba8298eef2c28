#pragma once
// Closing the copy that runs, for a run that must not overlap it (the
// uninstaller): asks its window to close, waits, and when it still runs asks
// the user whether to end it.
namespace ondo {

inline constexpr int kCloseWaitMs = 15000;
inline constexpr int kClosePollMs = 250;

// Posts "WM_CLOSE_VANTREL" to the window named by "OndoAppWindowHandle" and
// waits (250 ms polls, up to 15 s) while a copy runs. When one still runs the
// user is asked ("IDS_090"); any answer but Yes ends this process with exit
// code 8; Yes ends the running copy by the process id of its published window
// (of this user, never this process), waiting 1 s.
void CloseRunningInstance();

}  // namespace ondo
