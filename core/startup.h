#pragma once
// The main routine: the whole life of the process on its user-interface
// thread, from the build identity and the command line through the single
// running copy, the data folder and settings, the worker threads and the
// main window to the shutdown. Every early end records its exit code and
// ends the process at once (core/exitcodes.h).
#include <string>
#include <vector>

namespace ondo {

inline constexpr const char* kShowSplashValue = "ShowSplashScreen";

// The text of the box shown when the program is not installed.
std::string NotInstalledText();

// Runs the program with its command line (without the program name) on an
// existing QApplication; returns the process exit status.
int RunMainRoutine(const std::vector<std::string>& arguments);

}  // namespace ondo
