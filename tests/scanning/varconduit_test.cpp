/*
 * Checks the state shared by the main thread and the scanner thread, which each work on their own
 * copy through a view. A view taken with true holds the lock and may change things; one taken with
 * false only reads. A scan state is changed by getting a copy, setting its fields and writing it
 * back. Settings and requests reach the scanner at its next pass, where queued events run too, and
 * what the scanner publishes returns with the merge to the UI. Fake scanners record the calls that
 * a pass makes.
 */
#include "scanning/varconduit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/logs/assertion.h"
#include "core/logs/usagelog.h"
#include "platform/folders.h"
#include "tests/scanning/fakescanner.h"
#include "tests/scanning/scanning_fixture.h"
#include "tests/support/test_env.h"

namespace ondo {
namespace {

using test::FakeManager;
using test::FakeScanner;

constexpr std::int32_t kDb = 100;
constexpr std::int32_t kFiles = 11;

// The merge finds its scanners through the links set here, so a request for kDb and kFiles ends up
// as a call on the fake files scanner, where a test can read it.
class VarConduitTest : public test::ScanningTest {
 protected:
  void SetUp() override {
    ScanningTest::SetUp();
    manager.scanners[{kDb, kFiles}] = &files;
    TScanningLinks links;
    links.manager = &manager;
    links.fileScanner = &fileLink;
    SetScanningLinks(links);
  }
  // The scanner registers its state on its own thread, as the manager does.
  void RegisterOnScanner(std::int32_t db, std::int32_t client) {
    // The view lasts only for this statement, so the lock is released at once. The position -1
    // adds the state at the end of the scan order.
    OnScanner([&] { GetScannerVarConduit(true)->AddCurScanState(db, client, -1); });
  }
  // One scanner pass's merge, on the scanner thread.
  void ScannerPass() { OnScanner(SyncVarConduitToScanner); }

  struct FileLink : TFileScannerLink {
    void PollDirectoryMonitors() override {}
    void FinishPendingFileText() override {}
    // Counting the calls lets a test tell one invalidation from a repeated one.
    void InvalidateFolderScope() override { ++invalidated; }
    int invalidated = 0;
  } fileLink;
  FakeManager manager;
  FakeScanner files{kDb, kFiles};
};

TEST_F(VarConduitTest, SettingReachesScannerCopyOnlyAtItsNextPass) {
  GetScannerVarConduit(true)->SetIndexBattery(true);
  GetScannerVarConduit(true)->SetEudoraFolder("/mail/eudora");
  bool before = true;
  // The scanner reads its own copy, which no merge has reached yet, so it still sees the old
  // value.
  OnScanner([&] { before = GetScannerVarConduit(false)->GetIndexBattery(); });
  EXPECT_FALSE(before);
  ScannerPass();
  OnScanner([&] {
    auto view = GetScannerVarConduit(false);
    EXPECT_TRUE(view->GetIndexBattery());
    EXPECT_EQ(view->GetEudoraFolder(), "/mail/eudora");
  });
  EXPECT_TRUE(GetScannerVarConduit(false)->GetIndexBattery());  // the UI copy keeps its own
}

TEST_F(VarConduitTest, ChecksOfViewAndThread) {
  // A view without the lock refuses to write, and the next line shows that the value stayed as it
  // was.
  EXPECT_THROW(GetScannerVarConduit(false)->SetAutoScroll(false), AssertionFailure);  // no lock
  EXPECT_TRUE(GetScannerVarConduit(false)->GetAutoScroll());
  OnScanner([] {
    auto view = GetScannerVarConduit(true);
    EXPECT_THROW(view->SetAutoScroll(false), AssertionFailure);  // not the main thread
    // The list comes back with a line break after its last entry too, although none was given.
    view->SetLotusDatabases("names.nsf\nmail/me.nsf");          // the lock is enough here
    EXPECT_EQ(view->GetLotusDatabases(), "names.nsf\nmail/me.nsf\n");
  });
  std::string message;
  // This thread is neither the main nor the scanner thread, so it has no copy. The exception is
  // caught inside it because one that leaves a thread ends the program.
  std::thread other([&] {
    try {
      GetScannerVarConduit(false);
    } catch (const std::runtime_error& e) {
      message = e.what();
    }
  });
  other.join();
  EXPECT_EQ(message, "Cannot get var conduit from the current thread");
}

TEST_F(VarConduitTest, EventsRunOnScannerThreadInOrderAfterRequestsOutsideLocks) {
  // The state is made on the scanner's side and must be merged to the UI first; until then the
  // main thread has none to copy, and asking for it throws.
  RegisterOnScanner(kDb, kFiles);
  SyncVarConduitToUI();
  std::vector<std::string> journal;
  // The fake writes to the same journal as the events, so one list shows the order between
  // requests and events.
  files.log = &journal;
  std::intptr_t seen = 0;
  {
    // The block ends the view, and with it the main thread's lock, before the pass starts.
    auto view = GetScannerVarConduit(true);
    TCurScanState copy = view->GetCurScanState(kDb, kFiles);
    copy.SetScanState(kScanRequestRun);
    view->WriteCurScanState(copy);
    for (const char* name : {"A", "B", "C"}) {
      // The name is captured by value because the event runs long after the loop has moved on; the
      // journal outlives the pass, so a reference will do.
      view->QueueScannerThreadEvent(TScannerThreadEvent([&journal, name] {
        EXPECT_TRUE(OnScannerThread());
        EXPECT_FALSE(UIVarConduit().lock.HeldByCaller());
        EXPECT_FALSE(ScannerSideVarConduit().lock.HeldByCaller());
        journal.push_back(name);
      }));
    }
    // The other form of an event carries a number, which is handed to the function when it runs.
    view->QueueScannerThreadEvent(TScannerThreadEvent([&](std::intptr_t id) { seen = id; }, 5));
  }
  ScannerPass();
  EXPECT_EQ(seen, 5);
  EXPECT_EQ(journal, (std::vector<std::string>{"start", "A", "B", "C"}));
  journal.clear();
  ScannerPass();  // the queue is empty now; a request already applied stays applied
  EXPECT_TRUE(journal.empty());
}

TEST_F(VarConduitTest, RequestsByCounterInTheirOrder) {
  RegisterOnScanner(kDb, kFiles);
  SyncVarConduitToUI();
  {
    auto view = GetScannerVarConduit(true);
    TCurScanState copy = view->GetCurScanState(kDb, kFiles);
    // The merge compares counters and does not replay calls. Run followed by pause before one pass
    // therefore gives a single "pause".
    copy.SetScanState(kScanRequestRun);
    copy.SetScanState(kScanRequestPause);  // two calls before one merge: seen once, the last value
    copy.SetFullScanRequested(1);
    copy.SetBuildRequested(1);
    copy.SetInitiatedByUser(1);
    copy.SetPostponedSince(0);
    copy.SetLastFullTime(38000);
    copy.SetScanStateWhy("User cancelled authentication");
    copy.SetPostponeValue(30);  // not counted, still taken
    // The folders are given out of order and read back sorted below.
    copy.SetIncludeFolders("/home/b\n/home/a");
    view->WriteCurScanState(copy);
  }
  ScannerPass();
  // The order of the calls is the merge's own, not that of the setters: the scan state was set
  // first but is applied last, when the other values are already in place.
  EXPECT_EQ(files.calls, (std::vector<std::string>{"status:User cancelled authentication", "lastFull", "postponed",
                                                   "byUser", "build:1", "full:1", "pause"}));
  OnScanner([] {
    auto view = GetScannerVarConduit(false);
    const TCurScanState s = view->GetCurScanState(kDb, kFiles);
    EXPECT_EQ(s.PostponeValue, 30);
    EXPECT_EQ(view->GetFolderList(true, kDb, kFiles, false), (std::vector<std::string>{"/home/a", "/home/b"}));
  });
}

// Each thread owns some fields of a scan state: the scanner publishes its state and status text,
// the main thread sets requests. Writing a copy back must not let one side overwrite the other's
// fields.
TEST_F(VarConduitTest, WriteBackLandsOnlyTheCallersSide) {
  RegisterOnScanner(kDb, kFiles);
  OnScanner([] {
    auto view = GetScannerVarConduit(true);
    TCurScanState copy = view->GetCurScanState(kDb, kFiles);
    copy.PublishScannerState(1);
    copy.PublishStatusText("Indexing");
    // Requests belong to the main thread, so the scanner is refused even though it holds the lock.
    EXPECT_THROW(copy.SetScanState(kScanRequestRun), AssertionFailure);
    view->WriteCurScanState(copy);
  });
  SyncVarConduitToUI();
  auto view = GetScannerVarConduit(true);
  TCurScanState copy = view->GetCurScanState(kDb, kFiles);
  EXPECT_EQ(copy.ScannerState, 1);
  EXPECT_EQ(copy.StatusText, "Indexing");
  EXPECT_THROW(copy.PublishStatusText("mine"), AssertionFailure);
  // The fields are set directly because the publishing methods would throw on this thread. The
  // write-back has to ignore both and keep 1 and "Indexing".
  copy.ScannerState = 4;  // a stale scanner side in the UI's copy
  copy.StatusText = "stale";
  copy.SetScanState(kScanRequestStop);
  view->WriteCurScanState(copy);
  const TCurScanState after = view->GetCurScanState(kDb, kFiles);
  EXPECT_EQ(after.ScannerState, 1);
  EXPECT_EQ(after.StatusText, "Indexing");
  EXPECT_EQ(after.ScanState, kScanRequestStop);
}

TEST_F(VarConduitTest, NewStateReadsEmpty) {
  RegisterOnScanner(kDb, kFiles);
  SyncVarConduitToUI();
  const TCurScanState s = GetScannerVarConduit(false)->GetCurScanState(kDb, kFiles);
  EXPECT_EQ(s.ScanState, 0);
  EXPECT_EQ(s.StatusText, "");
  EXPECT_EQ(s.LastFullScanTime, 0);
}

TEST_F(VarConduitTest, UiCopyMirrorsScanOrder) {
  RegisterOnScanner(kDb, 1);
  RegisterOnScanner(kDb, 2);
  RegisterOnScanner(kDb, 3);
  SyncVarConduitToUI();
  // The order goes from 1, 2, 3 to 1, 3 by the removal, to 3, 1 by the move, and to 3, 7/1, 1 by
  // inserting at position 1.
  OnScanner([] {
    auto view = GetScannerVarConduit(true);
    view->RemoveCurScanState(kDb, 2);
    view->MoveCurScanState(1, 0);
    view->AddCurScanState(7, 1, 1);
  });
  SyncVarConduitToUI();
  auto view = GetScannerVarConduit(false);
  std::vector<std::int32_t> clients;
  for (int i = 0; i < view->ScanOrderCount(); ++i) {
    // Database and client are packed into one number to compare: 100 and 3 give 10003, 7 and 1
    // give 701.
    clients.push_back(UIVarConduit().scanStates[i]->DatabaseId * 100 + UIVarConduit().scanStates[i]->ClientId);
  }
  EXPECT_EQ(clients, (std::vector<std::int32_t>{10003, 701, 10001}));
  // The count serves as "none": asking for the scanner at that position gives null, and looking up
  // a state that was removed gives the count.
  EXPECT_EQ(view->ScanOrderScanner(view->ScanOrderCount()), nullptr);
  EXPECT_EQ(view->ScanOrderIndexOf(kDb, 2), view->ScanOrderCount());
}

TEST_F(VarConduitTest, MissingStateNamesItsKey) {
  auto view = GetScannerVarConduit(true);
  // The database id is printed as an unsigned number and the client as a signed one, so -2 becomes
  // 4294967294 while the client -1 stays -1.
  const std::vector<std::pair<std::function<void()>, std::string>> cases = {
      {[&] { view->GetCurScanState(5, -1); }, "Could not find cur scan state to copy: 5,-1"},
      {[&] { view->WriteCurScanState(TCurScanState(5, -1)); }, "Could not find cur scan state to write: 5,-1"},
      {[&] { view->GetFolderList(false, 5, -1, true); }, "Could not find cur scan state for folders list: 5,-1"},
      {[&] { view->GetCurScanState(-2, 3); }, "Could not find cur scan state to copy: 4294967294,3"},
  };
  for (const auto& [call, text] : cases) {
    try {
      call();
      // Reached only when the call did not throw, which would otherwise pass unnoticed.
      ADD_FAILURE() << text;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), text);
    }
  }
}

TEST_F(VarConduitTest, ContentExtensions) {
  auto view = GetScannerVarConduit(true);
  // Only ASCII letters are folded: "T" becomes "t", but the bytes C3 89 of the accented capital
  // stay as they are.
  const std::vector<std::string> mixed = {".PDF", ".doc", ".Tx\xC3\x89"};
  view->SetContentExtensions(&mixed);
  EXPECT_EQ(view->GetContentExtensions(), ".pdf|.doc|.tx\xC3\x89|");
  const std::int32_t counter = view->ContentExtensionCounter();
  // Null clears the list and still raises the counter, so a reader that compares counters notices
  // the change.
  view->SetContentExtensions(nullptr);
  EXPECT_EQ(view->GetContentExtensions(), "");
  EXPECT_EQ(view->ContentExtensionCounter(), counter + 1);
}

TEST_F(VarConduitTest, IndexedFoldersReachScannerAndStaleTheScope) {
  {
    auto view = GetScannerVarConduit(true);
    EXPECT_TRUE(view->IndexedFoldersMissing());
    view->CreateIndexedFolders();
    // After sorting, the order is B, a, b, and each state moves with its folder: "/home/u/b" ends
    // at position 2 with its state 1, as the scanner sees below.
    view->AddIndexedFolders({{"/home/u/b", 1}, {"/home/u/B", 2}, {"/home/u/a", 3}});
    view->SortIndexedFolders();
    EXPECT_EQ(view->GetIndexedFolder(0), "/home/u/B");  // byte order: paths are never folded
    EXPECT_EQ(view->FindIndexedFolder("/home/u/a"), std::make_pair(true, 1));
    // A folder that is not found gives the place where it would go: "aa" sorts after "a" at 1 and
    // before "b", so 2.
    EXPECT_EQ(view->FindIndexedFolder("/home/u/aa"), std::make_pair(false, 2));
  }
  // The second pass has nothing new to merge, so the scope is invalidated once and not at each
  // pass.
  ScannerPass();
  ScannerPass();
  EXPECT_EQ(fileLink.invalidated, 1);
  OnScanner([] {
    auto view = GetScannerVarConduit(false);
    ASSERT_EQ(view->IndexedFolderCount(), 3);
    EXPECT_EQ(view->GetIndexedFolderState(2), 1u);
  });
}

TEST_F(VarConduitTest, InitiallyIndexedCountIsWrittenByTheMergeOnTheMainThread) {
  const std::string iniPath = platform::JoinPath(test::TestRoot(), "state.ini");
  TAdminIni ini(iniPath);
  SetStateIni(&ini);
  RegisterOnScanner(kDb, kFiles);
  OnScanner([] {
    auto view = GetScannerVarConduit(true);
    TCurScanState copy = view->GetCurScanState(kDb, kFiles);
    // The scanner only publishes the key and the count; the file is written when the main thread
    // merges.
    copy.PublishInitiallyIndexedKey("InitiallyIndexedFiles");
    copy.PublishInitiallyIndexedCount(42);
    view->WriteCurScanState(copy);
  });
  SyncVarConduitToUI();
  // The pointer is taken back before the local ini goes out of scope. The ini still exists while
  // the file is read below, so the value must already be on disk.
  SetStateIni(nullptr);
  std::ifstream in(iniPath);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("InitiallyIndexedFiles=42"), std::string::npos) << text.str();
}

TEST_F(VarConduitTest, LongScannerHoldsAreLoggedAtMostAHundredTimes) {
  const std::string folder = UseDataFolder();
  // The test clock is moved forward inside the hold, so long holds cost no real time.
  auto hold = [this](std::uint32_t ms) {
    OnScanner([&] {
      auto view = GetScannerVarConduit(true);
      auto nested = GetScannerVarConduit(true);  // re-entrant; only the outer hold is timed
      clock.Advance(ms);
    });
  };
  // Exactly 400 ms is not yet too long. The first line in the log must be the one for 401.
  hold(400);
  {
    auto mainView = GetScannerVarConduit(true);  // the main thread is never timed
    clock.Advance(5000);
  }
  hold(401);
  // Together with the hold of 401 ms this makes 121 holds over the limit, of which 100 are logged.
  for (int i = 0; i < 120; ++i) hold(1000);
  std::ifstream in(platform::JoinPath(folder, "usage.log"));
  std::string line;
  std::vector<std::string> lines;
  while (std::getline(in, line)) {
    // The log can hold other lines as well, so only those with this message are counted.
    if (line.find("Var conduit locked too long!") != std::string::npos) lines.push_back(line);
  }
  ASSERT_EQ(lines.size(), 100u);
  EXPECT_EQ(lines[0].rfind("Var conduit locked too long! (401 mSec, Version: ", 0), 0u) << lines[0];
  EXPECT_EQ(ScannerSideVarConduit().lock.Reports(), 100);
}

}  // namespace
}  // namespace ondo
