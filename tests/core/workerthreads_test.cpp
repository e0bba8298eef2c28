#include "core/workerthreads.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/processstate.h"
#include "core/usagelog.h"
#include "platform/folders.h"
#include "tests/support/test_env.h"

namespace ondo {
namespace {

// Records the calls; the waits answer as configured.
class TFakeThreads : public TWorkerThreads {
 public:
  TFakeThreads(bool ready, bool finishes, std::vector<std::string>* calls)
      : ready_(ready), finishes_(finishes), calls_(calls) {}
  void ResumeSearchThread() override { calls_->push_back("resume search"); }
  void ResumeScannerThread() override { calls_->push_back("resume scanner"); }
  bool WaitScannerReady(int ms) override {
    calls_->push_back("wait ready " + std::to_string(ms));
    return ready_;
  }
  void SetUIReady() override { calls_->push_back("ui ready"); }
  bool ScannerTerminateRequested() const override { return scannerTerminated_; }
  void TerminateScanner() override {
    scannerTerminated_ = true;
    calls_->push_back("terminate scanner");
  }
  bool WaitScannerFinished(int ms) override {
    calls_->push_back("wait finished " + std::to_string(ms));
    return finishes_;
  }
  void AbandonScanner() override { calls_->push_back("abandon"); }
  bool SearchTerminateRequested() const override { return searchTerminated_; }
  void TerminateSearchAndWait() override {
    searchTerminated_ = true;
    calls_->push_back("terminate search");
  }
  void SyncToUI() override { calls_->push_back("sync"); }

 private:
  bool ready_, finishes_;
  bool scannerTerminated_ = false, searchTerminated_ = false;
  std::vector<std::string>* calls_;
};

TEST(WorkerThreadsTest, StartWaitsForTheScannerAndStopRunsOnce) {
  std::vector<std::string> calls;
  SetWorkerThreads(std::make_unique<TFakeThreads>(true, true, &calls));
  StartWorkerThreads();
  StopWorkerThreads();
  StopWorkerThreads();
  const std::vector<std::string> expected = {"resume search", "resume scanner", "wait ready 60000", "sync",
                                             "terminate scanner", "ui ready", "wait finished 3000",
                                             "terminate search"};
  EXPECT_EQ(calls, expected);
  EXPECT_FALSE(WorkerThreadAbandoned());
  SetWorkerThreads(nullptr);
}

TEST(WorkerThreadsTest, ScannerNotReadyStopsTheStart) {
  std::vector<std::string> calls;
  SetWorkerThreads(std::make_unique<TFakeThreads>(false, true, &calls));
  try {
    StartWorkerThreads();
    FAIL() << "no error raised";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Timeout waiting for scanner thread.  Cannot continue.");
  }
  SetWorkerThreads(nullptr);
}

TEST(WorkerThreadsTest, ScannerThatDoesNotFinishIsLeftDetachedAndLogged) {
  ProcessIdentity identity = Identity();
  identity.dataFolder = test::TestRoot();
  SetIdentity(identity);
  UsageLogContext context = CurrentUsageLogContext();
  context.dataFolder = [] { return test::TestRoot(); };
  SetUsageLogContext(context);
  LogSessionStart();
  std::vector<std::string> calls;
  SetWorkerThreads(std::make_unique<TFakeThreads>(true, false, &calls));
  StopWorkerThreads();
  EXPECT_TRUE(WorkerThreadAbandoned());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "abandon"), calls.end());
  std::ifstream log(platform::JoinPath(test::TestRoot(), "usage.log"));
  std::stringstream text;
  text << log.rdbuf();
  EXPECT_NE(text.str().find("Terminated scanner thread"), std::string::npos);
  SetWorkerThreads(nullptr);
  ResetUsageLogState();
}

TEST(WorkerThreadsTest, StandInThreadsKeepTheHandshake) {
  SetWorkerThreads(MakeStandInWorkerThreads());
  StartWorkerThreads();
  WorkerThreads().SetUIReady();
  StopWorkerThreads();
  EXPECT_FALSE(WorkerThreadAbandoned());
  SetWorkerThreads(nullptr);
}

}  // namespace
}  // namespace ondo
