// The program's entry point. The start-up sequence and its modes build on
// this; until then the program reads what it is, reports it and ends
// normally.
#include <QApplication>
#include <cstdio>

#include "core/buildidentity.h"
#include "core/exitcodes.h"
#include "core/processstate.h"

int main(int argc, char** argv) {
  ondo::ReadBuildFlags();
  ondo::InitEditionNames();
  QApplication app(argc, argv);
  std::printf("%s %s\n", ondo::ProductName().c_str(), ondo::VersionText().c_str());
  ondo::SetExitCode(ondo::kExitNormal);
  return ondo::ProcessExitStatus();
}
