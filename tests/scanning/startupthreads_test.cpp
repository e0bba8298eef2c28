/*
 * Starts and stops the scanner and search threads, first over a fake manager, then over the
 * manager the program installs, and checks that scan states and settings survive the ini file.
 * Order matters throughout: links and conduits are set before the threads start,
 * StartWorkerThreads waits until the scanner is ready, no pass runs before SetUIReady, and on
 * close the scanner is stopped ahead of the rest. The waits are limited by the test clock's grace,
 * so a stuck scanner ends in an exception at the start or an abandoned thread at the stop.
 */
#include "scanning/startupthreads.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "core/settings/adminini.h"
#include "core/workerthreads.h"
#include "platform/winbus.h"
#include "platform/folders.h"
#include "scanning/conduitsettings.h"
#include "scanning/scannermanager.h"
#include "scanning/varconduit.h"
#include "scanning/scannerthread.h"
#include "scanning/scanner.h"
#include "scanning/extraction/textaccess.h"
#include "store/scannerlinks.h"
#include "tests/scanning/fakescanner.h"
#include "tests/scanning/scanner_fixture.h"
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

// The fake manager counts its steps and shutdowns, which shows whether a pass ran without needing
// real scanners.
class StartupThreadsTest : public test::ScanningTest {
 protected:
  void SetUp() override {
    ScanningTest::SetUp();
    TScanningLinks links;
    links.manager = &manager;
    links.indexCore = &core;
    // The links come first because the scanner thread finds its manager and index core through
    // them.
    SetScanningLinks(links);
    PrepareScannerConduits();
    SetWorkerThreads(MakeScannerWorkerThreads());
  }
  void TearDown() override {
    // The worker threads go before the base class tears down, while the manager and core of this
    // fixture still exist.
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
  // Starts at -1 so that the 0 checked below must have come from the window's answer.
  platform::LRESULT result = -1;
  ASSERT_TRUE(platform::SendCopyData(window, 0, 100, "x", 10000, &result)) << "the loop handles its messages";
  EXPECT_EQ(result, 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (manager.steps == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  EXPECT_GT(manager.steps, 0) << "the passes step the manager";

  // Waits for the scanner to end: when the call returns, the finished event is set and the window
  // is gone.
  StopScannerOnClose();
  EXPECT_FALSE(WorkerThreadAbandoned());
  EXPECT_TRUE(ScannerThread()->ScannerFinishedEvent.IsSet());
  EXPECT_EQ(ScannerWindow(), 0u);
  StopWorkerThreads();  // the scanner was stopped already: only the search thread goes
  // A single entry shows that StopWorkerThreads did not shut the manager down a second time.
  EXPECT_EQ(manager.shutdowns, (std::vector<std::int32_t>{-1}));
  EXPECT_FALSE(WorkerThreadAbandoned());
}

TEST_F(StartupThreadsTest, StopBeforeTheUserInterfaceIsReadyWakesTheStartUp) {
  StartWorkerThreads();
  // SetUIReady was never called, so the scanner is still waiting for it. The stop has to end that
  // wait, or it would run out of time and abandon the thread.
  StopWorkerThreads();  // as in a self-test run
  EXPECT_FALSE(WorkerThreadAbandoned());
  EXPECT_EQ(manager.steps, 0);
  EXPECT_TRUE(ScannerThread()->ScannerFinishedEvent.IsSet());
}

TEST_F(StartupThreadsTest, ScannerThatIsNotReadyStopsTheStart) {
  platform::SyncEvent release(platform::SyncEvent::ResetMode::Manual);
  TScanningLinks links = ScanningLinks();
  // Blocks the scanner thread while it creates its scanners, which keeps it from reporting ready.
  links.createScanners = [&] { release.Wait(); };
  SetScanningLinks(links);
  // With no grace the wait for the scanner gives up at once, so the test need not sit through a
  // real time-out.
  clock.SetEventGrace(std::chrono::milliseconds(0));
  try {
    StartWorkerThreads();
    ADD_FAILURE() << "no time-out";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), kScannerTimeoutText);
  }
  // The blocked thread outlives the exception. It is let go and the grace restored before the
  // stop; otherwise the stop would time out too and leave a thread waiting on an event that is
  // local to this test.
  release.Set();
  clock.SetEventGrace(std::chrono::milliseconds(10000));
  StopWorkerThreads();
  EXPECT_FALSE(WorkerThreadAbandoned());
}

TEST_F(StartupThreadsTest, ScannerThatWillNotStopIsLeftRunningAndLogged) {
  const std::string folder = UseDataFolder();
  LogSessionStart();
  test::StepGate gate(manager);
  // The passes step the fake manager. This one is created so that the test can see below whether
  // it is freed.
  TScannerManager& scannerManager = TScannerManager::Ensure();
  StartWorkerThreads();
  WorkerThreads().SetUIReady();
  // The thread must be inside the held step before the grace drops to 0, or it might still stop in
  // the normal way.
  ASSERT_TRUE(gate.WaitEntered());
  clock.SetEventGrace(std::chrono::milliseconds(0));
  StopScannerOnClose();
  EXPECT_TRUE(WorkerThreadAbandoned());
  // Kept in a local because the test still needs the thread after SetWorkerThreads(nullptr).
  TScannerThread* thread = ScannerThread();
  EXPECT_TRUE(thread->Detached());
  EXPECT_NE(UsageLogText(folder).find("Terminated scanner thread"), std::string::npos);
  StopWorkerThreads();  // no second stop of the scanner
  EXPECT_TRUE(WorkerThreadAbandoned());
  SetWorkerThreads(nullptr);  // the detached thread is not freed (nor waited for)
  EXPECT_EQ(TScannerManager::Instance(), &scannerManager) << "nor is the manager it reaches";
  // The step has to return before the wait can end, and the thread has to end before the gate and
  // the fixture's manager, which it uses, are destroyed.
  gate.release.Set();
  thread->wait();  // the test lets it end; the program never does
  EXPECT_TRUE(thread->ScannerFinishedEvent.IsSet());
  // Freed by hand, since dropping the worker threads left the manager alone for the detached
  // thread's sake.
  TScannerManager::Free();
}

// The program's own wiring over real scanners: the manager installed before
// the thread runs, the states read back while the scanners wait for the user
// interface, saved on close before the stop, the manager freed at the end.
class ScannerManagerStartupTest : public test::ScannerTest {
 protected:
  void SetUp() override {
    ScannerTest::SetUp();
    // Cleared so that the later check of ScannerServices shows what InstallScannerManager itself
    // put there.
    SetScannerServices(nullptr);
    TScanningLinks links;  // nothing installed yet, as at the program's start
    links.indexCore = &core;
    // Only stored here; it runs once the worker threads start. The numbers 11, 1 and 2 are the
    // clients that the ini keys end in.
    links.createScanners = [this] {
      scanners.push_back(std::make_unique<test::RecordingScanner>(11, "Files"));
      scanners.push_back(std::make_unique<test::RecordingScanner>(1, "Outlook"));
      scanners.push_back(std::make_unique<test::RecordingScanner>(2, "Outlook Express"));
    };
    SetScanningLinks(links);
    iniPath = platform::JoinPath(dataFolder, "state.ini");
  }
  void TearDown() override {
    SetWorkerThreads(nullptr);
    SetStateIni(nullptr);
    TScannerManager::Free();
    ScannerTest::TearDown();
  }
  // The published state of a scanner, waited for in the user interface's copy.
  bool WaitPublished(std::int32_t client, std::uint8_t state) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      // The scanner publishes into its own copy. Without this sync the loop would read the same
      // old state until the deadline.
      SyncVarConduitToUI();
      if (GetScannerVarConduit(true)->GetCurScanState(100, client).ScannerState == state) return true;
      std::this_thread::yield();
    }
    return false;
  }
  std::string IniText() const {
    std::stringstream text;
    text << std::ifstream(iniPath).rdbuf();
    return text.str();
  }

  WillingCore core;
  std::string iniPath;
};

TEST_F(ScannerManagerStartupTest, StatesAreLoadedBeforeTheScannerRunsAndSavedBeforeItStops) {
  // State 3 makes client 11 complete and state 2 makes client 1 paused. Client 2 has no entry on
  // purpose.
  std::ofstream(iniPath) << "[General]\nScanState100_11=3\nLastFullFilesTime=7/6/2009 6:00:00 PM\n"
                            "ScanState100_1=2\nScanStateWhy100_1=Paused by the user\n";
  TAdminIni ini(iniPath);
  SetStateIni(&ini);
  PrepareScannerConduits();
  InstallScannerManager();
  ASSERT_NE(TScannerManager::Instance(), nullptr);
  EXPECT_EQ(ScanningLinks().manager, &ScannerManagerLink());
  EXPECT_EQ(ScanningLinks().indexCore, &core) << "the other links stay as they are";
  EXPECT_EQ(ScannerServices(), &ScanningServices());
  // A scanner step that waits for the text client counts as idle: the hook
  // asks the run's client, which is busy while its process starts.
  ASSERT_NE(TextAccess(), nullptr);
  EXPECT_FALSE(ScannerHooks().textClientBusy()) << "no process yet";
  const std::string script = platform::JoinPath(dataFolder, "silent.script");
  std::ofstream(script) << "silent\n";
  TTextAccessHooks textHooks;
  textHooks.program = test::HelperPath("text_fake");
  textHooks.extraArguments = {script};
  // A made-up handle, because the scanner thread and its window do not exist yet.
  textHooks.scannerWindow = [] { return platform::HWND{1}; };
  TextAccess()->SetHooks(textHooks);
  ASSERT_TRUE(TextAccess()->RequestText(100, 0, 7, "/nowhere.txt", 1, 1, {}, {}, {}, false, false));
  EXPECT_TRUE(ScannerHooks().textClientBusy());
  ASSERT_EQ(kill(TextAccess()->ProcessId(), SIGKILL), 0);
  // The end of the process is noticed only after a while, so this polls for up to 1000 times 5 ms,
  // about five seconds.
  for (int i = 0; i < 1000 && ScannerHooks().textClientBusy(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(ScannerHooks().textClientBusy()) << "a process that ended is not waited for";

  SetWorkerThreads(MakeScannerWorkerThreads());
  StartWorkerThreads();
  ASSERT_EQ(scanners.size(), 3u) << "the scanners exist and wait for the user interface";
  // Belongs between the start and SetUIReady: the scanners must exist to take their states, and
  // must have them before the first pass.
  WorkerThreads().LoadScanStates();
  WorkerThreads().SetUIReady();
  ASSERT_TRUE(WaitPublished(11, kScanComplete));
  ASSERT_TRUE(WaitPublished(1, kScanPaused));
  ASSERT_TRUE(WaitPublished(2, kScanPaused)) << "no saved state: paused";

  StopScannerOnClose();
  EXPECT_FALSE(WorkerThreadAbandoned());
  const std::string text = IniText();
  // ScanState100_2=2 was not in the file that was read, so the default is saved as well. Entries
  // that end in "=" match whatever value follows.
  for (const char* line : {"ScanState100_11=3", "LastFullFilesTime=7/6/2009 6:00:00 PM", "ScanState100_1=2",
                           "ScanStateWhy100_1=Paused by the user", "ScanState100_2=2", "InitiatedOEByUser=0",
                           "PostponedFilesSince=", "ScanBuild100=0", "ScanMerge100="}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  }
  StopWorkerThreads();
  // The thread ended normally, so the manager goes with it, unlike after an abandoned stop.
  SetWorkerThreads(nullptr);
  EXPECT_EQ(TScannerManager::Instance(), nullptr) << "freed with the stopped thread";
}

// The settings are read into the user interface's copy, and written back
// only after they were read: a run that could not read them overwrites none.
TEST_F(StartupThreadsTest, ScannerSettingsAreWrittenBackOnlyAfterTheyWereRead) {
  const std::string file = platform::JoinPath(test::TestRoot(), "state.ini");
  std::ofstream(file) << "[LocalFilesIndexingOptions]\n000000.Name=/srv/x\n000000.State=1\n";
  TAdminIni ini(file);
  SetStateIni(&ini);
  TScanningLinks links = ScanningLinks();
  LinkConduitSettings(links);
  SetScanningLinks(links);
  const auto text = [&] {
    std::ifstream in(file);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  };
  const std::string before = text();
  // The conduit's folder list has not been filled yet; writing it now would lose the /srv/x entry.
  SaveScannerSettings();
  EXPECT_EQ(text(), before) << "nothing read, nothing written";
  LoadScannerSettings();
  {
    IScannerVarConduit view = GetScannerVarConduit(true);
    ASSERT_EQ(view->IndexedFolderCount(), 1);
    EXPECT_EQ(view->GetIndexedFolder(0), "/srv/x/");
  }
  SaveScannerSettings();
  // The folder reads "/srv/x/" in memory but goes back to the file without the final slash, as it
  // was.
  EXPECT_EQ(ini.ReadString("LocalFilesIndexingOptions", "000000.Name", ""), "/srv/x");
  // The ini object is local to this test, so the pointer to it is withdrawn before it is
  // destroyed.
  SetStateIni(nullptr);
}

}  // namespace
}  // namespace ondo
