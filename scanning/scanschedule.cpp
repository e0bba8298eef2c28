#include "scanning/scanschedule.h"

#include <exception>

#include "scanning/conduitsettings.h"
#include "scanning/curscanstate.h"
#include "scanning/filescanner.h"
#include "scanning/scannerevents.h"
#include "scanning/scannerstate.h"
#include "scanning/varconduit.h"

namespace ondo {

std::int32_t DefaultIncrementalInterval(std::int32_t tab) {
  constexpr std::int32_t kMinute = 60000;
  if (tab == kFilesTab) return 30 * kMinute;
  if (tab == 2 || tab == 11) return 15 * kMinute;
  return 60 * kMinute;
}

std::int32_t IncrementalIntervalMs(std::int32_t tab, std::int32_t databaseId, std::int32_t source) {
  const std::int32_t def = DefaultIncrementalInterval(tab);
  try {
    return ReadIncrementalInterval(databaseId, source, def);
  } catch (const std::exception&) {
    return def;  // no settings store
  }
}

bool StartSourceScan(std::int32_t databaseId, std::int32_t source) {
  try {
    IScannerVarConduit view = GetScannerVarConduit(true);
    TCurScanState state = view->GetCurScanState(databaseId, source);
    if (state.ScannerState == kScanScanning || state.ScannerState == kScanPaused) return false;
    state.SetInitiatedByUser(0);
    state.SetScanState(kScanRequestRun);
    view->WriteCurScanState(state);
    return true;
  } catch (const std::exception&) {
    return false;  // no such scan state: nothing to start
  }
}

bool IncrementalScanTimerTick(std::int32_t databaseId, std::int32_t source) {
  std::int32_t scanType = kIncrementalScanType;  // the default without a settings store
  try {
    scanType = ReadIncrementalScanType(databaseId, source);
  } catch (const std::exception&) {
  }
  return scanType == kIncrementalScanType && StartSourceScan(databaseId, source);
}

void StartFileScanUntilIndexed() {
  try {
    IScannerVarConduit view = GetScannerVarConduit(true);
    view->QueueScannerThreadEvent(TScannerThreadEvent([] {
      TFileScanner* scanner = FileScanner();
      if (!scanner || scanner->GetState().GetState() == kScanScanning) return;
      try {
        if (scanner->GetState().IsFullScanComplete()) {
          scanner->StartWithProgram();
          return;
        }
      } catch (const std::exception&) {
        return;  // no All database: nothing to index into
      }
      scanner->StartScan();
    }));
  } catch (const std::exception&) {
    // No conduits (a run without a scanner thread): nothing to start.
  }
}

}  // namespace ondo
