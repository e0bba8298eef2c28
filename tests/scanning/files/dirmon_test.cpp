/*
 * Checks folder watching from the bottom up: the list that folds repeated actions on one name, the
 * tree that turns inotify events into actions, the budget that limits watches, and then a whole
 * monitor on a real folder tree. The monitor tests share a fixture that builds the tree, starts
 * the monitor and waits until it is ready before files are touched. Changes arrive from the
 * monitor's own thread, so the tests poll through DrainUntil or wait in Sync before they judge the
 * result. Reports of loss are gathered during the same draining and checked apart from the
 * changes.
 */
#include "scanning/files/dirmon.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <thread>

#include "platform/folders.h"
#include "scanning/files/changequeue.h"
#include "scanning/files/contentdecisions.h"
#include "scanning/files/watchbudget.h"
#include "tests/support/ordinary_user.h"
#include "tests/support/test_env.h"

namespace ondo {
namespace {

namespace fs = std::filesystem;
using Changes = std::map<std::string, int>;

// The list keeps one entry for a name, in the order in which names were first entered. A later
// action replaces the earlier one, so "b" modified and then removed ends as removed; but "a" added
// and then modified stays added, since a reader that has not yet heard of the file must still
// learn that it is new. A rename's new name is kept in the same way.
TEST(DirChangeListTest, LastActionWinsButAModifyKeepsAnAddition) {
  TDirChangeList list;
  list.Enter("a", kDirActionAdded);
  list.Enter("a", kDirActionModified);
  list.Enter("b", kDirActionModified);
  list.Enter("b", kDirActionRemoved);
  list.Enter("c", kDirActionRemoved);
  list.Enter("c", kDirActionAdded);
  list.Enter("d", kDirActionRenamedNew);
  list.Enter("d", kDirActionModified);
  const std::vector<std::pair<std::string, int>> expected = {
      {"a", kDirActionAdded}, {"b", kDirActionRemoved}, {"c", kDirActionAdded}, {"d", kDirActionRenamedNew}};
  EXPECT_EQ(list.Items(), expected);
  list.Clear();
  EXPECT_TRUE(list.Empty());
}

// Events are fed to HandleEvent by hand, so their order and cookies are exact. The descriptor is
// still a real one, because WatchRoot has to place a watch for the events to refer to.
TEST(WatchTreeTest, EventsBecomeActionsWithMovesPairedByCookie) {
  const int fd = inotify_init1(IN_CLOEXEC);
  ASSERT_GE(fd, 0);
  const std::string root = test::TestRoot() + "/";
  TWatchTree tree(fd, root, 211, true);
  ASSERT_TRUE(tree.WatchRoot());
  const int wd = 1;  // the first watch of a fresh descriptor
  TDirChanges out;
  tree.HandleEvent(wd, IN_CREATE, 0, "new.txt", out);
  tree.HandleEvent(wd, IN_CLOSE_WRITE, 0, "new.txt", out);
  tree.HandleEvent(wd, IN_DELETE, 0, "gone.txt", out);
  tree.HandleEvent(wd, IN_MOVED_FROM, 7, "old", out);
  // Cookie 8 gets no second half. The tree has to hold "away" back, as its partner could still
  // follow in the same batch.
  tree.HandleEvent(wd, IN_MOVED_FROM, 8, "away", out);
  tree.HandleEvent(wd, IN_MOVED_TO, 7, "renamed", out);
  // No earlier event carried cookie 9, so this came from outside the tree. It still counts as a
  // renamed new name and not as an addition.
  tree.HandleEvent(wd, IN_MOVED_TO, 9, "moved-in", out);
  tree.HandleEvent(wd, IN_ACCESS, 0, "read.txt", out);  // not asked for
  // The end of the batch settles the moves still waiting for a partner. That is why "away" comes
  // last in the expected list, although its event came before those of "renamed" and "moved-in".
  tree.EndOfBatch(out);
  const TDirChanges expected = {{"new.txt", kDirActionAdded},     {"new.txt", kDirActionModified},
                                {"gone.txt", kDirActionRemoved},  {"old", kDirActionRenamedOld},
                                {"renamed", kDirActionRenamedNew}, {"moved-in", kDirActionRenamedNew},
                                {"away", kDirActionRenamedOld}};
  EXPECT_EQ(out, expected);
  // A move without its other half is an ordinary change and no loss.
  EXPECT_EQ(tree.TakeLoss(), "");
  // The kernel reports a full queue with watch number -1 and no name, so this event must be
  // handled without looking up a folder. TakeLoss hands the text over once and is empty on the
  // next call.
  tree.HandleEvent(-1, IN_Q_OVERFLOW, 0, "", out);
  EXPECT_NE(tree.TakeLoss(), "");
  EXPECT_EQ(tree.TakeLoss(), "");
  EXPECT_FALSE(tree.WatchesMissing());  // an overflow loses events, not watches
  close(fd);
}

// The reserve is the larger of a fixed floor and a tenth of the pool. Of 100000 watches 10000 stay
// free, giving 90000; of 1048576 the tenth is rounded down to 104857. For 8192 a tenth would be
// 819, so the floor applies, and a pool no larger than the floor leaves the monitors nothing. A
// pool of 0 means that the limit is not known and gives kNoWatchLimit.
TEST(WatchBudgetTest, TheMonitorsLeaveAReserveOfTheUsersWatches) {
  struct Case {
    std::size_t pool, allowance;
  } cases[] = {{0, kNoWatchLimit}, {500, 0}, {kWatchReserveFloor, 0}, {8192, 8192 - kWatchReserveFloor},
               {100000, 90000}, {1048576, 1048576 - 104857}};
  for (const Case& c : cases) EXPECT_EQ(MonitorWatchAllowance(c.pool), c.allowance) << c.pool;
  const std::string file = platform::JoinPath(test::TestRoot(), "max_user_watches");
  std::ofstream(file) << "8192\n";
  EXPECT_EQ(ReadUserWatchLimit(file), 8192u);
  // A file that cannot be read gives 0, which MonitorWatchAllowance takes as no limit, not as no
  // watches.
  EXPECT_EQ(ReadUserWatchLimit(file + ".missing"), 0u);
  TWatchBudget budget(2);
  EXPECT_TRUE(budget.Take());
  EXPECT_TRUE(budget.Take());
  EXPECT_FALSE(budget.Take());
  // Giving back more than was taken stops at zero: 2 were in use and 5 are returned.
  budget.Give(5);
  EXPECT_EQ(budget.Used(), 0u);
}

// Builds the tree that the monitor tests watch: the root with A, A/Deep, A/Deep/er and b, five
// folders in all, plus one file and one link. Many of the expected watch counts start from these
// five, so a folder added here changes them.
class DirMonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = platform::JoinPath(test::TestRoot(), "watched");
    for (const char* folder : {"A/Deep/er", "b"}) fs::create_directories(platform::JoinPath(root_, folder));
    fs::create_directories(platform::JoinPath(test::TestRoot(), "outside/inner"));
    // The link leads to a folder with a subfolder. A walk that followed it would place two more
    // watches, 7 instead of 5.
    fs::create_directory_symlink(platform::JoinPath(test::TestRoot(), "outside"), platform::JoinPath(root_, "link"));
    // Present before the monitor starts, so that a later write to it is a modification and not an
    // addition.
    std::ofstream(Path("A/f.txt")) << "1";
  }

  std::string Path(const std::string& relative) const { return platform::JoinPath(root_, relative); }

  // The settings are made before the monitor is switched on. A budget set in budget_ beforehand
  // takes the place of maxWatches; the default of 0 sets no limit. Waiting until it is ready
  // matters, as a file changed before its folder is watched would raise no event.
  void StartMonitor(std::size_t maxWatches = 0) {
    monitor_.SetFolder(root_);
    monitor_.SetSubtree(true);
    monitor_.SetKinds(211);
    if (budget_) {
      monitor_.SetWatchBudget(budget_);
    } else {
      monitor_.SetMaxWatches(maxWatches);
    }
    monitor_.SetActive(true);
    ASSERT_TRUE(monitor_.WaitReady(10000));
  }

  // Drains until every expected path has its action (the events come from
  // the monitor's thread), then gives all that was drained.
  Changes DrainUntil(const Changes& expected) {
    // After ten seconds the loop gives up and returns what it has, so a missing change shows as a
    // failed comparison in the test and not as a hang.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
      // The last action for a path wins, and drained_ and loss_ keep their content from one call
      // to the next. A test that waits for the same path and action a second time must clear
      // drained_ first, or the old entry satisfies it at once.
      loss_ += DrainDirMonChanges(monitor_, [this](const std::string& p, int a) { drained_[p] = a; });
      // With nothing expected this stays true, so DrainUntil({}) drains exactly once and returns.
      // Paths that were not expected do not hold the loop up; they are found in the returned map.
      bool all = true;
      for (const auto& [path, action] : expected) {
        const auto it = drained_.find(path);
        all = all && it != drained_.end() && it->second == action;
      }
      if (all || std::chrono::steady_clock::now() > until) return drained_;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  std::string root_;
  // Null unless a test sets it before StartMonitor.
  std::shared_ptr<TWatchBudget> budget_;  // shared with other monitors
  TDSDirMon monitor_;
  Changes drained_;
  std::string loss_;
};

TEST_F(DirMonTest, FileChangesAnywhereInTheTree) {
  StartMonitor();
  EXPECT_EQ(monitor_.WatchCount(), 5u);  // watched, A, A/Deep, A/Deep/er, b: not through the link
  // Several events fall on one path here, and the last one counts: A/f.txt is written and then
  // renamed away, which gives a delete, and top.txt is created and then removed. The rename's new
  // name arrives as an addition in b.
  std::ofstream(Path("A/Deep/er/new.txt")) << "x";
  std::ofstream(Path("A/f.txt"), std::ios::app) << "2";
  fs::rename(Path("A/f.txt"), Path("b/g.txt"));
  std::ofstream(Path("top.txt")) << "t";
  fs::remove(Path("top.txt"));
  const Changes expected = {{root_ + "/A/Deep/er/new.txt", kChangeAdd},
                            {root_ + "/A/f.txt", kChangeDelete},
                            {root_ + "/b/g.txt", kChangeAdd},
                            {root_ + "/top.txt", kChangeDelete}};
  // Comparing the whole map also shows that no other path was reported.
  EXPECT_EQ(DrainUntil(expected), expected);
  EXPECT_EQ(loss_, "");
}

// The reader hears of changes that reach an empty list, once until it
// drains them: a burst wakes it once.
TEST_F(DirMonTest, ChangesReachingAnEmptyListWakeTheReaderOnce) {
  // Atomic, because the callback runs on the monitor's side while the test reads the count.
  std::atomic<int> wakes{0};
  monitor_.SetOnChange([&wakes] { ++wakes; });
  StartMonitor();
  for (int i = 0; i < 20; ++i) std::ofstream(Path("b/burst" + std::to_string(i))) << i;
  // Sync returns once the monitor has handled the burst, so the count is final when it is read.
  // Twenty files into an undrained list must give one call.
  ASSERT_TRUE(monitor_.Sync(10000));
  EXPECT_EQ(wakes.load(), 1);
  // Draining empties the list, and that is what arms the callback again: the next file brings the
  // count to 2.
  DrainUntil({{root_ + "/b/burst19", kChangeAdd}});
  std::ofstream(Path("A/after.txt")) << "a";
  ASSERT_TRUE(monitor_.Sync(10000));
  EXPECT_EQ(wakes.load(), 2);
  // The callback refers to the local counter, while the monitor belongs to the fixture and
  // outlives it. It has to stop before the counter goes out of scope.
  monitor_.SetActive(false);
}

TEST_F(DirMonTest, NewFoldersAreWatchedAndRemovedOnesDropped) {
  StartMonitor();
  // M can exist before N has its own watch, and then no event tells of it. The monitor must look
  // inside a new folder as well as watch it, or late.txt below would go unnoticed.
  fs::create_directories(Path("N/M"));
  DrainUntil({{root_ + "/N/", kChangeAdd}});
  // A tree moved in from outside is watched as a whole.
  fs::create_directories(platform::JoinPath(test::TestRoot(), "incoming/x/y"));
  // The move raises one event, for the top folder alone; x and x/y have to be found by walking it.
  fs::rename(platform::JoinPath(test::TestRoot(), "incoming"), Path("b/in"));
  DrainUntil({{root_ + "/b/in/", kChangeAdd}});
  std::ofstream(Path("N/M/late.txt")) << "1";
  std::ofstream(Path("b/in/x/y/deep.txt")) << "1";
  DrainUntil({{root_ + "/N/M/late.txt", kChangeAdd}, {root_ + "/b/in/x/y/deep.txt", kChangeAdd}});
  const std::size_t watched = monitor_.WatchCount();
  // The first five, then N and N/M, then b/in with x and x/y: 5 + 2 + 3 = 10.
  EXPECT_EQ(watched, 10u);
  fs::remove_all(Path("A"));
  // Nothing is deleted by this move. An inotify watch follows the folder to its new place, so the
  // monitor has to drop the three watches itself. With the three of A gone too, 10 - 6 = 4 remain.
  fs::rename(Path("b/in"), platform::JoinPath(test::TestRoot(), "out"));
  // Removed folders are reported without the closing slash that added ones carry.
  const Changes gone = {{root_ + "/A", kChangeDelete}, {root_ + "/b/in", kChangeDelete}};
  DrainUntil(gone);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The changes can be drained before the watches are dropped, so the count is polled up to a
  // deadline.
  while (monitor_.WatchCount() != 4u && std::chrono::steady_clock::now() < until) {
    std::ofstream(Path("tick")) << "1";  // events let the thread see the removals
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(monitor_.WatchCount(), 4u);  // watched, b, N, N/M
  EXPECT_EQ(loss_, "");
}

// A: excluded with a listed folder below it (A/Deep/er); b: excluded.
TEST_F(DirMonTest, OnlyFoldersTheWalkEntersAreWatched) {
  // A/Deep is not listed, but it lies on the way to A/Deep/er and so must be entered too. The bit
  // on A is what lets the walk go below a folder that is itself excluded.
  const std::vector<TIndexedFolderEntry> folders = {
      {root_ + "/A/", kFolderNothing | kFolderListedBelowBit},
      {root_ + "/A/Deep/er/", kFolderSelected | (1u << kFolderParentShift)},
      {root_ + "/b/", kFolderNothing}};
  TScopeFacts facts;
  facts.folders = &folders;
  auto scope = std::make_shared<const TScopeSnapshot>(facts);
  // The filter holds its own reference to the snapshot, which therefore lives as long as the
  // filter does.
  monitor_.SetFolderFilter([scope](const std::string& folder) { return scope->Descends(folder); });
  // Made before the start, so the first walk has to leave it out; b/new below tests the same rule
  // for a folder that appears later.
  fs::create_directories(Path("b/old"));
  StartMonitor();
  EXPECT_EQ(monitor_.WatchCount(), 4u);  // watched, A, A/Deep, A/Deep/er
  // New folders follow the same rule.
  for (const char* folder : {"b/new", "A/new", "A/Deep/er/new", "fresh"}) fs::create_directories(Path(folder));
  // These two must be watched before files go into them. The excluded folders cannot be waited
  // for, as they bring no such report.
  DrainUntil({{root_ + "/fresh/", kChangeAdd}, {root_ + "/A/Deep/er/new/", kChangeAdd}});
  for (const char* file : {"b/x.txt", "b/old/x.txt", "b/new/x.txt", "A/new/x.txt", "A/Deep/er/new/x.txt",
                           "fresh/x.txt", "A/x.txt"}) {
    std::ofstream(Path(file)) << "x";
  }
  // A/x.txt is reported although A is excluded: the filter decides which folders are watched, not
  // which files in a watched folder are told of.
  const Changes seen = DrainUntil({{root_ + "/A/Deep/er/new/x.txt", kChangeAdd},
                                   {root_ + "/fresh/x.txt", kChangeAdd},
                                   {root_ + "/A/x.txt", kChangeAdd}});
  // A/x.txt was written after these four, and inotify keeps events in order. Once it has been
  // drained, reports of the earlier files would have come as well.
  for (const char* file : {"b/x.txt", "b/old/x.txt", "b/new/x.txt", "A/new/x.txt"}) {
    EXPECT_EQ(seen.count(Path(file)), 0u) << file;
  }
  EXPECT_EQ(monitor_.WatchCount(), 6u);  // and A/Deep/er/new, fresh
  EXPECT_EQ(loss_, "");
}

TEST_F(DirMonTest, RunningOutOfWatchesIsReportedOnce) {
  // The tree needs five watches, so two folders go without.
  StartMonitor(3);
  EXPECT_TRUE(monitor_.WatchesMissing());
  DrainUntil({});
  EXPECT_NE(loss_, "");
  // The loss text is appended to on each drain, so it is cleared to show that the second drain
  // adds nothing.
  loss_.clear();
  DrainUntil({});
  EXPECT_EQ(loss_, "");
  // Starting again with room watches the whole tree.
  monitor_.SetActive(false);
  // Called without a number, which lifts the limit of 3.
  StartMonitor();
  EXPECT_FALSE(monitor_.WatchesMissing());
}

TEST_F(DirMonTest, MonitorsSharingABudgetStayWithinIt) {
  // Six watches for two monitors that would need five each. StartMonitor picks the budget up from
  // budget_, so it is set first.
  auto budget = budget_ = std::make_shared<TWatchBudget>(6);
  StartMonitor();
  TDSDirMon other;
  other.SetFolder(root_);
  other.SetSubtree(true);
  other.SetKinds(211);
  other.SetWatchBudget(budget);
  // Started after the first monitor is ready; otherwise the two would compete and the split of 5
  // and 1 would not be certain.
  other.SetActive(true);
  ASSERT_TRUE(other.WaitReady(10000));
  // The first took the tree's five folders, the second what is left.
  EXPECT_EQ(monitor_.WatchCount(), 5u);
  EXPECT_EQ(other.WatchCount(), 1u);
  EXPECT_FALSE(monitor_.WatchesMissing());
  // Missing watches are a matter of the single monitor, even where the budget is shared.
  EXPECT_TRUE(other.WatchesMissing());
  EXPECT_EQ(budget->Used(), 6u);
  other.SetActive(false);
  monitor_.SetActive(false);
  EXPECT_EQ(budget->Used(), 0u) << "a stopped monitor gives its watches back";
}

// A folder that may not be read: not watched, listed as denied, and
// reported as added once it can be read (and again when it no longer can).
// As root every folder can be read, so the test runs as user nobody then.
TEST_F(DirMonTest, AFolderThatCannotBeReadIsDeniedUntilItsAccessChanges) {
  const std::string locked = Path("locked");
  fs::create_directories(platform::JoinPath(locked, "sub"));
  auto body = [&] {
    // Done after "sub" was made, since nothing can be created in a folder without rights.
    fs::permissions(locked, fs::perms::none);
    StartMonitor();
    const std::vector<std::string> denied = {locked + "/"};
    EXPECT_EQ(monitor_.DeniedFolders(), denied);
    EXPECT_EQ(monitor_.WatchCount(), 5u);  // watched, A, A/Deep, A/Deep/er, b
    fs::permissions(locked, fs::perms::owner_all);
    EXPECT_EQ(DrainUntil({{locked + "/", kChangeAdd}})[locked + "/"], kChangeAdd);
    // Being written one level down, this file shows that the walk went on into "sub" once access
    // returned.
    std::ofstream(platform::JoinPath(locked, "sub/new.txt")) << "x";
    EXPECT_EQ(DrainUntil({{locked + "/sub/new.txt", kChangeAdd}}).count(locked + "/sub/new.txt"), 1u)
        << "watched with its subfolders now";
    EXPECT_TRUE(monitor_.DeniedFolders().empty());
    // The same path and action are expected again below. The old entry would end that wait before
    // the monitor had noticed the change.
    drained_.clear();
    fs::permissions(locked, fs::perms::none);
    EXPECT_EQ(DrainUntil({{locked + "/", kChangeAdd}}).count(locked + "/"), 1u);
    EXPECT_EQ(monitor_.DeniedFolders(), denied);
    // Without this the folder's content could not be removed by an ordinary user.
    fs::permissions(locked, fs::perms::owner_all);
    monitor_.SetActive(false);
    EXPECT_EQ(loss_, "");
  };
  test::RunAsOrdinaryUser(body);
}

// A readable folder whose mode or access list changes who may pass it is
// walked again (its files' access words depend on it); a change that passes
// the same words is not.
TEST_F(DirMonTest, AFolderWhoseSearchRightChangesIsWalkedAgain) {
  StartMonitor();
  const std::string folder = Path("A");
  // Leaves the owner alone with the search right, so the set of those who may pass the folder
  // shrinks.
  fs::permissions(folder, fs::perms::owner_all);
  EXPECT_EQ(DrainUntil({{folder + "/", kChangeAdd}})[folder + "/"], kChangeAdd) << "others lost search";
  drained_.clear();
  // From 0700 to 0744: group and others gain read but no search, so the owner is still the one who
  // may pass. For b, 0750 takes the search right from others, which does count.
  fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(Path("b"), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  std::ofstream(Path("A/f.txt"), std::ios::app) << "3";  // a later event to wait for
  // The write to A/f.txt follows the mode change on A, so a wrong report for A would have been
  // drained by the time it is seen.
  Changes drained = DrainUntil({{root_ + "/A/f.txt", kChangeModify}, {Path("b") + "/", kChangeAdd}});
  EXPECT_EQ(drained[Path("b") + "/"], kChangeAdd) << "others lost search";
  EXPECT_NE(drained[folder + "/"], kChangeAdd) << "read bits alone pass nobody";
}

TEST_F(DirMonTest, FolderStartAndStop) {
  TDSDirMon monitor;
  // Starting without a folder is an error, whereas starting without kinds, further down, quietly
  // leaves the monitor inactive.
  EXPECT_THROW(monitor.Start(), EDirMonError);
  // A folder that does not exist is not taken over; one that does is stored with a closing slash.
  monitor.SetFolder(Path("missing"));
  EXPECT_EQ(monitor.Folder(), "");
  monitor.SetFolder(root_);
  EXPECT_EQ(monitor.Folder(), root_ + "/");
  monitor.SetKinds(0);
  monitor.Start();
  EXPECT_FALSE(monitor.Active());
  monitor.SetKinds(kDefaultNotifyKinds);
  // Repeated, so that a stopped monitor is shown to start again.
  for (int i = 0; i < 3; ++i) {
    monitor.SetActive(true);
    EXPECT_TRUE(monitor.Active());
    monitor.SetActive(false);
    EXPECT_FALSE(monitor.Active());
  }
  monitor.SetActive(true);  // the destructor stops it
}

}  // namespace
}  // namespace ondo
