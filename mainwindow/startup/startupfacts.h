#pragma once
// What the main window's creation decides by: the edition, the command-line
// switches, the start mode and whether this is the first run. Read once from
// the process-wide start values (TStartupFacts::Current) or built by hand in
// tests. Headless.
#include <string>
#include <vector>

namespace ondo {

struct TStartupFacts {
  int edition = 0;
  int startMode = 0;  // TStartMode
  bool beta = false;
  bool adminMode = false;   // argument 1 is "-adminmode"
  bool startedMinimized = false;
  std::vector<std::string> arguments;  // argument 1 first

  static TStartupFacts Current();
};

// The search text the command line gives: in the normal start mode, when
// there are arguments and the first is neither a saved-search file, a
// "-deskband" switch nor "-adminmode", a blank followed by the arguments
// separated by single blanks (`ondo foo bar` gives " foo bar"); otherwise "".
std::string CommandLineSearchText(const TStartupFacts& facts);

// Whether the program was asked to start minimised: the environment variable
// ONDO_START_MINIMIZED is "1" (the autostart entry's "run minimised"). Read
// once, on the first call, and then removed from the environment so that
// programs started from here do not inherit it.
bool StartedMinimized();

}  // namespace ondo
