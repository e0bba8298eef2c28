#pragma once
// Shared set-up of the scanning tests: the test thread is the main thread,
// fresh conduit copies, no links, and a manual scan clock.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "core/adminini.h"
#include "scanning/scanclock.h"
#include "scanning/scanlinks.h"
#include "scanning/threadroles.h"
#include "scanning/varconduit.h"

namespace ondo::test {

class ScanningTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMainThreadId(std::this_thread::get_id());
    SetScanClock(&clock);
    SetScanningLinks({});
    CreateVarConduits();
  }
  void TearDown() override {
    SetScanningLinks({});
    SetScanClock(nullptr);
    SetScannerThreadId(std::thread::id());
    SetMainThreadId(std::thread::id());
  }

  // Runs `work` on a thread that counts as the scanner thread; an exception
  // comes back to the caller.
  static void OnScanner(const std::function<void()>& work) {
    std::exception_ptr error;
    std::thread worker([&] {
      SetScannerThreadId(std::this_thread::get_id());
      try {
        work();
      } catch (...) {
        error = std::current_exception();
      }
      SetScannerThreadId(std::thread::id());
    });
    worker.join();
    if (error) std::rethrow_exception(error);
  }

  TManualScanClock clock{1000, 40000.0};
};

}  // namespace ondo::test
