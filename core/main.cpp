// The program's entry point: settles what this copy is, makes the Qt
// application and runs the main routine with the program's own services.
#include <QApplication>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/buildidentity.h"
#include "core/messagewidgets.h"
#include "core/startup.h"
#include "core/startupservices.h"
#include "core/terminationsignals.h"
#include "core/workerthreads.h"
#include "scanning/filescanner.h"
#include "scanning/scanschedule.h"
#include "scanning/startupthreads.h"
#include "store/indexbinding.h"
#include "store/tabtable.h"

namespace {

// The core's services with the index library of the store, and the var
// conduits, the scanner manager and the scan schedule of the scanning
// framework (installed before the scanner thread is resumed).
class TProgramServices : public ondo::TStartupServices {
 public:
  void BindIndexLibrary() override { ondo::BindIndexLibrary(); }
  void CreateVarConduits() override {
    ondo::PrepareScannerConduits();
    ondo::InstallScannerManager();
    ondo::InstallFileScanner();
  }
  int IncrementalFileScanInterval() override {
    return ondo::IncrementalIntervalMs(ondo::kFilesTab, ondo::kAllDatabaseId, ondo::kFilesSource);
  }
  void IncrementalFileScanTick() override { ondo::IncrementalScanTimerTick(ondo::kAllDatabaseId, ondo::kFilesSource); }
  void StartInitialScans() override { ondo::StartFileScanUntilIndexed(); }
  void LoadScannerSettings() override { ondo::LoadScannerSettings(); }
  void SaveScannerSettings() override { ondo::SaveScannerSettings(); }
  // The tabs' databases (the All database among them) exist before the
  // window, so the scanners find where to index once the thread goes on.
  std::unique_ptr<ondo::TMainWindowBase> CreateMainWindow() override {
    ondo::LoadTabTable(0);
    return TStartupServices::CreateMainWindow();
  }
};

}  // namespace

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
  QApplication::setQuitOnLastWindowClosed(false);
  ondo::InstallTerminationSignals();
  ondo::InstallMessageWidgets();
  ondo::SetStartupServices(std::make_unique<TProgramServices>());
  ondo::SetWorkerThreads(ondo::MakeScannerWorkerThreads());
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  const int status = ondo::RunMainRoutine(arguments);
  // The threads go while the application object still exists.
  ondo::SetWorkerThreads(nullptr);
  ondo::FreeTabDatabases();
  return status;
}
