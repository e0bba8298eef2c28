// Prints the build identity this program file reads from its own image, one
// "name=value" line each, the way the start-up derives it.
#include <QCoreApplication>

#include <cstdio>

#include "core/settings/buildidentity.h"
#include "core/processstate.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ondo::ReadBuildFlags();
  ondo::InitEditionNames();
  const ondo::BuildFlags flags = ondo::CurrentBuildFlags();
  std::printf("channel=%s\n", ondo::ReadChannelConstant().c_str());
  std::printf("flags=%s\n", ondo::ReadStartupFlags().c_str());
  std::printf("version=%s\n", ondo::VersionText().c_str());
  std::printf("edition=%d\n", flags.edition);
  std::printf("coder=%d\nnonet=%d\ngov=%d\nbeta=%d\n", flags.coderBuild, flags.noNetBuild, flags.govBuild,
              flags.betaBuild);
  std::printf("product=%s\n", ondo::ProductName().c_str());
  std::printf("program=%s\n", ondo::ProgramFileName().c_str());
  std::printf("tray=%s\n", ondo::TrayFileName().c_str());
  std::printf("installer=%d\n", ondo::RunningAsInstaller());
  return 0;
}
