// The program's entry point. The start-up sequence and its modes build on
// this; until then the program reads what it is, reports it and ends
// normally.
#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "core/buildidentity.h"
#include "core/exitcodes.h"
#include "core/processstate.h"

int main(int argc, char** argv) {
  ondo::ReadBuildFlags();
  ondo::InitEditionNames();
  // Without a display the program runs headless rather than failing to start.
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (!std::getenv("QT_QPA_PLATFORM") && !(x && *x) && !(wayland && *wayland)) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  QApplication app(argc, argv);
  std::printf("%s %s\n", ondo::ProductName().c_str(), ondo::VersionText().c_str());
  ondo::SetExitCode(ondo::kExitNormal);
  return ondo::ProcessExitStatus();
}
