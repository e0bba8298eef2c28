/*
 * Checks the self-test runner: tests are added by name, run in the order added or singly by index,
 * and their results go to a log in the data folder. The fixture supplies a context with a fixed
 * version and time stamp, so whole log lines can be compared. A test fails by throwing
 * ESelfTestFailure, which is passed to the context's reportFailure; a different exception leaves
 * Run().
 */
#include "core/logs/selftest.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/core/logs/report_test_host.h"
#include "tests/core/logs/usagelog_test.h"

using namespace ondo;
using ::testing::ElementsAre;

namespace {

class SelfTestTest : public ::testing::Test {
 protected:
  SelfTestContext Context() {
    SelfTestContext c;
    c.dataFolder = [] { return test::TestRoot(); };
    c.versionText = [] { return std::string("1.2.3"); };
    c.stampNow = [] { return std::string("20260307140509"); };
    // The lambda writes into this fixture, so a runner or process-wide context that holds it must
    // not be used after the test ends.
    c.reportFailure = [this](const std::string& title, const std::exception& e) {
      reports.push_back(title + "|" + e.what());
    };
    return c;
  }
  std::vector<std::string> LogLines(const TTestRunner& runner) {
    return test::CrLfLines(test::ReadFile(runner.LogPath()));
  }
  std::vector<std::string> reports;
};

TEST_F(SelfTestTest, ByDefaultAFailureGoesToTheCrashHandler) {
  test::TestReportHost host;
  SelfTestContext c = Context();
  // Without a reportFailure callback, the runner falls back on the crash handler, whose report the
  // test host keeps as "crash.log".
  c.reportFailure = nullptr;
  TTestRunner runner(c);
  runner.AddTest("broken", [] { throw ESelfTestFailure("bad sum"); });
  EXPECT_FALSE(runner.Run());
  const std::string crash = host.File("crash.log");
  EXPECT_NE(crash.find("bad sum\r\n"), std::string::npos) << crash;
  EXPECT_NE(crash.find("Automatically generated description:\r\nUnit test failure (NON CRASH)\r\n"), std::string::npos);
}

TEST_F(SelfTestTest, EmptyRunPassesWithZeroTotals) {
  TTestRunner runner(Context());
  EXPECT_EQ(runner.Name(), "unittests");
  EXPECT_TRUE(runner.Run());
  EXPECT_EQ(runner.LogPath(), platform::JoinPath(test::TestRoot(), "unittests.log"));
  // The last "" is a real blank line that closes the run, as CrLfLines gives an entry only for
  // text that ends in CR LF.
  EXPECT_THAT(LogLines(runner),
              ElementsAre("20260307140509: Running tests (Version: 1.2.3)...",
                          "20260307140509: Tests run: 0  Tests passed: 0  Tests failed: 0", ""));
}

TEST_F(SelfTestTest, FailingTestIsReportedOnceAndTheOthersRun) {
  TTestRunner runner(Context());
  int ran = 0;
  runner.AddTest("first", [&] { ++ran; });
  runner.AddTest("broken", [&] {
    ++ran;
    throw ESelfTestFailure("bad sum");
  });
  runner.AddTest("third", [&] { ++ran; });
  EXPECT_FALSE(runner.Run());
  EXPECT_EQ(ran, 3);
  EXPECT_THAT(reports, ElementsAre("Unit test failure (NON CRASH)|bad sum"));
  EXPECT_THAT(LogLines(runner),
              ElementsAre("20260307140509: Running tests (Version: 1.2.3)...", "20260307140509: first: pass",
                          "20260307140509: broken: fail", "20260307140509: third: pass",
                          "20260307140509: Tests run: 3  Tests passed: 2  Tests failed: 1", ""));

  // One test by its index; another kind of exception passes on.
  EXPECT_TRUE(runner.Run(2));
  EXPECT_EQ(LogLines(runner)[7], "20260307140509: third: pass");
  // Three tests are already there as 0 to 2, so this one gets index 3.
  runner.AddTest("crash", [] { throw std::logic_error("not a test failure"); });
  EXPECT_THROW(runner.Run(3), std::logic_error);
}

TEST_F(SelfTestTest, LogOverOneMebibyteStartsAgain) {
  TTestRunner runner(Context());
  // One byte over the limit is enough to start again. The temporary stream closes at the end of
  // the statement, so the full size is on disk before Log() looks.
  std::ofstream(runner.LogPath()) << std::string(kSelfTestLogLimit + 1, 'x');
  runner.Log("fresh");
  EXPECT_EQ(test::ReadFile(runner.LogPath()), "20260307140509: fresh\r\n");
  // Without a text, Log() adds a bare CR LF and no time stamp.
  runner.Log();
  EXPECT_EQ(test::ReadFile(runner.LogPath()), "20260307140509: fresh\r\n\r\n");
}

TEST_F(SelfTestTest, ProcessRunnerAndUnwritableLog) {
  SelfTestContext c = Context();
  // The folder does not exist, so the log file cannot be created in it.
  c.dataFolder = [] { return platform::JoinPath(test::TestRoot(), "no/such/folder"); };
  SetSelfTestContext(c);
  int ran = 0;
  SelfTestRunner().AddTest("counted", [&] { ++ran; });
  EXPECT_TRUE(RunSelfTests());  // results come back without a log
  EXPECT_EQ(ran, 1);
  // The context is shared by the process and its callback points to this fixture, so it must not
  // stay installed.
  SetSelfTestContext({});
}

}  // namespace
