// A stand-in for a running copy of the program: takes the running mutex of
// the base name, publishes an application window titled with the product
// name ("Ondo") and stores its handle in "OndoAppWindowHandle". Prints
// "ready" once it has.
//
//   running_copy <base name> obey|ignore
// On "WM_CLOSE_VANTREL" an obeying copy gives the mutex back and ends with
// exit code 0; an ignoring one runs on. It also ends when its parent ends.
#include <sys/prctl.h>

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <string>

#include "core/processstate.h"
#include "core/singleinstance.h"
#include "platform/winbus.h"

int main(int argc, char** argv) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (argc != 3) {
    std::fprintf(stderr, "usage: running_copy <base name> obey|ignore\n");
    return 2;
  }
  QCoreApplication app(argc, argv);
  ondo::ProcessIdentity identity = ondo::Identity();
  identity.baseName = argv[1];
  identity.productName = "Ondo";
  ondo::SetIdentity(identity);
  if (!ondo::SetRunningMutex(true)) return 3;
  const bool obey = std::string(argv[2]) == "obey";
  const std::uint32_t close = ondo::platform::RegisterWindowMessage("WM_CLOSE_VANTREL");
  ondo::platform::MessageWindow window("TDesktopMainForm", "Ondo", [&](ondo::platform::Msg& msg) {
    if (msg.message != close) return false;
    if (obey) {
      ondo::SetRunningMutex(false);
      app.quit();
    }
    return true;
  });
  if (!window.Published()) return 4;
  ondo::WriteWindowHandleValue(ondo::kAppWindowHandleValue, window.Handle());
  std::puts("ready");
  std::fflush(stdout);
  return app.exec();
}
