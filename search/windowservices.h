#pragma once
// The program's window services for the tab databases (store/scannerlinks.h):
// the user-interface thread is the recorded main thread, the program closes
// once the main window's closing began, and user activity is pending when a
// key or mouse button was pressed on the display since the last
// interruptible search began (platform/inputpending.h). Installed by the
// start-up after the main thread is recorded; the searches' interruptor and
// the main window's activity checks ask it.
#include <functional>

#include "store/scannerlinks.h"

namespace ondo {

class TProgramWindowServices : public TWindowServices {
 public:
  bool OnUIThread() override;
  bool ProgramClosing() override;
  bool UserActivityPending() override;
  void InterruptionArmed() override;
};

// Opens the display's input source (none without an X display: input is
// then never pending), takes `applicationActive` as the test whether this
// program is the active application (the display layer's application
// state), and installs the program's window services for the rest of the
// run. Main thread; a second call changes nothing.
void InstallProgramWindowServices(std::function<bool()> applicationActive);

}  // namespace ondo
