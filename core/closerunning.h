#pragma once
// Closing the copy that runs, for a run that must not overlap it (the
// uninstaller): asks its window to close, waits, and when it still runs asks
// the user whether to end it.
#include <sys/types.h>

#include <functional>

namespace ondo {

inline constexpr int kCloseWaitMs = 15000;
inline constexpr int kClosePollMs = 250;
inline constexpr int kEndProcessGraceMs = 1000;

// Posts "WM_CLOSE_VANTREL" to the window named by "OndoAppWindowHandle" and
// waits (250 ms polls, up to 15 s) while a copy runs. When one still runs the
// user is asked ("IDS_090"); any answer but Yes ends this process with exit
// code 8. Yes ends the running copy's text extractor and then the copy, each
// by the process id that copy published (its window's process), of this user
// and never this process, giving each 1 s.
void CloseRunningInstance();

// Finds the process id of the running copy's text extractor, as published by
// that copy (passed its process id); 0 for none. No copy publishes one yet,
// so by default there is none. A found process is ended only when a live
// window of this user publishes it (platform::EndProcess).
using TExtractorLookup = std::function<pid_t(pid_t runningCopy)>;
void SetRunningExtractorLookup(TExtractorLookup lookup);  // empty: none

}  // namespace ondo
