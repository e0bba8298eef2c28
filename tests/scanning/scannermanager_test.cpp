#include "scanning/scannermanager.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/settings/adminini.h"
#include "core/logs/assertion.h"
#include "platform/eventlog.h"
#include "platform/namedmutex.h"
#include "tests/scanning/scanner_fixture.h"
#include "tests/scanning/scripteddatabase.h"

namespace ondo::test {
namespace {

class ScannerManagerTest : public ScannerTest {
 protected:
  TScannerManager& Manager() { return *TScannerManager::Instance(); }
  void Pass(bool& idle) {
    OnScanner([&] { Manager().Step(idle); });
  }
  void Pass() {
    bool idle = true;
    Pass(idle);
  }
};

TEST_F(ScannerManagerTest, OnlyTheFirstScanningScannerStepsUntilItCompletes) {
  RecordingScanner& files = Make(11);
  RecordingScanner& mail = Make(1, "Outlook");
  int fileSteps = 0;
  files.onIdle = [&](bool&) {
    if (++fileSteps == 3) files.FinishScan();
  };
  OnScanner([&] {
    files.StartScan();
    mail.StartScan();
  });
  for (int i = 0; i < 3; ++i) Pass();
  EXPECT_EQ(fileSteps, 3);
  EXPECT_EQ(std::count(mail.calls.begin(), mail.calls.end(), "idle"), 0);
  EXPECT_EQ(Order(), (std::vector<std::int32_t>{1, 11}));  // the finished one moved behind
  Pass();
  EXPECT_EQ(std::count(mail.calls.begin(), mail.calls.end(), "idle"), 1);
  EXPECT_EQ(fileSteps, 3);
}

TEST_F(ScannerManagerTest, AnIdleStepEndsThePassAndAPostponedScannerLetsTheNextOneRun) {
  RecordingScanner& first = Make(11);
  RecordingScanner& second = Make(1, "Outlook");
  first.onIdle = [](bool& idle) { idle = true; };
  OnScanner([&] {
    first.StartScan();
    second.StartScan();
  });
  bool idle = true;
  Pass(idle);
  EXPECT_TRUE(idle);
  EXPECT_EQ(std::count(second.calls.begin(), second.calls.end(), "idle"), 0);
  // After PostponeAll the first waits a minute (its full scan is done), the
  // second (none done yet) runs.
  OnScanner([&] {
    first.FinishScan();
    first.StartScan();
    const std::vector<std::int32_t> files = {11};
    Manager().MoveToFront(100, &files);
    Manager().PostponeAll();
  });
  ASSERT_EQ(Order().front(), 11);
  Pass();
  EXPECT_TRUE(first.IsPostponedFlag());
  EXPECT_EQ(std::count(second.calls.begin(), second.calls.end(), "idle"), 1);
  clock.Advance(61000);
  const auto before = std::count(first.calls.begin(), first.calls.end(), "idle");
  Pass();
  EXPECT_EQ(std::count(first.calls.begin(), first.calls.end(), "idle"), before + 1);
}

TEST_F(ScannerManagerTest, MoveToFrontAndReprioritizeOnTheExamples) {
  RecordingScanner& a = Make(1, "A");
  RecordingScanner& b = Make(2, "B");
  RecordingScanner& c = Make(11, "C");
  RecordingScanner& d = Make(7, "D");
  const std::vector<std::int32_t> some = {2, 7};
  OnScanner([&] { Manager().MoveToFront(100, &some); });
  EXPECT_EQ(Order(), (std::vector<std::int32_t>{2, 7, 1, 11}));
  // [A complete, B scanning, C complete, D idle] gives [B, D, A, C]; the
  // start of B moves the complete ones behind.
  OnScanner([&] {
    a.StartScan();
    a.CompleteScan();
    c.StartScan();
    c.CompleteScan();
  });
  ASSERT_EQ(a.GetState().GetState(), kScanComplete);
  OnScanner([&] {
    // Bring the order back to A B C D before B starts.
    std::vector<std::int32_t> order = {1, 2, 11, 7};
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
      std::vector<std::int32_t> one = {*it};
      Manager().MoveToFront(100, &one);
    }
  });
  ASSERT_EQ(Order(), (std::vector<std::int32_t>{1, 2, 11, 7}));
  OnScanner([&] { b.StartScan(); });
  EXPECT_EQ(Order(), (std::vector<std::int32_t>{2, 7, 1, 11}));
  (void)d;
  // With a scanner: it moves behind the others of its database only.
  RecordingScanner& tab = Make(1, "Tab", 1000);
  OnScanner([&] { Manager().Reprioritize(&b); });
  EXPECT_EQ(Order(), (std::vector<std::int32_t>{7, 1, 11, 2, 1}));
  OnScanner([&] { Manager().Reprioritize(&tab); });
  EXPECT_EQ(Order(), (std::vector<std::int32_t>{7, 1, 11, 2, 1}));
  // An empty list of clients is no list: every scanner of the database moves.
  const std::vector<std::int32_t> none;
  OnScanner([&] { Manager().MoveToFront(1000, &none); });
  EXPECT_EQ(Order(), (std::vector<std::int32_t>{1, 7, 1, 11, 2}));
  OnScanner([&] { Manager().MoveToFront(100, &none); });
  EXPECT_EQ(Order(), (std::vector<std::int32_t>{7, 1, 11, 2, 1}));
}

TEST_F(ScannerManagerTest, StatesSurviveARestartInStateIni) {
  const std::string iniPath = platform::JoinPath(dataFolder, "state.ini");
  clock.SetNow(40000.75);
  {
    TAdminIni ini(iniPath);
    SetStateIni(&ini);
    RecordingScanner& files = Make(11);
    RecordingScanner& mail = Make(1, "Outlook");
    RecordingScanner& other = Make(2, "Outlook Express");
    OnScanner([&] {
      files.StartScan();
      files.FinishScan();
      mail.PauseScan();
      mail.SetStatusText("Error loading index");
      mail.GetProgress().SetPercent(50);
      other.StartScan();
      other.GetState().SetInitiatedByUser(true);
      other.SetBuilding(true);
    });
    Manager().SaveStates();
    SetStateIni(nullptr);
    const std::string text = ReadAll(iniPath);
    for (const char* line : {"ScanState100_11=3", "ScanState100_1=2", "ScanState100_2=1",
                             "ScanStateWhy100_1=Error loading index", "InitiatedOEByUser=1", "ProgressOutlook=50",
                             "ScanBuild100=1", "ScanMerge100=0", "PostponedFilesSince="}) {
      EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    }
    EXPECT_NE(text.find("LastFullFilesTime=7/6/2009 6:00:00 PM"), std::string::npos) << text;
    OnScanner([&] { scanners.clear(); });
  }
  // A fresh run: new conduits, new scanners, the file read back.
  CreateVarConduits();
  TAdminIni ini(iniPath);
  SetStateIni(&ini);
  RecordingScanner& files = Make(11);
  RecordingScanner& mail = Make(1, "Outlook");
  RecordingScanner& other = Make(2, "Outlook Express");
  RecordingScanner& fresh = Make(3, "Eudora");
  Manager().LoadStates();
  OnScanner([] { SyncVarConduitToScanner(); });
  EXPECT_EQ(files.GetState().GetState(), kScanComplete);
  EXPECT_EQ(files.GetState().GetLastFullTime(), 40000.75);
  EXPECT_EQ(mail.GetState().GetState(), kScanPaused);
  EXPECT_EQ(mail.GetState().GetExplanation(), "Error loading index");
  EXPECT_DOUBLE_EQ(mail.GetProgress().GetPercent(), 48);
  EXPECT_EQ(other.GetState().GetState(), kScanScanning);
  EXPECT_TRUE(other.GetState().GetInitiatedByUser());
  EXPECT_EQ(fresh.GetState().GetState(), kScanPaused);  // no key: paused
  // The build request is read back; a merge request is always made.
  EXPECT_TRUE(other.GetBuildRequested());
  EXPECT_TRUE(fresh.GetMergeRequested());
  // The progress is restored once and its saved value cleared.
  EXPECT_DOUBLE_EQ(ini.AdminReadFloat("General", "ProgressOutlook", -1, true), 0);
  SetStateIni(nullptr);
}

TEST_F(ScannerManagerTest, SaveSkipsAStepThatDoesNotEndAndSavesOnceItHas) {
  const std::string iniPath = platform::JoinPath(dataFolder, "state.ini");
  TAdminIni ini(iniPath);
  SetStateIni(&ini);
  RecordingScanner& files = Make(11);
  platform::SyncEvent entered(platform::SyncEvent::ResetMode::Manual);
  platform::SyncEvent release(platform::SyncEvent::ResetMode::Manual);
  files.onIdle = [&](bool&) {
    entered.Set();
    release.Wait();
  };
  OnScanner([&] { files.StartScan(); });
  std::thread stepper([this] { Pass(); });
  ASSERT_EQ(entered.Wait(std::chrono::seconds(10)), platform::WaitResult::Signaled);
  clock.SetEventGrace(std::chrono::milliseconds(0));
  Manager().SaveStates();  // returns although the step holds on
  EXPECT_EQ(ReadAll(iniPath).find("ScanState100_11"), std::string::npos);
  EXPECT_NE(ReadAll(platform::EventLogPath()).find("Scan states not saved: a scanner step did not end."),
            std::string::npos);
  release.Set();
  stepper.join();
  Manager().SaveStates();
  EXPECT_NE(ReadAll(iniPath).find("ScanState100_11=1"), std::string::npos);
  SetStateIni(nullptr);
}

TEST_F(ScannerManagerTest, DisplayScannerAndClientIdByName) {
  RecordingScanner& files = Make(11);
  RecordingScanner& mail = Make(1, "Outlook Mail");
  RecordingScanner& oe = Make(2, "Outlook Express Mail");
  OnScanner([&] {
    mail.StartScan();
    mail.FinishScan();
    oe.StartScan();
    oe.FinishScan();
    files.StartScan();
    Manager().SetDisplayFilter("Express");
  });
  SyncVarConduitToUI();
  EXPECT_EQ(Manager().GetDisplayScanner(100), &files);  // scanning wins over the filter
  OnScanner([&] { files.CompleteScan(); });
  SyncVarConduitToUI();
  EXPECT_EQ(Manager().GetDisplayScanner(100), &oe);
  OnScanner([&] { Manager().SetDisplayFilter(""); });
  EXPECT_EQ(Manager().ClientIdByName(100, "express", "client2"), 2);
  EXPECT_EQ(Manager().ClientIdByName(100, "Expres", "Client2"), 0);
  EXPECT_EQ(Manager().ClientIdByName(100, "Mail", "Client1"), 1);
}

TEST_F(ScannerManagerTest, ScannerCountsByDatabase) {
  const std::pair<std::int32_t, std::int32_t> counts[] = {{100, 13}, {1000, 1}, {1, 0}, {8, 0}, {10, 0}};
  for (auto [db, count] : counts) EXPECT_EQ(TScannerManager::ScannerCount(db), count) << db;
  for (std::int32_t db : {0, 2, 3, 6, 11}) EXPECT_THROW(TScannerManager::ScannerCount(db), ondo::AssertionFailure) << db;
}

// Passes over databases whose steps take the time a test gives them.
class ScannerPassTest : public ScriptedScannerTest {
 protected:
  void SetUp() override {
    ScriptedScannerTest::SetUp();
    tabA = OpenScripted(1000, "taba");
    tabB = OpenScripted(1001, "tabb");
  }
  void TearDown() override {
    OnScanner([this] { scanners.clear(); });
    tabA.reset();
    tabB.reset();
    ScriptedScannerTest::TearDown();
  }
  bool Pass() {
    bool idle = true;
    OnScanner([&] { TScannerManager::Instance()->Step(idle); });
    return idle;
  }
  // A scanning scanner whose idle step takes `ms` and reports `idle`.
  RecordingScanner& Scanning(std::int32_t clientId, std::int32_t databaseId, std::uint32_t& ms, bool& idle) {
    RecordingScanner& s = Make(clientId, "Source" + std::to_string(databaseId), databaseId);
    s.onIdle = [this, &ms, &idle](bool& stepIdle) {
      clock.Advance(ms);
      stepIdle = idle;
    };
    OnScanner([&] { s.StartScan(); });
    return s;
  }

  std::unique_ptr<ScriptedDatabase> tabA, tabB;
};

TEST_F(ScannerPassTest, UserTabScannersShareAPassForItsFirstHundredMilliseconds) {
  std::uint32_t msA = 40, msB = 40;
  bool idleA = false, idleB = false;
  RecordingScanner& a = Scanning(1, 1000, msA, idleA);
  RecordingScanner& b = Scanning(1, 1001, msB, idleB);
  struct Case {
    std::uint32_t msA;
    bool idleA;
    int stepsB;  // steps of the second scanner in the pass
  };
  const Case cases[] = {{40, false, 1}, {100, false, 1}, {101, false, 0}, {10, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.msA) + (c.idleA ? " idle" : ""));
    msA = c.msA;
    idleA = c.idleA;
    const int before = b.Count("idle");
    const int beforeA = a.Count("idle");
    EXPECT_EQ(Pass(), c.idleA);
    EXPECT_EQ(a.Count("idle"), beforeA + 1);
    EXPECT_EQ(b.Count("idle") - before, c.stepsB);
  }
}

TEST_F(ScannerPassTest, AStepOfMoreThanTenSecondsPollsItsDatabase) {
  std::uint32_t ms = 0;
  bool idle = true;
  Scanning(1, 1000, ms, idle);
  for (auto [stepMs, asks] : {std::pair<std::uint32_t, int>{10000, 1}, {10001, 2}}) {
    SCOPED_TRACE(stepMs);
    ms = stepMs;
    tabA->Script().readyAsks = 0;
    EXPECT_TRUE(Pass());
    EXPECT_EQ(tabA->Script().readyAsks, asks);  // the step's own question, then the poll's
  }
}

}  // namespace
}  // namespace ondo::test
