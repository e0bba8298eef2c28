#pragma once
// Shared set-up of the scanning tests: the test thread is the main thread,
// fresh conduit copies, no links, and a manual scan clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "core/settings/adminini.h"
#include "core/logs/usagelog.h"
#include "platform/folders.h"
#include "scanning/scanclock.h"
#include "scanning/scanlinks.h"
#include "scanning/threadroles.h"
#include "scanning/varconduit.h"
#include "tests/support/test_env.h"

namespace ondo::test {

// Runs `work` on a thread that counts as the scanner thread; an exception
// comes back to the caller.
inline void RunAsScannerThread(const std::function<void()>& work) {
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

class ScanningTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMainThreadId(std::this_thread::get_id());
    SetScanClock(&clock);
    SetScanningLinks({});
    CreateVarConduits();
  }
  void TearDown() override {
    ResetUsageLogState();
    SetUsageLogContext({});
    SetScanningLinks({});
    SetScanClock(nullptr);
    SetScannerThreadId(std::thread::id());
    SetMainThreadId(std::thread::id());
  }

  // A data folder in the test's root, where the usage log now writes.
  static std::string UseDataFolder() {
    const std::string folder = platform::JoinPath(TestRoot(), "data");
    std::filesystem::create_directories(folder);
    UsageLogContext context;
    context.dataFolder = [folder] { return folder; };
    SetUsageLogContext(context);
    return folder;
  }

  // The text of the usage log in `folder` ("" when there is none).
  static std::string UsageLogText(const std::string& folder) {
    return ondo::test::ReadAll(platform::JoinPath(folder, "usage.log"));
  }

  static void OnScanner(const std::function<void()>& work) { RunAsScannerThread(work); }

  TManualScanClock clock{1000, 40000.0};
};

}  // namespace ondo::test
