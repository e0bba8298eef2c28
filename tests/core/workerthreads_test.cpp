/*
 * Checks the order in which starting, stopping and closing drive the search and scanner threads. A
 * fake set of threads writes each call into a list, which is then compared as a whole. The set in
 * use is shared by the process, so each test installs its own and takes it out with nullptr, and
 * the tests that log also reset the log state.
 */
#include "core/workerthreads.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/processstate.h"
#include "core/logs/usagelog.h"
#include "platform/eventlog.h"
#include "platform/folders.h"
#include "tests/core/fakethreads.h"
#include "tests/support/test_env.h"

namespace ondo {
namespace {

// The usage log writes into the test's root from now on.
void StartUsageLogInTestRoot() {
  // Both the identity and the log's context are pointed at the test root before the session
  // starts, because the start already writes to the log.
  ProcessIdentity identity = Identity();
  identity.dataFolder = test::TestRoot();
  SetIdentity(identity);
  UsageLogContext context = CurrentUsageLogContext();
  context.dataFolder = [] { return test::TestRoot(); };
  SetUsageLogContext(context);
  LogSessionStart();
}

using test::ReadAll;

TEST(WorkerThreadsTest, StartWaitsForTheScannerAndStopRunsOnce) {
  std::vector<std::string> calls;
  // The two flags say whether the scanner becomes ready and whether it finishes in time.
  SetWorkerThreads(std::make_unique<test::TFakeThreads>(true, true, &calls));
  StartWorkerThreads();
  StopWorkerThreads();
  StopWorkerThreads();
  // The search thread is resumed first and terminated last, around the whole life of the scanner.
  // The second stop adds no entries.
  const std::vector<std::string> expected = {"resume search", "resume scanner", "wait ready 60000", "sync",
                                             "terminate scanner", "ui ready", "wait finished 3000",
                                             "terminate search"};
  EXPECT_EQ(calls, expected);
  EXPECT_FALSE(WorkerThreadAbandoned());
  SetWorkerThreads(nullptr);
}

TEST(WorkerThreadsTest, ScannerNotReadyStopsTheStart) {
  std::vector<std::string> calls;
  SetWorkerThreads(std::make_unique<test::TFakeThreads>(false, true, &calls));
  try {
    StartWorkerThreads();
    FAIL() << "no error raised";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Timeout waiting for scanner thread.  Cannot continue.");
  }
  SetWorkerThreads(nullptr);
}

TEST(WorkerThreadsTest, ScannerThatDoesNotFinishIsLeftDetachedAndLogged) {
  StartUsageLogInTestRoot();
  std::vector<std::string> calls;
  SetWorkerThreads(std::make_unique<test::TFakeThreads>(true, false, &calls));
  // The stop works without a start before it. As the fake never reports the scanner as finished,
  // the wait runs out and the thread is abandoned.
  StopWorkerThreads();
  EXPECT_TRUE(WorkerThreadAbandoned());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "abandon"), calls.end());
  EXPECT_NE(ReadAll(platform::JoinPath(test::TestRoot(), "usage.log")).find("Terminated scanner thread"),
            std::string::npos);
  SetWorkerThreads(nullptr);
  ResetUsageLogState();
}

TEST(WorkerThreadsTest, CloseSavesTheScanStatesBeforeTheScannerStops) {
  StartUsageLogInTestRoot();
  // A failed save must not keep the scanner from being stopped, so the same calls are expected in
  // both rounds.
  for (const bool saveFails : {false, true}) {
    SCOPED_TRACE(saveFails ? "the save fails" : "the save works");
    std::vector<std::string> calls;
    auto threads = std::make_unique<test::TFakeThreads>(true, true, &calls);
    threads->saveFails = saveFails;
    SetWorkerThreads(std::move(threads));
    StopScannerOnClose();
    StopScannerOnClose();  // the scanner was told already: nothing more
    EXPECT_EQ(calls, (std::vector<std::string>{"save states", "terminate scanner", "wait finished 1000"}));
    EXPECT_FALSE(WorkerThreadAbandoned());
  }
  const std::string log = ReadAll(platform::JoinPath(test::TestRoot(), "usage.log"));
  EXPECT_NE(log.find("Terminating scanner...\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Scanner terminated.\r\n"), std::string::npos);
  // This text can come just from the round in which the save fails.
  EXPECT_NE(ReadAll(platform::EventLogPath()).find("Scan states not saved: state.ini is gone"), std::string::npos);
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
