// The file scanner with its directory monitors: after a full scan, changes
// made while the program runs reach the index through walks of the changed
// paths only.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/logs/usagelog.h"
#include "scanning/files/changequeue.h"
#include "scanning/files/filescanner.h"
#include "scanning/files/filesourceservices.h"
#include "scanning/files/networkroots.h"
#include "scanning/scanschedule.h"
#include "scanning/files/watchbudget.h"
#include "tests/scanning/filescanner_fixture.h"
#include "tests/support/ordinary_user.h"

namespace ondo {
namespace {

namespace fs = std::filesystem;

class IncrementalScanTest : public test::FileScannerTest {
 protected:
  // A tree of `folders` x `files`, fully scanned; the steps of that scan.
  std::int64_t MakeTreeAndScan(int folders, int files) {
    for (int f = 0; f < folders; ++f) {
      for (int i = 0; i < files; ++i) MakeFile("t" + std::to_string(f) + "/f" + std::to_string(i) + ".bin");
    }
    RunScan();
    EXPECT_EQ(Difference(IndexedPaths(), DiskPaths()), "");
    WithScanner([](TFileScanner& scanner) { EXPECT_TRUE(scanner.CanScanIncrementally()); });
    return EntriesWalked();
  }
  // The directory entries the walkers met in the last scan's counting pass.
  static std::int64_t EntriesWalked() { return FileSourceState().entriesSeen; }
};

TEST_F(IncrementalScanTest, ChangesWhileRunningReachTheIndexByTheNextScan) {
  const std::int64_t fullEntries = MakeTreeAndScan(10, 20);
  const std::int32_t untouched = Items().at(disk + "t5/f5.bin");
  MakeFile("t0/new.txt", 5);                                     // a new file
  std::filesystem::resize_file(disk + "t1/f1.bin", 77);           // a changed one
  fs::rename(disk + "t2/f2.bin", disk + "t2/renamed.bin");        // a renamed one
  fs::remove(disk + "t3/f3.bin");                                 // a deleted one
  fs::remove(disk + "t4/f4.bin");                                 // deleted and made again
  MakeFile("t4/f4.bin", 4);
  MakeFile("fresh/deep/er/x.bin");                                // a new tree
  fs::rename(disk + "t6", disk + "t6-moved");                     // a renamed folder
  fs::remove_all(disk + "t7");                                    // a deleted folder
  fs::create_directories(platform::JoinPath(test::TestRoot(), "outside/in"));
  std::ofstream(platform::JoinPath(test::TestRoot(), "outside/in/o.bin")) << "o";
  fs::rename(platform::JoinPath(test::TestRoot(), "outside"), disk + "t8/outside");  // moved in from outside
  RunScan();
  EXPECT_EQ(Difference(IndexedPaths(), DiskPaths()), "");
  EXPECT_EQ(Field(5, Items().at(disk + "t1/f1.bin")), "77");
  EXPECT_EQ(Items().at(disk + "t5/f5.bin"), untouched);
  EXPECT_LT(EntriesWalked() * 2, fullEntries) << "only the changed paths are walked";
  WithScanner([](TFileScanner& scanner) { EXPECT_TRUE(scanner.CanScanIncrementally()); });
  // Later changes in a new folder are followed too.
  MakeFile("fresh/deep/er/y.bin");
  fs::remove(disk + "t0/new.txt");
  RunScan();
  EXPECT_EQ(Difference(IndexedPaths(), DiskPaths()), "");
}

TEST_F(IncrementalScanTest, ABurstOverTheQueueLimitLeadsToAFullScanAndLosesNothing) {
  LogSessionStart();
  MakeTreeAndScan(2, 5);
  for (int i = 0; i < 10000; ++i) MakeFile("burst/b" + std::to_string(i / 1000) + "/f" + std::to_string(i));
  WithScanner([](TFileScanner& scanner) {
    for (const auto& monitor : scanner.Monitors()) ASSERT_TRUE(monitor->Sync(10000));
    scanner.PollDirectoryMonitors();
    EXPECT_FALSE(scanner.Gathering());
    EXPECT_FALSE(scanner.CanScanIncrementally());
    EXPECT_TRUE(scanner.ChangeQueue().Empty());
  });
  // Past the queue's limit, or past the kernel's queue of notifications
  // when the burst outruns the monitor: either stops gathering with a line.
  std::stringstream fileLog;
  fileLog << std::ifstream(platform::JoinPath(dataFolder, "filescan.log")).rdbuf();
  EXPECT_TRUE(UsageLogText(dataFolder).find(kStoppedGatheringText) != std::string::npos ||
              fileLog.str().find("Dirmon stopped gathering") != std::string::npos);
  RunScan();
  EXPECT_EQ(Difference(IndexedPaths(), DiskPaths()), "");
  WithScanner([](TFileScanner& scanner) {
    EXPECT_TRUE(scanner.Gathering());
    EXPECT_TRUE(scanner.CanScanIncrementally());
  });
}

TEST_F(IncrementalScanTest, LostNotificationsStopGathering) {
  MakeTreeAndScan(1, 2);
  WithScanner([](TFileScanner& scanner) {
    ASSERT_EQ(scanner.Monitors().size(), 1u);
    TDSDirMon& monitor = *scanner.Monitors().front();
    monitor.LockChanges().loss = "change notifications lost";
    monitor.UnlockChanges();
    scanner.PollDirectoryMonitors();
    EXPECT_FALSE(scanner.Gathering());
    EXPECT_FALSE(scanner.CanScanIncrementally());
  });
  MakeFile("after.bin");
  RunScan();  // a full walk
  EXPECT_EQ(Difference(IndexedPaths(), DiskPaths()), "");
}

TEST_F(IncrementalScanTest, TheMonitorsWatchWhatTheLatestListLetsTheWalkEnter) {
  const auto watches = [this] {
    std::size_t count = 0;
    WithScanner([&](TFileScanner& scanner) {
      for (const auto& monitor : scanner.Monitors()) count += monitor->WatchCount();
    });
    return count;
  };
  MakeFile("keep/a.bin");
  MakeFile("skip/s.bin");
  MakeFile("skip/listed/l.bin");
  ListFolders({{disk + "skip/", kFolderNothing}});
  RunScan();
  EXPECT_EQ(watches(), 2u);  // the disk and keep
  // A folder listed below the excluded one: the walk goes through it.
  ListFolders({{disk + "skip/", kFolderNothing}, {disk + "skip/listed/", kFolderSelected}});
  WithScanner([](TFileScanner& scanner) {
    scanner.RestartMonitoring();
    EXPECT_FALSE(scanner.CanScanIncrementally());
  });
  RunScan();
  EXPECT_EQ(watches(), 4u);
  EXPECT_TRUE(Items().count(disk + "skip/listed/l.bin"));
  MakeFile("skip/listed/new.bin");
  RunScan();
  EXPECT_TRUE(Items().count(disk + "skip/listed/new.bin"));
  WithScanner([](TFileScanner& scanner) { EXPECT_TRUE(scanner.CanScanIncrementally()); });
}

// The scope dialog's OK asks for a scan, which runs at once even when the
// scanner is complete: a folder set to "Nothing" leaves the index.
TEST_F(IncrementalScanTest, TheScanAskedForByANewScopeRunsWhenTheScannerIsComplete) {
  MakeFile("keep/a.bin");
  MakeFile("drop/d.bin");
  RunScan();
  ASSERT_TRUE(Items().count(disk + "drop/d.bin"));
  ListFolders({{disk + "drop/", kFolderNothing}});
  OnScanner([] { SyncVarConduitToScanner(); });
  WithScanner([](TFileScanner& scanner) {
    ASSERT_EQ(scanner.GetState().GetState(), kScanComplete);
    scanner.RescanForNewScope();
    EXPECT_EQ(scanner.GetState().GetState(), kScanScanning);
  });
  RunScan();
  EXPECT_FALSE(Items().count(disk + "drop/d.bin"));
  EXPECT_FALSE(Items().count(disk + "drop/"));
  EXPECT_TRUE(Items().count(disk + "keep/a.bin"));
  // A paused scan starts again and stays paused.
  WithScanner([](TFileScanner& scanner) {
    scanner.PauseScan();
    scanner.RescanForNewScope();
    EXPECT_EQ(scanner.GetState().GetState(), kScanPaused);
  });
}

TEST_F(IncrementalScanTest, AnUnreachableNetworkRootIsSkippedAndItsItemsKept) {
  const std::string share = platform::JoinPath(test::TestRoot(), "share");
  fs::create_directories(share + "/docs");
  std::ofstream(share + "/docs/a.bin") << "a";
  const std::string table = platform::JoinPath(test::TestRoot(), "mountinfo");
  std::ofstream(table, std::ios::app) << "40 1 0:50 / " << share << " rw - nfs4 server:/export rw\n";
  SetMountTablePath(table);
  std::atomic<int> answer{kRootReachable};
  TNetworkRootMonitor roots([&answer](const std::string&) { return answer.load(); });
  SetNetworkRootMonitor(&roots);
  ListFolders({{share + "/", kFolderNames}});
  RunScan();
  const auto before = Items();
  ASSERT_TRUE(before.count(share + "/docs/a.bin"));
  answer = kRootUnreachable;
  clock.Advance(10000);  // past the reachable answer's retry time
  RunScan();
  EXPECT_EQ(Items(), before);
  SetNetworkRootMonitor(nullptr);
}

TEST_F(IncrementalScanTest, TheMonitorsLeaveAReserveOfTheUsersWatchesAndTheRestIsWalked) {
  // A pool that leaves the monitors three watches after the reserve.
  TFileSourceServices services = FileSourceServices();
  services.userWatchLimit = [] { return kWatchReserveFloor + 3; };
  SetFileSourceServices(services);
  for (int f = 0; f < 6; ++f) MakeFile("t" + std::to_string(f) + "/x.bin");
  RunScan();
  WithScanner([](TFileScanner& scanner) {
    ASSERT_NE(scanner.WatchBudget(), nullptr);
    EXPECT_EQ(scanner.WatchBudget()->Used(), 3u);
    std::size_t watches = 0;
    for (const auto& monitor : scanner.Monitors()) watches += monitor->WatchCount();
    EXPECT_EQ(watches, 3u);
    EXPECT_FALSE(scanner.CanScanIncrementally()) << "what is not watched is walked";
  });
  MakeFile("t5/late.bin");
  RunScan();
  EXPECT_EQ(Difference(IndexedPaths(), DiskPaths()), "");
  WithScanner([](TFileScanner& scanner) { EXPECT_EQ(scanner.WatchBudget()->Used(), 3u); });
}

// As root every folder can be read, so the scans run as user nobody then.
TEST_F(IncrementalScanTest, AFolderMadeReadableAfterTheFirstScanIsIndexedByTheNextScan) {
  // The monitors have read the change of access before the next scan starts.
  const auto sync = [this] {
    WithScanner([](TFileScanner& scanner) {
      for (const auto& monitor : scanner.Monitors()) ASSERT_TRUE(monitor->Sync(10000));
    });
  };
  auto body = [this, &sync] {
    MakeFile("open/a.bin");
    MakeFile("locked/inner/b.bin");
    const std::string locked = disk + "locked";
    fs::permissions(locked, fs::perms::none);
    RunScan();
    EXPECT_TRUE(Items().count(disk + "open/a.bin"));
    EXPECT_FALSE(Items().count(disk + "locked/inner/b.bin"));
    WithScanner([](TFileScanner& scanner) { EXPECT_TRUE(scanner.CanScanIncrementally()); });
    fs::permissions(locked, fs::perms::owner_all);
    sync();
    RunScan();
    EXPECT_TRUE(Items().count(disk + "locked/inner/b.bin"));
    EXPECT_EQ(Difference(IndexedPaths(), DiskPaths()), "");
    // No longer readable: its contents leave the index at the next scan.
    fs::permissions(locked, fs::perms::none);
    sync();
    RunScan();
    EXPECT_FALSE(Items().count(disk + "locked/inner/b.bin"));
    EXPECT_TRUE(Items().count(disk + "locked/"));
    fs::permissions(locked, fs::perms::owner_all);
  };
  test::RunAsOrdinaryUser(body);
}

TEST_F(IncrementalScanTest, WithoutRealTimeFileScanNothingIsWatchedAndEveryScanIsFull) {
  GetScannerVarConduit(true)->SetRealTimeFileScan(false);
  MakeFile("a/x.bin");
  RunScan();
  WithScanner([](TFileScanner& scanner) {
    EXPECT_TRUE(scanner.Monitors().empty());
    EXPECT_FALSE(scanner.Gathering());
    EXPECT_FALSE(scanner.CanScanIncrementally());
  });
  // Switched on: the next scan starts the monitors.
  GetScannerVarConduit(true)->SetRealTimeFileScan(true);
  RunScan();
  WithScanner([](TFileScanner& scanner) {
    EXPECT_FALSE(scanner.Monitors().empty());
    EXPECT_TRUE(scanner.CanScanIncrementally());
  });
  // And off again while running: the monitors go at the next pass.
  GetScannerVarConduit(true)->SetRealTimeFileScan(false);
  WithScanner([](TFileScanner& scanner) {
    scanner.PollDirectoryMonitors();
    EXPECT_TRUE(scanner.Monitors().empty());
    EXPECT_FALSE(scanner.CanScanIncrementally());
  });
}

// A restart once the first full scan has completed: the monitors start with
// the program and, as nothing told them what changed meanwhile, the full
// walk starts at once rather than at the next scheduled scan.
TEST_F(IncrementalScanTest, AfterARestartWithAFinishedIndexTheFullWalkStartsWithTheProgram) {
  MakeTreeAndScan(2, 2);
  OnScanner([] { FreeFileScanner(); });
  WithScanner([](TFileScanner& scanner) { EXPECT_TRUE(scanner.Monitors().empty()); });
  fs::rename(disk + "t0", disk + "t0-renamed");  // while the program was away
  MakeFile("t1/away.bin");
  OnScanner([] { SetupScanners(test::ProgramStart(), ProgramSetupWorld()); });
  WithScanner([](TFileScanner& scanner) {
    EXPECT_FALSE(scanner.Monitors().empty());
    EXPECT_TRUE(scanner.Gathering());
    EXPECT_EQ(scanner.GetState().GetState(), kScanScanning);
    for (const auto& monitor : scanner.Monitors()) ASSERT_TRUE(monitor->WaitReady(10000));
  });
  MakeFile("t1/while-running.bin");
  RunScan();
  EXPECT_EQ(Difference(IndexedPaths(), DiskPaths()), "");
  WithScanner([](TFileScanner& scanner) {
    EXPECT_FALSE(scanner.IncrementalWalk());
    EXPECT_TRUE(scanner.CanScanIncrementally());
  });
}

// An index emptied while the program was away, its full-scan marker kept:
// the start drops the marker and walks everything again, also where no
// monitor would start a walk.
TEST_F(IncrementalScanTest, AnIndexFoundEmptyAtTheStartIsBuiltAgain) {
  GetScannerVarConduit(true)->SetRealTimeFileScan(false);
  MakeFile("a/x.bin");
  MakeFile("b/y.bin");
  RunScan();
  ASSERT_EQ(Difference(IndexedPaths(), DiskPaths()), "");
  OnScanner([this] {
    FreeFileScanner();
    database->TDatabase::Erase("test");  // the index's own erase: no scanner hears of it
    CreateFileScanner();                   // made before the set-up, as at a start
  });
  ASSERT_TRUE(IndexedPaths().empty());
  ASSERT_TRUE(std::filesystem::exists(platform::JoinPath(dataFolder, "allFiles-fullscancomplete.dat")));
  OnScanner([] { SetupScanners(test::ProgramStart(), ProgramSetupWorld()); });
  WithScanner([](TFileScanner& scanner) {
    EXPECT_EQ(scanner.GetState().GetState(), kScanScanning);
    EXPECT_FALSE(scanner.GetState().IsFullScanComplete());
  });
  RunScan();
  EXPECT_EQ(Difference(IndexedPaths(), DiskPaths()), "");
  WithScanner([](TFileScanner& scanner) { EXPECT_TRUE(scanner.GetState().IsFullScanComplete()); });
}

// After the full scan, a change is walked on its own once the queue has
// been quiet for a while; changes that keep coming are walked every few
// seconds; the postpone rules hold a walk back like any scan of theirs.
class ChangeWalkTest : public IncrementalScanTest {
 protected:
  void SetUp() override {
    IncrementalScanTest::SetUp();
    fullEntries_ = MakeTreeAndScan(4, 5);
  }
  // Moves the clock, then one pass's drain of the monitors (after they read
  // what the kernel holds); whether a scan is running afterwards.
  bool PassAfter(std::uint32_t milliseconds) {
    clock.Advance(milliseconds);
    bool scanning = false;
    WithScanner([&](TFileScanner& scanner) {
      for (const auto& monitor : scanner.Monitors()) EXPECT_TRUE(monitor->Sync(10000));
      scanner.PollDirectoryMonitors();
      scanning = scanner.GetState().GetState() == kScanScanning;
    });
    return scanning;
  }
  std::int64_t fullEntries_ = 0;
};

TEST_F(ChangeWalkTest, AQuietQueueIsWalkedAndTheIndexFollowsTheDisk) {
  EXPECT_FALSE(PassAfter(0)) << "nothing queued";
  MakeFile("t0/new.txt", 5);
  fs::rename(disk + "t1/f1.bin", disk + "t1/renamed.bin");
  fs::remove(disk + "t0/f2.bin");
  const auto untilWalk = [this] {
    std::uint32_t due = 0;
    WithScanner([&](TFileScanner& scanner) { due = scanner.MsUntilChangeWalk(); });
    return due;
  };
  EXPECT_FALSE(PassAfter(0));
  EXPECT_EQ(untilWalk(), kChangeQuietMs) << "the scanner thread's idle wait ends when the walk is due";
  EXPECT_FALSE(PassAfter(kChangeQuietMs - 1)) << "not quiet for long enough yet";
  EXPECT_EQ(untilWalk(), 1u);
  ASSERT_TRUE(PassAfter(1));
  EXPECT_EQ(untilWalk(), TFileScannerLink::kNoChangeWalkDue) << "the queue is taken by the walk";
  WithScanner([](TFileScanner& scanner) { EXPECT_FALSE(scanner.GetState().GetInitiatedByUser()); });
  RunScan();
  EXPECT_EQ(Difference(IndexedPaths(), DiskPaths()), "");
  EXPECT_LT(EntriesWalked() * 2, fullEntries_) << "only the changed paths are walked";
  WithScanner([](TFileScanner& scanner) {
    EXPECT_TRUE(scanner.ChangeQueue().Empty());
    EXPECT_TRUE(scanner.CanScanIncrementally());
  });
  EXPECT_FALSE(PassAfter(kChangeWalkGapMs)) << "an empty queue starts nothing";
}

TEST_F(ChangeWalkTest, ChangesThatKeepComingAreWalkedEveryFewSeconds) {
  // A change every half second, never quiet: walked once the first has
  // waited, and while the churn goes on, no sooner than the gap after.
  int n = 0;
  const auto churnUntilWalk = [&] {
    std::uint32_t waited = 0;
    while (waited <= 2 * kChangeWalkGapMs) {
      MakeFile("t0/c" + std::to_string(n++));
      waited += 500;
      if (PassAfter(500)) break;
    }
    return waited;
  };
  EXPECT_EQ(churnUntilWalk(), kChangeWalkGapMs + 500);
  RunScan();
  EXPECT_EQ(Difference(IndexedPaths(), DiskPaths()), "");
  EXPECT_GE(churnUntilWalk(), kChangeWalkGapMs);
  RunScan();
  EXPECT_EQ(Difference(IndexedPaths(), DiskPaths()), "");
  // A lone change is walked once quiet, however soon after the last walk.
  MakeFile("t1/late.bin");
  EXPECT_FALSE(PassAfter(0));
  EXPECT_FALSE(PassAfter(kChangeQuietMs - 1));
  EXPECT_TRUE(PassAfter(1));
  RunScan();
  EXPECT_EQ(Difference(IndexedPaths(), DiskPaths()), "");
}

TEST_F(ChangeWalkTest, APostponedWalkWaitsAndThenTakesTheQueue) {
  MakeFile("t0/held.bin");
  EXPECT_FALSE(PassAfter(0));
  WithScanner([](TFileScanner& scanner) { scanner.GetState().SetNotBefore(ScanNow() + 1.0 / 1440); });
  ASSERT_TRUE(PassAfter(kChangeQuietMs));
  OnScanner([] {
    for (int i = 0; i < 20; ++i) {
      bool idle = true;
      TScannerManager::Instance()->Step(idle);
    }
  });
  WithScanner([](TFileScanner& scanner) {
    EXPECT_EQ(scanner.GetState().GetState(), kScanScanning);
    EXPECT_FALSE(scanner.ChangeQueue().Empty()) << "a postponed walk takes nothing";
  });
  clock.Advance(61000);
  RunScan();
  EXPECT_EQ(Difference(IndexedPaths(), DiskPaths()), "");
}

}  // namespace
}  // namespace ondo
