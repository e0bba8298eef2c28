#pragma once
// One scan of an e-mail source on a thread that plays the scanner thread,
// for the mail-client benchmarks: the scanner is made there on first use
// and kept for the later scans.
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "core/settings/adminini.h"
#include "scanning/mail/emailscanner.h"
#include "scanning/scannermanager.h"
#include "scanning/threadroles.h"
#include "scanning/varconduit.h"
#include "store/alldatabase.h"

namespace ondo::bench {

// A positive number from the environment, else the fallback.
inline int EnvSetting(const char* name, int fallback) {
  const char* text = std::getenv(name);
  const int value = text ? std::atoi(text) : fallback;
  return value > 0 ? value : fallback;
}

// Runs the scan to its end; seconds.
inline double RunEmailScan(TAllDatabase& database, TEmailScanner*& scanner, const std::function<TEmailScanner*()>& make) {
  double seconds = 0;
  std::thread worker([&] {
    SetScannerThreadId(std::this_thread::get_id());
    SyncVarConduitToScanner();
    if (!scanner) scanner = make();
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

}  // namespace ondo::bench
