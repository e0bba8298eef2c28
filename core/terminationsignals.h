#pragma once
// SIGTERM and SIGHUP end a run the way the end of the user's session does:
// the main window is closed on the user-interface thread exactly as its own
// close does, so the settings and the scan states are saved, the run is
// marked closed and the process ends with the normal exit code.
//
// The handler only writes a byte to a pipe; a notifier of the user-interface
// thread reads it and closes the target window. A signal that comes before
// the main window exists is kept and closes the window as soon as it is set.
// The layer that makes the window sets the target (this one knows no widgets).
// A second signal after the first takes the system's default action (the
// handler is reset), so a run that hangs while closing can still be ended.
#include <functional>

namespace ondo {

// Installs the handlers; call once on the user-interface thread after the
// application object exists. False when the pipe or the handlers cannot be
// had (the signals then keep their default action).
bool InstallTerminationSignals();

// How a termination signal closes the main window, run on the user-interface
// thread (empty: no window yet, or no more).
void SetTerminationTarget(std::function<void()> closeMainWindow);

// Whether a termination signal arrived in this run.
bool TerminationRequested();

}  // namespace ondo
