#include "app/programservices.h"

#include "scanning/filescanner.h"
#include "scanning/scanschedule.h"
#include "scanning/startupthreads.h"
#include "store/indexbinding.h"
#include "store/tabtable.h"

namespace ondo {

void TProgramServices::BindIndexLibrary() { ondo::BindIndexLibrary(); }

void TProgramServices::CreateVarConduits() {
  PrepareScannerConduits();
  InstallScannerManager();
  InstallFileScanner();
}

int TProgramServices::IncrementalFileScanInterval() {
  return IncrementalIntervalMs(kFilesTab, kAllDatabaseId, kFilesSource);
}

void TProgramServices::IncrementalFileScanTick() { IncrementalScanTimerTick(kAllDatabaseId, kFilesSource); }

void TProgramServices::StartInitialScans() { StartFileScanUntilIndexed(); }

void TProgramServices::LoadScannerSettings() { ondo::LoadScannerSettings(); }

void TProgramServices::SaveScannerSettings() { ondo::SaveScannerSettings(); }

std::unique_ptr<TMainWindowBase> TProgramServices::CreateMainWindow() {
  LoadTabTable(0);
  return TWidgetStartupServices::CreateMainWindow();
}

}  // namespace ondo
