/*
 * Checks the metrics block, the lap clock, the detection of a tracer and the watchdog for long
 * passes. Time never comes from the real clock where a result depends on it: laps read the
 * fixture's tick, and the watchdog gets a clock that the test moves. The watchdog runs on its own
 * thread, so its test counts polls to know when a new time has been seen.
 */
#include "core/logs/metrics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/logs/watchdog.h"
#include "tests/core/logs/usagelog_test.h"

using namespace ondo;
using ::testing::ElementsAre;

namespace {

class MetricsTest : public test::UsageLogFixture {
 protected:
  void SetUp() override {
    UsageLogFixture::SetUp();
    // The metrics are shared by the whole program, so each test starts from empty ones.
    StartupMetrics() = TStartupMetrics{};
  }
};

TEST_F(MetricsTest, BlockLabelsAndOptionalLines) {
  TStartupMetrics& m = StartupMetrics();
  m.startupTime = 1234;
  for (int i = 0; i < kStartupPhaseCount; ++i) m.phases[i] = i + 1;
  // Kept as a fraction of a day, so 2.5 seconds are divided by 86400.
  m.shutdownTime = 2.5 / 86400.0;
  // The limits are exclusive and a pass counts only in its highest group: 101 and 200 are above
  // 100, 201 and 500 above 200, 501 above 500. The pass of 100 appears in the total alone.
  for (int ms : {100, 101, 200, 201, 500, 501}) CountIdlePass(ms);
  WriteMetrics();  // outside a session: written all the same
  EXPECT_THAT(Body(),
              ElementsAre("<Metrics>", "Startup Time: 1234 mSec", "  Before window:                1 mSec",
                          "  Initializing interface:       2 mSec", "  Creating search objects:      3 mSec",
                          "  Loading file viewers:         4 mSec", "  Registering message handlers: 5 mSec",
                          "  Initializing UI controls:     6 mSec", "  Initializing scanners:        7 mSec",
                          "  Loading tabs:                 8 mSec", "  Initializing header columns:  9 mSec",
                          "  Checking log files:           10 mSec", "  Clearing temp files:          11 mSec",
                          "  After window:                 12 mSec", "Shutdown Time: 2.5 seconds",
                          "Idles  Total: 6   >500ms: 1   >200ms: 2   >100ms: 2", "<End Metrics>"));

  AddTabSwitchTime(10);
  AddTabSwitchTime(21);
  AddHighlightTime(7);
  const size_t before = Body().size();
  WriteMetrics();
  const auto body = Body();
  // The average of 10 and 21 is 15.5 and is rounded up. In the first block this position held the
  // idle line; averages appear only once something was measured.
  EXPECT_EQ(body[before + 15], "Average Tab Switch Time: 16 mSec");
  EXPECT_EQ(body[before + 17], "Average Stellent Highlights: 7 mSec");
}

TEST_F(MetricsTest, LapTimesRunOnTheTickClock) {
  tick = 1000;
  SetLapMark(400);
  int lap = 0;
  // Taking a lap also moves the mark: 1000 less 400 is 600, and the next lap counts from 1000,
  // which gives 250.
  TakeLapTime(lap);
  EXPECT_EQ(lap, 600);
  tick = 1250;
  TakeLapTime(lap);
  EXPECT_EQ(lap, 250);
}

TEST(TracerTest, ReadsTracerPidOfTheStatusFile) {
  const std::string path = platform::JoinPath(test::TestRoot(), "status");
  for (const auto& [text, traced] : std::vector<std::pair<std::string, bool>>{
           {"Name:\tondo\nTracerPid:\t0\n", false},
           {"Name:\tondo\nTracerPid:\t4242\nUid:\t0\n", true},
           {"Name:\tondo\n", false}}) {
    // The temporary stream is closed at the end of the statement, so the text is on disk before it
    // is read.
    std::ofstream(path) << text;
    EXPECT_EQ(TracerAttached(path), traced) << text;
  }
  EXPECT_FALSE(TracerAttached(platform::JoinPath(test::TestRoot(), "missing")));
  EXPECT_FALSE(TracerAttached());  // the tests run without a debugger
}

// A clock that only the test moves; the watchdog's pauses just yield.
struct ManualClock {
  std::atomic<std::int64_t> now{0};
  // The functions refer to this object, so it has to outlive the checker that calls them.
  TimingClock Clock() {
    return {[this] { return now.load(); }, [](int) { std::this_thread::yield(); }};
  }
};

void WaitForPolls(const TTimingThread& thread, std::uint64_t polls) {
  while (thread.Polls() < polls && !thread.Finished()) std::this_thread::yield();
}

TEST(TimingWatchdogTest, BreaksOnceOnlyWhenAPassOutlastsTheLimit) {
  for (const auto& [passMs, breaks] : std::vector<std::pair<int, int>>{{150, 0}, {200, 0}, {250, 1}}) {
    ManualClock clock;
    std::atomic<int> breakCount{0};
    {
      TTimingChecker checker(kTimingCheckLimitMs, clock.Clock(), [&](std::int64_t) { ++breakCount; });
      // Lets the thread poll once at time 0 before the clock jumps; otherwise the pass might be
      // measured from the later time.
      WaitForPolls(checker.Thread(), 1);
      clock.now = passMs;
      const std::uint64_t seen = checker.Thread().Polls();
      // Several polls at the new time give the watchdog room to break twice, so a count of 1
      // proves that it breaks once per pass.
      WaitForPolls(checker.Thread(), seen + 3);
    }
    EXPECT_EQ(breakCount.load(), breaks) << passMs;
  }
}

}  // namespace
