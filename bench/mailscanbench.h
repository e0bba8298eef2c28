#pragma once
// The scan runs and counts the mail-client source benchmarks share.
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "core/settings/adminini.h"
#include "scanning/scanner.h"
#include "scanning/scannermanager.h"
#include "scanning/varconduit.h"
#include "store/alldatabase.h"

namespace ondo::bench {

// An environment variable's positive number, else the fallback.
inline int BenchSetting(const char* name, int fallback) {
  const char* text = std::getenv(name);
  const int value = text ? std::atoi(text) : fallback;
  return value > 0 ? value : fallback;
}

// One pass of the source's scanner (one for the process, made on the first
// call) run to its end on a scanner thread; seconds.
template <class Scanner>
double RunMailScan(TAllDatabase& database) {
  double seconds = 0;
  std::thread worker([&] {
    SetScannerThreadId(std::this_thread::get_id());
    SyncVarConduitToScanner();
    static Scanner* scanner = new Scanner();
    const auto start = std::chrono::steady_clock::now();
    scanner->StartScan();
    while (scanner->GetState().GetState() == kScanScanning) {
      bool idle = true;
      scanner->Step(&database, idle);
      AfterCommitCheck(idle);
    }
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    SetScannerThreadId(std::thread::id());
  });
  worker.join();
  return seconds;
}

inline std::int32_t LiveItems(TAllDatabase& database) {
  std::shared_ptr<IItemResults> all = database.FindByField(2, "", -1);
  return all ? all->Count() : 0;
}

}  // namespace ondo::bench
