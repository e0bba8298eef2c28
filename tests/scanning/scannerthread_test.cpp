/*
 * Runs a real scanner thread against fake links and a hand-driven clock, and checks its pacing,
 * its start and stop handshakes and the routing of copy-data messages. The fixture swaps the
 * recording clock in for the base fixture's; a test then installs the links, starts the thread and
 * completes the handshake with it. The pacing tests end the loop from inside: the clock's `onWait`
 * hook runs on the scanner thread and calls Terminate after a chosen number of idle waits. Their
 * counts are compared once the thread has ended.
 */
#include "scanning/scannerthread.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <filesystem>
#include <mutex>
#include <stdexcept>

#include "core/settings/buildidentity.h"
#include "core/logs/usagelog.h"
#include "platform/folders.h"
#include "tests/scanning/fakescanner.h"
#include "tests/scanning/scanning_fixture.h"
#include "tests/support/test_env.h"

namespace ondo {
namespace {

using test::FakeManager;

// Records every idle wait and sleep of the scanner thread; `onWait` runs on
// the scanner thread after each idle wait.
class RecordingClock : public TManualScanClock {
 public:
  using TManualScanClock::TManualScanClock;
  void WaitForMessage(std::uint32_t ms) override {
    TManualScanClock::WaitForMessage(ms);
    int count = 0;
    {
      std::lock_guard<std::mutex> hold(lock);
      waits.push_back(ms);
      count = static_cast<int>(waits.size());
    }
    // The hook runs with `lock` released: std::mutex is not recursive, so a hook that took the
    // lock to read `waits` would deadlock.
    if (onWait) onWait(count);
  }
  void Sleep(std::uint32_t ms) override {
    TManualScanClock::Sleep(ms);
    std::lock_guard<std::mutex> hold(lock);
    sleeps.push_back(ms);
  }
  std::mutex lock;
  std::vector<std::uint32_t> waits, sleeps;
  std::function<void(int waitCount)> onWait;
};

class FakeCore : public TIndexCoreLink {
 public:
  bool MayWork(TDateTime, bool& may) override {
    // Refuses exactly `refusals` times: with 3, fetch_sub returns 3, 2 and 1 and each answer is
    // no, then the load sees 0 and work is allowed. Loading first keeps the counter from running
    // on below zero.
    may = refusals.load() <= 0 || refusals.fetch_sub(1) <= 0;
    return true;
  }
  bool WorkStep(bool& done) override {
    // The same countdown: each busy slice gives one step that is not done.
    done = busySlices.load() <= 0 || busySlices.fetch_sub(1) <= 0;
    return true;
  }
  void ReportActivity(bool busy, bool, std::int32_t) override {
    if (busy) ++busyReports;
  }
  std::atomic<int> refusals{0}, busySlices{0}, busyReports{0};
};

// One object plays both links and writes to one list, so the prefix "external" or "text" shows
// which link the thread chose.
class Channel : public TExternalScannerLink, public TTextClientLink {
 public:
  void ProcessQueue() override {}
  void BuildMergeStep(bool&) override { ++buildMergeSteps; }
  bool HandleCopyData(platform::HWND sender, std::uint64_t id, const std::string& data) override {
    std::lock_guard<std::mutex> hold(lock);
    calls.push_back("external " + std::to_string(id) + " " + data);
    lastSender = sender;
    return true;
  }
  void FinishPendingExternalText() override {}
  bool HandleReply(pid_t, std::uint64_t id, const std::string& data) override {
    std::lock_guard<std::mutex> hold(lock);
    calls.push_back("text " + std::to_string(id) + " " + data);
    return true;
  }
  void HandleReady(platform::Msg&) override {}
  // Hands out a copy made under the lock, because calls are added on the scanner thread.
  std::vector<std::string> Calls() {
    std::lock_guard<std::mutex> hold(lock);
    return calls;
  }
  std::mutex lock;
  std::vector<std::string> calls;
  platform::HWND lastSender = 0;
  std::atomic<int> buildMergeSteps{0};
};

class ScannerThreadTest : public test::ScanningTest {
 protected:
  void SetUp() override {
    ScanningTest::SetUp();
    // Has to follow the base set-up, which installs its own clock.
    SetScanClock(&recorder);
  }
  void TearDown() override {
    // The routing test changes the edition for the whole program, so default flags are put back
    // for the tests that follow.
    ApplyBuildFlags({});
    ScanningTest::TearDown();
  }
  TScanningLinks Links() {
    TScanningLinks links;
    links.manager = &manager;
    links.indexCore = &core;
    links.external = &channel;
    links.textClient = &channel;
    return links;
  }
  // Starts the thread through the whole handshake.
  void Start(TScannerThread& thread) {
    // The links go in before Resume because the start-up already uses them, as the time-out test
    // shows by blocking in createScanners.
    SetScanningLinks(Links());
    thread.Resume();
    thread.WaitUntilReady();
    thread.SignalUIReady();
  }
  // Waits for a thread that terminates itself, then stops it.
  static void WaitForEnd(TScannerThread& thread) {
    // A failed ASSERT returns only from this helper; the calling test goes on.
    ASSERT_EQ(thread.ScannerFinishedEvent.Wait(std::chrono::seconds(30)), platform::WaitResult::Signaled);
    EXPECT_TRUE(thread.Stop(kStopAtEndLimitMs, true));
    thread.wait();
  }
  // Runs the loop until `waits` idle waits have passed, then stops it.
  void RunUntilWaits(int waits) {
    TScannerThread thread;
    recorder.onWait = [&thread, waits](int count) {
      if (count >= waits) thread.Terminate();
    };
    Start(thread);
    WaitForEnd(thread);
    // The hook refers to the local `thread`, so it must not outlive this call.
    recorder.onWait = nullptr;
  }

  // The links hold pointers to the members below. Each thread is a local of a test body, so it is
  // gone before they are destroyed.
  RecordingClock recorder{5000, 40000.0};
  FakeManager manager;
  FakeCore core;
  Channel channel;
};

TEST_F(ScannerThreadTest, IdleWaitDoublesAfterWorkThenStaysAtOneSecond) {
  core.busySlices = 1;  // the first pass finds the library busy
  RunUntilWaits(12);
  // Doubling 512 would give 1024, so the wait is capped at 1000 from the tenth on.
  EXPECT_EQ(recorder.waits, (std::vector<std::uint32_t>{2, 4, 8, 16, 32, 64, 128, 256, 512, 1000, 1000, 1000}));
  EXPECT_EQ(recorder.sleeps, (std::vector<std::uint32_t>{0}));  // a pass with work only yields
  EXPECT_EQ(core.busyReports, 1);
  // Thirteen passes run in all: the busy one and the twelve that end in an idle wait.
  EXPECT_EQ(manager.steps, 12);  // a busy library skips the manager's step
  EXPECT_EQ(manager.shutdowns, (std::vector<std::int32_t>{-1}));
}

TEST_F(ScannerThreadTest, PostponesOnFirstPassAndAfterAGapOfHalfAnHour) {
  struct Case {
    double gapMinutes;
    int postponed;
  };
  for (const Case c : {Case{31, 2}, Case{29, 1}}) {
    manager.postponed = 0;
    // The previous round's hook refers to a thread that no longer exists, so it goes before a new
    // one starts.
    recorder.onWait = nullptr;
    TScannerThread thread;
    recorder.onWait = [&](int count) {
      // The date counts in days, so 31 minutes is 31/1440. The jump after the third wait leaves
      // passes to notice it, and 31 gives a second postponement on top of the first pass's.
      if (count == 3) recorder.SetNow(recorder.Now() + c.gapMinutes / 1440.0);
      if (count >= 6) thread.Terminate();
    };
    Start(thread);
    WaitForEnd(thread);
    EXPECT_EQ(manager.postponed, c.postponed) << c.gapMinutes;
  }
}

TEST_F(ScannerThreadTest, ManagerStepWaitsForComputerState) {
  struct Case {
    bool indexMinimized, appMinimized, indexBattery, onBattery, stepped;
  };
  // The step is held back when the program is minimized without `indexMinimized`, or on battery
  // without `indexBattery`; each setting lifts only its own obstacle.
  const Case cases[] = {
      {true, true, false, false, true},   {false, true, false, false, false}, {false, false, false, false, true},
      {false, false, false, true, false}, {false, false, true, true, true},
  };
  for (const auto& c : cases) {
    CreateVarConduits();
    {
      auto ui = GetScannerVarConduit(true);
      ui->SetIndexMinimized(c.indexMinimized);
      ui->SetAppMinimized(c.appMinimized);
      ui->SetIndexBattery(c.indexBattery);
      ui->SetOnBattery(c.onBattery);
    }
    manager.steps = 0;
    manager.afterCommits = 0;
    channel.buildMergeSteps = 0;
    recorder.waits.clear();
    RunUntilWaits(3);
    EXPECT_EQ(manager.steps > 0, c.stepped) << c.indexMinimized << c.appMinimized << c.indexBattery << c.onBattery;
    EXPECT_EQ(manager.afterCommits, 3);  // the rest of the pass runs all the same
    EXPECT_EQ(channel.buildMergeSteps, 3);
  }
}

TEST_F(ScannerThreadTest, RefusedLibrarySleepsTenMillisecondsAPass) {
  // Refused passes sleep instead of waiting idle, so they do not count for RunUntilWaits: three
  // are refused and the fourth does the step and the one wait.
  core.refusals = 3;
  RunUntilWaits(1);
  EXPECT_EQ(recorder.sleeps, (std::vector<std::uint32_t>{10, 10, 10}));
  EXPECT_EQ(manager.steps, 1);
}

TEST_F(ScannerThreadTest, PollsDatabasesOnlyWhenPassesLieMoreThanTenSecondsApart) {
  manager.step = [&](bool&) {
    if (manager.steps == 2) recorder.Advance(10001);  // one long step
  };
  RunUntilWaits(4);
  EXPECT_EQ(manager.polls, 1);
}

TEST_F(ScannerThreadTest, CopyDataRoutingByIdAndEdition) {
  struct Case {
    int edition;
    std::uint64_t id;
    platform::LRESULT result;
    std::string call;
  };
  // Id 290 lies between two ids that go to the external link in the standard edition, yet the
  // portal edition sends it to the text client. Ids 100 and 132 reach neither link and answer 0.
  const Case cases[] = {
      {kEditionStandard, 288, 1, "external 288 abc"}, {kEditionStandard, 297, 1, "external 297 abc"},
      {kEditionPortal, 290, 1, "text 290 abc"},       {kEditionStandard, 133, 1, "text 133 abc"},
      {kEditionStandard, 100, 0, ""},                 {kEditionStandard, 132, 0, ""},
  };
  TScannerThread thread;
  Start(thread);
  for (const auto& c : cases) {
    BuildFlags flags;
    flags.edition = c.edition;
    ApplyBuildFlags(flags);
    channel.calls.clear();
    // Starts at a value no case expects, so a send that leaves it untouched cannot pass.
    platform::LRESULT result = -1;
    ASSERT_TRUE(platform::SendCopyData(thread.Window(), 0, c.id, "abc", 5000, &result));
    EXPECT_EQ(result, c.result) << c.id;
    EXPECT_EQ(channel.Calls(), c.call.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.call});
  }
  ASSERT_TRUE(thread.Stop(kStopAtEndLimitMs, true));
}

TEST_F(ScannerThreadTest, CopyDataFromAnotherProcessReachesThePublishedWindow) {
  TScannerThread thread;
  Start(thread);
  QProcess sender;
  // The sender gets only the window's class and name, not its handle, so it has to find the window
  // by what the thread published.
  sender.start(QString::fromStdString(test::HelperPath("copydata_sender")),
               {kScannerWindowClass, kScannerThreadName, "292", "MarkAsSeen"});
  ASSERT_TRUE(sender.waitForFinished(20000));
  EXPECT_EQ(sender.exitCode(), 0) << sender.readAllStandardError().toStdString();
  EXPECT_EQ(sender.readAllStandardOutput().trimmed().toStdString(), "1");
  EXPECT_EQ(channel.Calls(), (std::vector<std::string>{"external 292 MarkAsSeen"}));
  EXPECT_NE(channel.lastSender, 0u);
  ASSERT_TRUE(thread.Stop(kStopAtEndLimitMs, true));
}

TEST_F(ScannerThreadTest, StartHandshakeTimesOut) {
  platform::SyncEvent release(platform::SyncEvent::ResetMode::Manual);
  TScanningLinks links = Links();
  // Holds the thread inside its start-up, so it cannot report ready until `release` is set.
  links.createScanners = [&] { release.Wait(); };
  SetScanningLinks(links);
  recorder.SetEventGrace(std::chrono::milliseconds(0));
  TScannerThread thread;
  thread.Resume();
  const std::uint32_t before = recorder.TickCount();
  try {
    thread.WaitUntilReady();
    ADD_FAILURE() << "no time-out";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Timeout waiting for scanner thread.  Cannot continue.");
  }
  // Measured on the manual clock, which the wait moves on by exactly the limit.
  EXPECT_EQ(recorder.TickCount() - before, kScannerReadyLimitMs);
  // Must come before Stop: a thread still held in createScanners could not end. The grace is
  // raised again so that Stop does not give up at once.
  release.Set();
  recorder.SetEventGrace(std::chrono::milliseconds(10000));
  EXPECT_TRUE(thread.Stop(kStopAtEndLimitMs, true));  // wakes the start-up's wait for the user interface
}

TEST_F(ScannerThreadTest, StopThatTimesOutLeavesTheThreadDetachedAndSaysSo) {
  const std::string folder = UseDataFolder();
  LogSessionStart();
  test::StepGate gate(manager);
  TScannerThread thread;
  Start(thread);
  ASSERT_TRUE(gate.WaitEntered());
  // Set only after the handshake and once the thread is inside the gated step, so that Stop alone
  // runs out of time.
  recorder.SetEventGrace(std::chrono::milliseconds(0));
  EXPECT_FALSE(thread.Stop(kStopOnCloseLimitMs, false));
  EXPECT_TRUE(thread.Detached());
  EXPECT_TRUE(thread.isRunning());
  EXPECT_NE(UsageLogText(folder).find("Terminated scanner thread\r\n"), std::string::npos);
  gate.release.Set();  // the test's thread may end now; it was never killed
  // Joins the detached thread before the locals it uses go out of scope.
  thread.wait();
  EXPECT_TRUE(thread.ScannerFinishedEvent.IsSet());
}

}  // namespace
}  // namespace ondo
