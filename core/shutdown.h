#pragma once
// The end of a run: freeing the windows, the last save of the settings, and
// the restart of the program or the hand-over to another program that the
// main window asked for.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/startupservices.h"

namespace ondo {

struct TShutdownHooks {
  // Starts a program with arguments; false when it could not be started.
  std::function<bool(const std::string& program, const std::vector<std::string>& arguments)> startProcess;
  std::function<bool()> debuggerAttached;
  std::function<std::string()> programPath;
};
void SetShutdownHooks(TShutdownHooks hooks);  // empty members: the real ones

// Frees the header window and `mainWindow` (taking its restart flag and
// hand-over path first), marks the run "LastRunClosed" = "Ok" and saves and
// frees the settings (not in an uninstall run; kept, though saved, while a
// worker thread left running may read them), then starts the program again
// (exit code 4) or the hand-over program (exit code 12) when asked and no
// debugger is attached. A start that fails is logged and the run ends as a
// normal end.
void ShutdownProgram(std::unique_ptr<TMainWindowBase>& mainWindow);

}  // namespace ondo
