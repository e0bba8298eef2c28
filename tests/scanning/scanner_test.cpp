#include "scanning/scanner.h"

#include <cerrno>
#include <fstream>
#include <sstream>
#include <system_error>

#include "core/settings/buildidentity.h"
#include "store/lists/bufferedfile.h"
#include "tests/scanning/scanner_fixture.h"

namespace ondo::test {
namespace {

std::string Joined(const std::vector<std::string>& calls) {
  std::string text;
  for (const auto& c : calls) text += (text.empty() ? "" : " ") + c;
  return text;
}


// Runs the named state changes on the scanner.
void Apply(TScannerBase& s, const std::string& ops) {
  std::istringstream words(ops);
  for (std::string op; words >> op;) {
    if (op == "start") s.StartScan();
    else if (op == "pause") s.PauseScan();
    else if (op == "complete") s.CompleteScan();
    else if (op == "finish") s.FinishScan();
    else if (op == "rescan") s.Rescan(false);
    else if (op == "rescanKeepPaused") s.Rescan(true);
    else if (op == "shutdown") s.Shutdown();
    else if (op == "disable") s.Disable();
    else FAIL() << op;
  }
}

using ScannerStateTest = ScannerTest;

TEST_F(ScannerStateTest, EveryTransitionOfTheStateMachine) {
  struct Case {
    const char* setup;
    const char* op;
    std::uint8_t state;
    const char* calls;  // hooks run by `op`
    std::int32_t ended;  // times the state became complete, set-up and op together
  };
  const Case cases[] = {
      {"", "start", kScanScanning, "start", 0},
      {"start", "start", kScanScanning, "", 0},
      {"start pause", "start", kScanScanning, "resume", 0},
      {"start complete", "start", kScanScanning, "start", 1},
      {"", "pause", kScanPaused, "start pause", 0},
      {"start", "pause", kScanPaused, "pause", 0},
      {"start complete", "pause", kScanPaused, "start pause", 1},
      {"shutdown", "pause", kScanShutDown, "", 0},
      {"", "complete", kScanComplete, "", 1},
      {"start", "complete", kScanComplete, "stop", 1},
      {"start pause", "complete", kScanComplete, "stop", 1},
      {"start", "finish", kScanComplete, "stop", 1},
      {"start finish", "complete finish", kScanComplete, "", 1},
      {"start finish start", "finish", kScanComplete, "stop", 2},
      {"start", "rescan", kScanScanning, "stop start", 0},
      {"start pause", "rescanKeepPaused", kScanPaused, "stop start pause", 0},
      {"", "rescanKeepPaused", kScanPaused, "start pause", 0},
      {"start complete", "rescanKeepPaused", kScanComplete, "", 1},
      {"start complete", "rescan", kScanScanning, "start", 1},
      {"start", "shutdown", kScanShutDown, "stop shutdown", 0},
      {"", "shutdown", kScanShutDown, "shutdown", 0},
      {"shutdown", "start", kScanShutDown, "", 0},
      {"start", "disable", kScanComplete, "stop", 1},
      {"disable", "start pause rescan", kScanComplete, "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.setup) + " | " + c.op);
    RecordingScanner& s = Make(11);
    OnScanner([&] {
      Apply(s, c.setup);
      s.calls.clear();
      Apply(s, c.op);
    });
    EXPECT_EQ(s.GetState().GetState(), c.state);
    EXPECT_EQ(Joined(s.calls), c.calls);
    EXPECT_EQ(Published(s).ScannerState, c.state);
    EXPECT_EQ(Published(s).ScansEnded, c.ended);
    OnScanner([&] { scanners.clear(); });
  }
}

TEST_F(ScannerStateTest, OnlyAScanThatReachedItsEndCompletesTheFullScan) {
  RecordingScanner& s = Make(11);
  const std::string marker = "allFiles-fullscancomplete.dat";
  for (const char* stop : {"start complete", "start disable"}) {
    SCOPED_TRACE(stop);
    OnScanner([&] { Apply(s, stop); });
    EXPECT_EQ(s.GetState().GetState(), kScanComplete);
    EXPECT_FALSE(Exists(marker));
    EXPECT_EQ(s.GetState().GetLastFullTime(), 0);
    EXPECT_EQ(Published(s).InitiallyIndexedKey, "");
    OnScanner([&] { EXPECT_EQ(s.GetStatusText(), "No index"); });
    if (std::string(stop) == "start disable") break;
  }
  RecordingScanner& done = Make(1, "Outlook");
  OnScanner([&] { Apply(done, "start finish"); });
  EXPECT_TRUE(Exists("allOutlook-fullscancomplete.dat"));
  EXPECT_EQ(done.GetState().GetLastFullTime(), clock.Now());
  EXPECT_EQ(Published(done).InitiallyIndexedKey, "InitiallyIndexedOutlook");
  EXPECT_EQ(Published(done).LastFullScanTime, clock.Now());
  // An erase takes the full scan back.
  OnScanner([&] { done.EraseIndex(); });
  EXPECT_FALSE(Exists("allOutlook-fullscancomplete.dat"));
  EXPECT_EQ(done.GetState().GetLastFullTime(), 0);
}

TEST_F(ScannerStateTest, StatusTexts) {
  clock.SetNow(40000.75);  // Monday 6 July 2009, 6:00 PM
  struct Case {
    const char* ops;
    const char* explanation;
    TDateTime lastFull;
    std::function<void(RecordingScanner&)> flags;
    const char* text;
  };
  auto none = [](RecordingScanner&) {};
  const Case cases[] = {
      {"start", "", 0, none, "Files: Indexing %p complete"},
      {"start pause", "", 0, none, "Files: Indexing stopped"},
      {"start pause", "Error loading index", 0, none, "Files: Error loading index"},
      {"start", "", 0, [](RecordingScanner& s) { s.SetBuilding(true); }, "Files: Compressing index: %p complete"},
      {"start", "", 0, [](RecordingScanner& s) { s.SetMerging(true); }, "Files: Optimizing index: %p complete"},
      {"start", "", 0, [](RecordingScanner& s) { s.SetFlushing(true); }, "Files: Backing up index..."},
      {"complete", "", 0, none, "No index"},
      {"complete", "", 40000.5, none, "Last indexed today at 12:00 PM"},
      {"complete", "", 39999.6, none, "Last indexed yesterday at 2:24 PM"},
      {"complete", "", 39997.625, none, "Last indexed Fri at 3:00 PM"},
      {"complete", "", 39994.625, none, "Last indexed on 2009-06-30 3:00 PM"},
      {"", "", 0, none, ""},
      {"shutdown", "", 0, none, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    RecordingScanner& s = Make(11);
    OnScanner([&] {
      Apply(s, c.ops);
      c.flags(s);
      if (c.lastFull) s.SetLastFullTime(c.lastFull);
      if (*c.explanation) s.SetStatusText(c.explanation);
      EXPECT_EQ(s.GetStatusText(), c.text);
    });
    if (*c.explanation) {
      EXPECT_EQ(Published(s).StatusText, c.text);
    }
    OnScanner([&] { scanners.clear(); });
  }
}

TEST_F(ScannerStateTest, WaitingTextsWhilePostponedOrOnBattery) {
  RecordingScanner& s = Make(11);
  OnScanner([&] {
    Apply(s, "start finish start");
    s.GetState().SetNotBefore(clock.Now() + 1);
    EXPECT_TRUE(s.IsPostponed());
    EXPECT_EQ(s.GetStatusText(), "Files: Waiting, computer is in use");
    s.GetState().SetNotBefore(0);
    EXPECT_FALSE(s.IsPostponed());  // postpone mode 0
  });
  {
    auto ui = GetScannerVarConduit(true);
    ui->SetOnBattery(true);
    ui->SetIndexBattery(false);
  }
  SyncVarConduitToScanner();
  OnScanner([&] { EXPECT_EQ(s.GetStatusText(), "Files: Waiting, computer is on battery power"); });
}

TEST_F(ScannerStateTest, PostponementByModeAndIdleTime) {
  RecordingScanner& s = Make(11);
  RecordingScanner& user = Make(2, "Outlook Express");
  auto settle = [&](std::uint8_t mode, std::int32_t minutes) {
    auto ui = GetScannerVarConduit(true);
    for (RecordingScanner* r : {&s, &user}) {
      TCurScanState state = ui->GetCurScanState(100, r->GetClientId());
      state.SetPostponeEnabled(mode);
      state.SetPostponeValue(minutes);
      state.SetPostponeWaitTime(20000);
      ui->WriteCurScanState(state);
    }
  };
  SyncVarConduitToUI();
  settle(1, 30);
  SyncVarConduitToScanner();
  OnScanner([&] {
    // Without a full scan behind it a scanner is never postponed.
    Apply(s, "start");
    idleMs = 1000;
    EXPECT_FALSE(s.IsPostponed());
    Apply(s, "finish start");
    EXPECT_TRUE(s.IsPostponed());
    EXPECT_EQ(s.GetState().GetPostponedSince(), clock.Now());
    idleMs = 30000;
    EXPECT_FALSE(s.IsPostponed());
    // Mode 1: after the postpone value in minutes the scan goes on anyway.
    idleMs = 1000;
    clock.Advance(31 * 60000);
    EXPECT_FALSE(s.IsPostponed());
    // A scan the user started is never postponed.
    Apply(user, "start finish start");
    user.GetState().SetInitiatedByUser(true);
    EXPECT_FALSE(user.IsPostponed());
  });
}

TEST_F(ScannerStateTest, ADiskFullStepShowsTheErrorStateAndWritesNoCrashReport) {
  struct Case {
    const char* name;
    std::function<void()> raise;
  };
  const Case cases[] = {
      {"no space", [] { throw std::system_error(ENOSPC, std::generic_category(), "write"); }},
      {"quota", [] { throw std::system_error(EDQUOT, std::generic_category(), "write"); }},
      {"memory", [] { throw std::system_error(ENOMEM, std::generic_category(), "alloc"); }},
      {"stream write", [] { throw EWriteError("Stream write error", 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingScanner& s = Make(11);
    s.onIdle = [&](bool&) { c.raise(); };
    bool idle = true;
    OnScanner([&] {
      Apply(s, "start");
      s.Step(database.get(), idle);
    });
    EXPECT_FALSE(idle);
    EXPECT_EQ(s.GetState().GetState(), kScanPaused);
    EXPECT_EQ(Published(s).StatusText, "Files: Error -- click to try again");
    EXPECT_FALSE(Exists("crash.log"));
    OnScanner([&] { scanners.clear(); });
  }
}

// Indexing goes on by itself once the disk has room again: one attempt per
// period, and a scanner the user paused stays paused.
TEST_F(ScannerStateTest, ScannersPausedByAFullDiskStartAgainAfterAWhile) {
  RecordingScanner& s = Make(11);
  RecordingScanner& paused = Make(12, "Other");
  int failures = 1;
  s.onIdle = [&](bool&) {
    if (failures-- > 0) throw std::system_error(ENOSPC, std::generic_category(), "write");
  };
  OnScanner([&] {
    Apply(s, "start");
    Apply(paused, "start pause");
    bool idle = true;
    s.Step(database.get(), idle);
    ASSERT_EQ(s.GetState().GetState(), kScanPaused);
    TScannerManager& manager = *TScannerManager::Instance();
    clock.Advance(TScannerManager::kResourceRetryMs - 1);
    manager.Step(idle);
    EXPECT_EQ(s.GetState().GetState(), kScanPaused) << "not before the period is over";
    clock.Advance(2);
    manager.Step(idle);
    EXPECT_EQ(s.GetState().GetState(), kScanScanning);
    EXPECT_EQ(s.GetState().GetExplanation(), "");
    EXPECT_EQ(paused.GetState().GetState(), kScanPaused) << "the user's pause stays";
  });
}

TEST_F(ScannerStateTest, AnOrdinaryFailureIsReportedAndShowsTheSameError) {
  RecordingScanner& s = Make(11);
  s.onIdle = [](bool&) { throw std::runtime_error("broken record"); };
  bool idle = true;
  OnScanner([&] {
    Apply(s, "start");
    s.Step(database.get(), idle);
  });
  EXPECT_EQ(s.GetState().GetState(), kScanPaused);
  EXPECT_EQ(Published(s).StatusText, "Files: Error -- click to try again");
  const std::string report = ReadAll(platform::JoinPath(dataFolder, "crash.log"));
  EXPECT_NE(report.find("Error during incremental scan (NON CRASH)"), std::string::npos) << report;
}

TEST_F(ScannerStateTest, StepRunsTheIdleHookAndReportsIdle) {
  RecordingScanner& s = Make(11);
  s.onIdle = [](bool& idle) { idle = true; };
  bool idle = false;
  OnScanner([&] {
    Apply(s, "start");
    EXPECT_TRUE(s.FirstIdleStepPending());
    s.Step(database.get(), idle);
  });
  EXPECT_TRUE(idle);
  EXPECT_FALSE(s.FirstIdleStepPending());
  EXPECT_EQ(Joined(s.calls), "start idle");
}

TEST_F(ScannerStateTest, LowDiskSpaceWarnsOnceADay) {
  RecordingScanner& s = Make(11);
  freeBytes = 500ull << 20;
  const std::string usage = platform::JoinPath(dataFolder, "usage.log");
  auto warnings = [&] {
    const std::string text = ReadAll(usage);
    int count = 0;
    for (auto at = text.find("Low Disk Warning: avail= 500M total=102400M"); at != std::string::npos;
         at = text.find("Low Disk Warning", at + 1)) {
      ++count;
    }
    return count;
  };
  LogSessionStart();
  OnScanner([&] { CheckLowDiskSpace(); });
  clock.Advance(3600000);
  OnScanner([&] { CheckLowDiskSpace(); });
  (void)s;
  EXPECT_EQ(warnings(), 1);
  clock.Advance(86400000);
  OnScanner([&] { CheckLowDiskSpace(); });
  EXPECT_EQ(warnings(), 2);
}

}  // namespace
}  // namespace ondo::test
