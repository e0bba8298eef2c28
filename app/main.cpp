// The program's entry point: settles what this copy is, makes the Qt
// application, installs the displays of the headless layers and runs the
// main routine with the program's own services.
#include <QApplication>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/programservices.h"
#include "core/settings/buildidentity.h"
#include "core/closerunning.h"
#include "core/startup.h"
#include "core/terminationsignals.h"
#include "core/widgets/messagewidgets.h"
#include "core/widgets/qtdisplayinfo.h"
#include "core/widgets/reportforms.h"
#include "core/workerthreads.h"
#include "install/appendedfiles.h"
#include "install/widgets/installforms.h"
#include "mainwindow/window/exceptionhook.h"
#include "scanning/startupthreads.h"
#include "scanning/extraction/textaccess.h"
#include "search/client/serverfolders.h"
#include "search/client/serversearch.h"
#include "search/server/serversettings.h"
#include "store/tabs/tabtable.h"

int main(int argc, char** argv) {
  ondo::ReadBuildFlags();
  ondo::InitEditionNames();
  // Without a display the program runs headless rather than failing to start.
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (!std::getenv("QT_QPA_PLATFORM") && !(x && *x) && !(wayland && *wayland)) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  // An exception that reaches the event loop ends the program after saving.
  ondo::TReportingApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  ondo::InstallTerminationSignals();
  ondo::InstallMessageWidgets();
  ondo::InstallReportForms();
  ondo::InstallQtDisplayInfo();
  ondo::InstallAppendedPayloadReader();
  ondo::InstallInstallForms();
  ondo::SetStartupServices(std::make_unique<ondo::TProgramServices>());
  ondo::SetRunningExtractorLookup(ondo::FindRunningCopyExtractor);
  ondo::SetWorkerThreads(ondo::MakeScannerWorkerThreads());
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  const int status = ondo::RunMainRoutine(arguments);
  // The server's sockets and conversions, then the threads, go while the
  // application object still exists.
  ondo::FreeSearchServer();
  ondo::FreeServerFolders();
  ondo::FreeServerSearch();
  ondo::SetWorkerThreads(nullptr);
  ondo::FreeTabDatabases();
  return status;
}
