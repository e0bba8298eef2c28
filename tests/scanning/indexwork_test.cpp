// The index's own work as the scanners run it: build and merge slices inside
// a scanner's step, the database flush between scans, and the checks after a
// commit.
#include "scanning/scanner.h"
#include "scanning/scannermanager.h"
#include "store/lists/bufferedfile.h"
#include "tests/scanning/scripteddatabase.h"

namespace ondo::test {
namespace {

class IndexWorkTest : public ScriptedScannerTest {
 protected:
  bool Step(RecordingScanner& s) {
    bool idle = true;
    OnScanner([&] { s.Step(scripted.get(), idle); });
    return idle;
  }
  bool Pass() {
    bool idle = true;
    OnScanner([&] { TScannerManager::Instance()->Step(idle); });
    return idle;
  }
  bool AfterCommit() {
    bool idle = true;
    OnScanner([&] { AfterCommitCheck(idle); });
    return idle;
  }
};

TEST_F(IndexWorkTest, ARequestedBuildRunsInSlicesThenTheMergeThenTheScan) {
  RecordingScanner& files = Make(11);
  RecordingScanner& mail = Make(1, "Outlook");
  library->build.starts = true;
  library->build.slicesLeft = 2;
  library->merge.starts = true;
  library->merge.slicesLeft = 2;
  library->mergeTotal = 40;
  library->mergePosition = 10;
  OnScanner([&] {
    files.StartScan();
    files.SetBuildRequested(1);
    files.SetMergeRequested(1);
  });
  // The build starts and its first slice runs in the same step, for the whole database.
  EXPECT_FALSE(Step(files));
  EXPECT_EQ(library->build.slicesRun, 1);
  EXPECT_TRUE(files.IsBuilding());
  EXPECT_TRUE(mail.IsBuilding());
  EXPECT_TRUE(mail.GetProgress().IsBuilding());
  EXPECT_FALSE(files.GetBuildRequested());
  EXPECT_EQ(library->merge.startsAsked, 0);  // the merge request waits for the build
  // The build's end starts the merge.
  EXPECT_FALSE(Step(files));
  EXPECT_FALSE(files.IsBuilding());
  EXPECT_TRUE(files.IsMerging());
  EXPECT_TRUE(mail.IsMerging());
  EXPECT_EQ(library->merge.startsAsked, 1);
  // A merge slice that did not finish hands the library's progress to every scanner.
  EXPECT_FALSE(Step(files));
  EXPECT_EQ(library->merge.slicesRun, 1);
  for (RecordingScanner* s : {&files, &mail}) {
    EXPECT_EQ(s->GetProgress().BuildTotal(), 40u);
    EXPECT_EQ(s->GetProgress().BuildPosition(), 10u);
  }
  OnScanner([&] { EXPECT_EQ(files.GetStatusText(), "Files: Optimizing index: %p complete"); });
  EXPECT_FALSE(Step(files));
  EXPECT_FALSE(files.IsMerging());
  EXPECT_FALSE(mail.IsMerging());
  EXPECT_EQ(files.Count("idle"), 0);
  // Only now does the scanner get its own step; the merge was not asked for again.
  Step(files);
  EXPECT_EQ(files.Count("idle"), 1);
  EXPECT_EQ(library->build.slicesRun, 2);
  EXPECT_EQ(library->merge.slicesRun, 2);
  EXPECT_EQ(library->merge.startsAsked, 1);
}

TEST_F(IndexWorkTest, RequestsAreAppliedOnceAtTheFirstStepAndAgainAfterAReload) {
  struct Case {
    const char* name;
    bool buildRequest, mergeRequest, buildStarts, mergeStarts;
    bool building, merging, buildLeft, mergeLeft;
  };
  const Case cases[] = {
      {"build refused", true, false, false, false, false, false, false, false},
      {"merge refused", false, true, false, false, false, false, false, false},
      {"merge started", false, true, false, true, false, true, false, false},
      {"build refused, merge waits", true, true, false, true, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    library->build = {};
    library->merge = {};
    library->build.starts = c.buildStarts;
    library->merge.starts = c.mergeStarts;
    library->merge.slicesLeft = 5;
    RecordingScanner& s = Make(11);
    OnScanner([&] {
      s.StartScan();
      s.SetBuildRequested(c.buildRequest);
      s.SetMergeRequested(c.mergeRequest);
    });
    Step(s);
    EXPECT_EQ(s.IsBuilding(), c.building);
    EXPECT_EQ(s.IsMerging(), c.merging);
    EXPECT_EQ(s.GetBuildRequested(), c.buildLeft);
    EXPECT_EQ(s.GetMergeRequested(), c.mergeLeft);
    // Without a new scan or a reload the waiting request stays where it is.
    Step(s);
    EXPECT_EQ(s.GetMergeRequested(), c.mergeLeft);
    if (c.mergeLeft) {
      OnScanner([&] { s.NotifyDatabaseReloaded(); });
      Step(s);
      EXPECT_FALSE(s.GetMergeRequested());
      EXPECT_TRUE(s.IsMerging());
    }
    OnScanner([&] { scanners.clear(); });
  }
}

TEST_F(IndexWorkTest, AStepWithoutAUsableIndexRunsNoScanWork) {
  RecordingScanner& s = Make(11);
  OnScanner([&] { s.StartScan(); });
  // Not ready: nothing at all, and the pass waits like an idle one.
  library->ready = false;
  library->build.needed = true;
  EXPECT_TRUE(Step(s));
  EXPECT_FALSE(s.IsBuilding());
  EXPECT_EQ(s.Count("idle"), 0);
  // Ready, but no writer: the database's build need is taken up instead.
  library->ready = true;
  library->refuseWriter = true;
  EXPECT_FALSE(Step(s));
  EXPECT_TRUE(s.IsBuilding());
  EXPECT_EQ(library->build.slicesRun, 0);
  EXPECT_EQ(s.Count("idle"), 0);
  Step(s);
  EXPECT_EQ(library->build.slicesRun, 1);
  EXPECT_FALSE(s.IsBuilding());
  // No writer and nothing to build: nothing can be done, so the pass waits.
  library->build.needed = false;
  EXPECT_TRUE(Step(s));
  EXPECT_EQ(s.Count("idle"), 0);
}

TEST_F(IndexWorkTest, TheFlushWaitsForTheScanAndThenTakesOneSlicePerPass) {
  RecordingScanner& mail = Make(1, "Outlook");
  RecordingScanner& files = Make(11);
  library->flush.needed = true;
  library->flush.slicesLeft = 3;
  OnScanner([&] {
    mail.PauseScan();
    files.StartScan();
  });
  // Files is scanning: the paused scanner in front does not start the flush.
  for (int i = 0; i < 2; ++i) Pass();
  EXPECT_EQ(files.Count("idle"), 2);
  EXPECT_FALSE(files.IsFlushing());
  // With no scanner scanning the flush starts; that pass runs no slice.
  OnScanner([&] { files.PauseScan(); });
  EXPECT_FALSE(Pass());
  EXPECT_TRUE(mail.IsFlushing());
  EXPECT_TRUE(files.IsFlushing());
  EXPECT_EQ(library->flush.slicesRun, 0);
  OnScanner([&] { EXPECT_EQ(mail.GetStatusText(), "Outlook: Backing up index..."); });
  // Once running, it keeps the passes, even from a scanner that starts again.
  OnScanner([&] { files.StartScan(); });
  EXPECT_FALSE(Pass());
  EXPECT_FALSE(Pass());
  EXPECT_EQ(library->flush.slicesRun, 2);
  EXPECT_EQ(files.Count("idle"), 2);
  EXPECT_TRUE(Pass());  // the last slice: the flush is done
  EXPECT_FALSE(files.IsFlushing());
  EXPECT_FALSE(mail.IsFlushing());
  Pass();
  EXPECT_EQ(files.Count("idle"), 3);
  EXPECT_EQ(library->flush.slicesRun, 3);
}

TEST_F(IndexWorkTest, APostponedScannerDoesNotHoldOffTheFlush) {
  RecordingScanner& files = Make(11);
  library->flush.needed = true;
  OnScanner([&] {
    files.StartScan();
    files.FinishScan();
    files.StartScan();
  });
  Pass();
  EXPECT_FALSE(files.IsFlushing());
  EXPECT_EQ(files.Count("idle"), 1);
  OnScanner([&] { TScannerManager::Instance()->PostponeAll(); });
  EXPECT_FALSE(Pass());
  EXPECT_TRUE(files.IsFlushing());
  EXPECT_EQ(files.Count("idle"), 1);
}

TEST_F(IndexWorkTest, TwoPostponedScannersOfOneDatabaseLetItsFlushStart) {
  RecordingScanner& files = Make(11);
  RecordingScanner& mail = Make(1, "Outlook");
  library->flush.needed = true;
  OnScanner([&] {
    for (RecordingScanner* s : {&files, &mail}) {
      s->StartScan();
      s->FinishScan();
      s->StartScan();
    }
  });
  Pass();
  EXPECT_FALSE(files.IsFlushing() || mail.IsFlushing());
  OnScanner([&] { TScannerManager::Instance()->PostponeAll(); });
  EXPECT_FALSE(Pass());
  EXPECT_TRUE(files.IsFlushing() || mail.IsFlushing());
}

TEST_F(IndexWorkTest, EachPassAfterACommitHandlesTheFirstReportedConditionAndClearsIt) {
  RecordingScanner& files = Make(11);
  RecordingScanner& mail = Make(1, "Outlook");
  OnScanner([&] {
    files.StartScan();
    files.FinishScan();
    mail.StartScan();
  });
  for (ScriptedCondition* c :
       {&library->loadFailed, &library->commitFailed, &library->tooLarge, &library->errorAfterCommit}) {
    c->raised = true;
  }
  using Events = std::vector<std::pair<int, platform::LPARAM>>;
  EXPECT_TRUE(AfterCommit());
  EXPECT_EQ(TakeEvents(), (Events{{kEventIndexLoadError, 0}}));
  EXPECT_EQ(library->loadFailed.clears, 1);
  EXPECT_EQ(library->commitFailed.clears, 0);
  EXPECT_TRUE(scripted->erasedWith.empty());

  AfterCommit();
  EXPECT_EQ(scripted->erasedWith, std::vector<std::string>{"CommitError"});
  EXPECT_EQ(TakeEvents(), (Events{{kEventCommitError, 0}}));

  AfterCommit();
  EXPECT_EQ(TakeEvents(), (Events{{kEventDataFilesLarge, 100}}));

  AfterCommit();
  EXPECT_TRUE(TakeEvents().empty());
  EXPECT_EQ(mail.GetState().GetState(), kScanPaused);
  EXPECT_EQ(Published(mail).StatusText, "Outlook: Error after index commit");
  EXPECT_EQ(files.GetState().GetState(), kScanComplete);
  EXPECT_EQ(files.GetState().GetExplanation(), "");

  // Every condition was cleared once; nothing is left to tell.
  AfterCommit();
  EXPECT_TRUE(TakeEvents().empty());
  for (ScriptedCondition* c :
       {&library->loadFailed, &library->commitFailed, &library->tooLarge, &library->errorAfterCommit}) {
    EXPECT_EQ(c->clears, 1);
  }
  EXPECT_EQ(scripted->erasedWith.size(), 1u);
}

// Writes lost while a scan runs (a commit or a step that failed on a full
// disk): the pass does not count as done, and the scan started again after
// it begins anew rather than resuming the pass that lost them.
TEST_F(IndexWorkTest, APassThatLostWritesIsPausedAndStartsAgainFromItsBeginning) {
  struct Case {
    const char* name;
    std::function<void(RecordingScanner&)> loseWrites;
    std::function<void(RecordingScanner&)> tryAgain;
  };
  const Case cases[] = {
      {"the last commit of the pass fails",
       [&](RecordingScanner& files) {
         library->errorAfterCommit.raised = true;
         OnScanner([&] { files.FinishScan(); });
       },
       [&](RecordingScanner& files) { OnScanner([&] { files.StartScan(); }); }},
      {"a step fails on a full disk, and the scan is tried again by itself",
       [&](RecordingScanner& files) {
         files.onIdle = [](bool&) { throw EWriteError("index", 112); };
         Pass();
         files.onIdle = nullptr;
       },
       [&](RecordingScanner&) {
         clock.Advance(TScannerManager::kResourceRetryMs);
         Pass();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingScanner& files = Make(11);
    OnScanner([&] {
      files.GetState().SetFullScanComplete(false);
      files.StartScan();
    });
    c.loseWrites(files);
    OnScanner([&] {
      EXPECT_EQ(files.GetState().GetState(), kScanPaused);
      EXPECT_FALSE(files.GetState().IsFullScanComplete()) << "no marker from a pass that lost writes";
    });
    files.calls.clear();
    c.tryAgain(files);
    EXPECT_EQ(files.Count("resume"), 0);
    EXPECT_EQ(files.Count("stop"), 1);
    EXPECT_EQ(files.Count("start"), 1);
    OnScanner([&] {
      EXPECT_EQ(files.GetState().GetState(), kScanScanning);
      files.FinishScan();
      EXPECT_EQ(files.GetState().GetState(), kScanComplete);
      EXPECT_TRUE(files.GetState().IsFullScanComplete());
      scanners.clear();
    });
  }
}

// While passes do work the index commits once a second; an idle pass, a
// pause or the end of a scan commits at once.
TEST_F(IndexWorkTest, CommitsComeOnceASecondWhileWorkFlowsAndAtOnceWhenAsked) {
  RecordingScanner& files = Make(11);
  platform::ComPtr<IOndo> real = ReplaceIndexCore(platform::ComPtr<IOndo>(core.Get()));
  const auto busyPass = [&] {
    bool idle = false;
    OnScanner([&] { AfterCommitCheck(idle); });
  };
  AfterCommit();
  int commits = core->commits;
  busyPass();
  busyPass();
  EXPECT_EQ(core->commits, commits) << "no commit within the second";
  clock.Advance(999);
  busyPass();
  EXPECT_EQ(core->commits, commits);
  clock.Advance(1);
  busyPass();
  EXPECT_EQ(core->commits, ++commits) << "a second after the last";
  busyPass();
  EXPECT_EQ(core->commits, commits);
  AfterCommit();
  EXPECT_EQ(core->commits, ++commits) << "an idle pass";
  OnScanner([&] {
    files.StartScan();
    files.PauseScan();
  });
  busyPass();
  EXPECT_EQ(core->commits, ++commits) << "a pause";
  ReplaceIndexCore(real);
}

TEST_F(IndexWorkTest, ACommitStillUnderWayKeepsThePassBusy) {
  Make(11);
  platform::ComPtr<IOndo> real = ReplaceIndexCore(platform::ComPtr<IOndo>(core.Get()));
  for (bool pending : {false, true}) {
    core->commitPending = pending;
    EXPECT_EQ(AfterCommit(), !pending) << pending;
  }
  ReplaceIndexCore(real);
}

TEST_F(IndexWorkTest, EachPassAfterACommitRunsOnePendingDeletion) {
  const int32_t first = AddItem({{0, "Files"}});
  const int32_t second = AddItem({{0, "Files"}});
  scripted->QueueDeletion(first);
  scripted->QueueDeletion(second);
  // Without a writer nothing can go.
  library->refuseWriter = true;
  EXPECT_TRUE(AfterCommit());
  EXPECT_EQ(scripted->PendingCount(), 2);
  library->refuseWriter = false;
  EXPECT_FALSE(AfterCommit());  // one left
  EXPECT_EQ(scripted->PendingCount(), 1);
  EXPECT_EQ(scripted->IsItemDeleted(first) + scripted->IsItemDeleted(second), 1);
  EXPECT_TRUE(AfterCommit());
  EXPECT_EQ(scripted->PendingCount(), 0);
  EXPECT_TRUE(scripted->IsItemDeleted(first));
  EXPECT_TRUE(scripted->IsItemDeleted(second));
}

}  // namespace
}  // namespace ondo::test
