#include "scanning/startupthreads.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "core/workerthreads.h"
#include "platform/winbus.h"
#include "scanning/scannerthread.h"
#include "tests/scanning/fakescanner.h"
#include "tests/scanning/scanning_fixture.h"

namespace ondo {
namespace {

// A library that always lets the scanner work and never stays busy.
class WillingCore : public TIndexCoreLink {
 public:
  bool MayWork(TDateTime, bool& may) override {
    may = true;
    return true;
  }
  bool WorkStep(bool& done) override {
    done = true;
    return true;
  }
  void ReportActivity(bool, bool, std::int32_t) override {}
};

class StartupThreadsTest : public test::ScanningTest {
 protected:
  void SetUp() override {
    ScanningTest::SetUp();
    TScanningLinks links;
    links.manager = &manager;
    links.indexCore = &core;
    SetScanningLinks(links);
    PrepareScannerConduits();
    SetWorkerThreads(MakeScannerWorkerThreads());
  }
  void TearDown() override {
    SetWorkerThreads(nullptr);
    ScanningTest::TearDown();
  }
  static platform::HWND ScannerWindow() { return platform::FindWindow(kScannerWindowClass, kScannerThreadName); }

  test::FakeManager manager;
  WillingCore core;
};

TEST_F(StartupThreadsTest, StartRunsTheScannerUntilTheWindowCloses) {
  StartWorkerThreads();
  ASSERT_NE(ScannerThread(), nullptr);
  const platform::HWND window = ScannerWindow();
  ASSERT_NE(window, 0u) << "the hidden window is published to other processes";
  EXPECT_EQ(window, ScannerThread()->Window());
  EXPECT_EQ(manager.steps, 0) << "no pass before the user interface is ready";
  WorkerThreads().SetUIReady();
  platform::LRESULT result = -1;
  ASSERT_TRUE(platform::SendCopyData(window, 0, 100, "x", 10000, &result)) << "the loop handles its messages";
  EXPECT_EQ(result, 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (manager.steps == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  EXPECT_GT(manager.steps, 0) << "the passes step the manager";

  StopScannerOnClose();
  EXPECT_FALSE(WorkerThreadAbandoned());
  EXPECT_TRUE(ScannerThread()->ScannerFinishedEvent.IsSet());
  EXPECT_EQ(ScannerWindow(), 0u);
  StopWorkerThreads();  // the scanner was stopped already: only the search thread goes
  EXPECT_EQ(manager.shutdowns, (std::vector<std::int32_t>{-1}));
  EXPECT_FALSE(WorkerThreadAbandoned());
}

TEST_F(StartupThreadsTest, StopBeforeTheUserInterfaceIsReadyWakesTheStartUp) {
  StartWorkerThreads();
  StopWorkerThreads();  // as in a self-test run
  EXPECT_FALSE(WorkerThreadAbandoned());
  EXPECT_EQ(manager.steps, 0);
  EXPECT_TRUE(ScannerThread()->ScannerFinishedEvent.IsSet());
}

TEST_F(StartupThreadsTest, ScannerThatIsNotReadyStopsTheStart) {
  platform::SyncEvent release(platform::SyncEvent::ResetMode::Manual);
  TScanningLinks links = ScanningLinks();
  links.createScanners = [&] { release.Wait(); };
  SetScanningLinks(links);
  clock.SetEventGrace(std::chrono::milliseconds(0));
  try {
    StartWorkerThreads();
    ADD_FAILURE() << "no time-out";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), kScannerTimeoutText);
  }
  release.Set();
  clock.SetEventGrace(std::chrono::milliseconds(10000));
  StopWorkerThreads();
  EXPECT_FALSE(WorkerThreadAbandoned());
}

TEST_F(StartupThreadsTest, ScannerThatWillNotStopIsLeftRunningAndLogged) {
  const std::string folder = UseDataFolder();
  LogSessionStart();
  test::StepGate gate(manager);
  StartWorkerThreads();
  WorkerThreads().SetUIReady();
  ASSERT_TRUE(gate.WaitEntered());
  clock.SetEventGrace(std::chrono::milliseconds(0));
  StopScannerOnClose();
  EXPECT_TRUE(WorkerThreadAbandoned());
  TScannerThread* thread = ScannerThread();
  EXPECT_TRUE(thread->Detached());
  EXPECT_NE(UsageLogText(folder).find("Terminated scanner thread"), std::string::npos);
  StopWorkerThreads();  // no second stop of the scanner
  EXPECT_TRUE(WorkerThreadAbandoned());
  SetWorkerThreads(nullptr);  // the detached thread is not freed (nor waited for)
  gate.release.Set();
  thread->wait();  // the test lets it end; the program never does
  EXPECT_TRUE(thread->ScannerFinishedEvent.IsSet());
}

}  // namespace
}  // namespace ondo
