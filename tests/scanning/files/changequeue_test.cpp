/*
 * Changes reported for watched folders are gathered in a sorted queue that holds one entry per
 * path, and a scan later takes them out as the roots it has to walk. QueueDirectoryChange asks the
 * hooks whether a change counts and drops repeats within one window; TakeChangedRoots then removes
 * what a folder's walk covers. The tests drive both ends through hooks backed by plain members, so
 * gathering, the window and the log can be set or read directly.
 */
#include "scanning/files/changequeue.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace ondo {
namespace {

using Entries = std::vector<std::pair<std::string, int>>;

// Turns the entries into plain pairs, which can be compared as a whole list, order included.
Entries Flatten(const std::vector<TChangeEntry>& entries) {
  Entries out;
  for (const TChangeEntry& e : entries) out.emplace_back(e.path, e.action);
  return out;
}

class ChangeQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TChangeQueueHooks hooks;
    hooks.gathering = [this] { return gathering_; };
    hooks.mainWindowExists = [this] { return windowExists_; };
    hooks.isPrivatePath = [](const std::string& p) { return p.rfind("/data/", 0) == 0; };
    hooks.isScanned = [](const std::string& p) { return p.rfind("/skip/", 0) != 0; };
    hooks.stopMonitoring = [this] {
      ++stops_;
      // Overflow has to end gathering for real: the queue asks the `gathering` hook again at the
      // next change.
      gathering_ = false;
    };
    hooks.logUsage = [this](const std::string& text) { log_.push_back(text); };
    queue_.SetHooks(std::move(hooks));
  }

  TChangeQueue queue_;
  bool gathering_ = true;
  bool windowExists_ = true;
  int stops_ = 0;
  std::vector<std::string> log_;
};

TEST_F(ChangeQueueTest, SortedByteForByteKeepingCase) {
  // Byte order puts "B" before every small letter and "-" (0x2D) before "/" (0x2F) before "0"
  // (0x30). "/h/a-b" and "/h/a0" therefore fall on either side of the folder "/h/a/", and all that
  // lies in the folder follows it without a gap.
  for (const char* path : {"/h/a0", "/h/a/x", "/h/B", "/h/a/", "/h/a-b", "/h/b"}) queue_.AddChangeEntry(path, kChangeAdd);
  EXPECT_EQ(Flatten(queue_.Entries()), (Entries{{"/h/B", 1}, {"/h/a-b", 1}, {"/h/a/", 1}, {"/h/a/x", 1},
                                                 {"/h/a0", 1}, {"/h/b", 1}}));
  EXPECT_TRUE(TChangeQueue::LiesBelow("/h/a/x", "/h/a/"));
  EXPECT_FALSE(TChangeQueue::LiesBelow("/h/a-b", "/h/a/"));
  // A folder does not lie below itself.
  EXPECT_FALSE(TChangeQueue::LiesBelow("/h/a/", "/h/a/"));
  EXPECT_FALSE(TChangeQueue::LiesBelow("/h/A/x", "/h/a/"));
}

TEST_F(ChangeQueueTest, CombinationOfActionsOnOnePath) {
  struct Case {
    std::vector<int> actions;
    int expected;
  } cases[] = {
      {{kChangeAdd, kChangeDelete}, kChangeAdd},        // walked, found gone, item deleted
      {{kChangeModify, kChangeDelete}, kChangeModify},  // likewise
      {{kChangeDelete, kChangeAdd}, kChangeAdd},        // re-created: must stay indexed
      {{kChangeDelete, kChangeModify}, kChangeModify},
      {{kChangeModify, kChangeAdd}, kChangeAdd},
      {{kChangeAdd, kChangeModify}, kChangeAdd},
      {{kChangeDelete, kChangeDelete}, kChangeDelete},
  };
  // The outcome does not depend on the order: add wins over modify, and delete loses to both. The
  // scan that walks the path finds out for itself whether the file is still there.
  for (const Case& c : cases) {
    queue_.Clear();
    for (int action : c.actions) {
      queue_.ClearRecentChanges();  // each change in its own five-second window
      queue_.QueueDirectoryChange("/h/f", action);
    }
    EXPECT_EQ(queue_.ActionOf("/h/f"), c.expected) << c.actions.front() << "," << c.actions.back();
    EXPECT_EQ(queue_.Size(), 1u);
  }
}

TEST_F(ChangeQueueTest, RepeatedChangesInOneWindowQueuedOnce) {
  EXPECT_TRUE(queue_.QueueDirectoryChange("/h/f", kChangeModify));
  EXPECT_FALSE(queue_.QueueDirectoryChange("/h/f", kChangeAdd));  // dropped: seen in this window
  EXPECT_EQ(queue_.ActionOf("/h/f"), kChangeModify);
  queue_.ClearRecentChanges();
  EXPECT_TRUE(queue_.QueueDirectoryChange("/h/f", kChangeAdd));
  EXPECT_EQ(queue_.ActionOf("/h/f"), kChangeAdd);
}

TEST_F(ChangeQueueTest, NothingQueuedWhenNotGatheringOrIgnored) {
  // What is dropped says so: it does not count as a change of the queue.
  windowExists_ = false;
  EXPECT_FALSE(queue_.QueueDirectoryChange("/h/a", kChangeAdd));
  windowExists_ = true;
  gathering_ = false;
  EXPECT_FALSE(queue_.QueueDirectoryChange("/h/b", kChangeAdd));
  gathering_ = true;
  EXPECT_FALSE(queue_.QueueDirectoryChange("/data/x", kChangeAdd));
  EXPECT_FALSE(queue_.QueueDirectoryChange("/skip/y", kChangeModify));
  // The name gets no special treatment; only the hooks decide what is ignored.
  EXPECT_TRUE(queue_.QueueDirectoryChange("/h/ntuser.dat", kChangeModify));
  EXPECT_EQ(Flatten(queue_.Entries()), (Entries{{"/h/ntuser.dat", kChangeModify}}));
  // A dropped change leaves no mark in the window, so the same path is accepted once gathering is
  // possible again.
  EXPECT_FALSE(queue_.InRecentChanges("/h/a"));
}

TEST_F(ChangeQueueTest, EmptyingTheQueueClearsRecentChanges) {
  queue_.QueueDirectoryChange("/h/f", kChangeModify);
  // True is the counting pass and false the real one.
  queue_.TakeChangedRoots(true);
  EXPECT_TRUE(queue_.InRecentChanges("/h/f"));  // the counting pass leaves the queue for the real pass
  queue_.TakeChangedRoots(false);
  EXPECT_TRUE(queue_.Empty());
  queue_.QueueDirectoryChange("/h/f", kChangeModify);  // a change right after the walk is not lost
  EXPECT_EQ(queue_.ActionOf("/h/f"), kChangeModify);
}

TEST_F(ChangeQueueTest, LimitStopsGatheringAfterTheQueueIsFull) {
  for (std::size_t i = 0; i < kChangeQueueLimit; ++i) queue_.QueueDirectoryChange("/h/f" + std::to_string(i), kChangeAdd);
  EXPECT_EQ(queue_.Size(), kChangeQueueLimit);
  // Otherwise the repeat would be dropped as recent and never reach the check of the limit.
  queue_.ClearRecentChanges();
  queue_.QueueDirectoryChange("/h/f7", kChangeModify);  // already queued: no new entry
  EXPECT_EQ(stops_, 0);
  // A new path beyond the limit discards the whole queue and the recent changes, stops gathering
  // once and logs the reason.
  queue_.QueueDirectoryChange("/h/one-more", kChangeDelete);
  EXPECT_EQ(stops_, 1);
  EXPECT_TRUE(queue_.Empty());
  EXPECT_FALSE(queue_.InRecentChanges("/h/f1"));
  EXPECT_EQ(log_, std::vector<std::string>{kStoppedGatheringText});
  queue_.QueueDirectoryChange("/h/later", kChangeAdd);  // gathering is off until the next full scan
  EXPECT_TRUE(queue_.Empty());
}

TEST_F(ChangeQueueTest, ChangedRootsSkipWhatAFolderWalkCovers) {
  // An added folder is walked in full, so "/h/a/" covers its three entries whatever their actions.
  // A modified folder is not, so "/h/m/f" stays beside "/h/m/".
  const Entries queued = {{"/h/a-b", kChangeAdd},    {"/h/a/", kChangeAdd},      {"/h/a/b/", kChangeAdd},
                          {"/h/a/b/c", kChangeModify}, {"/h/a/x", kChangeDelete},  {"/h/a0", kChangeModify},
                          {"/h/m/", kChangeModify},  {"/h/m/f", kChangeAdd},     {"/h/z/", kChangeDelete},
                          {"/h/z/f", kChangeDelete}};
  for (const auto& [path, action] : queued) queue_.AddChangeEntry(path, action);
  // A counting pass keeps deletes; a deleted folder covers what lay in it.
  const Entries counted = {{"/h/a-b", kChangeAdd}, {"/h/a/", kChangeAdd},   {"/h/a0", kChangeModify},
                           {"/h/m/", kChangeModify}, {"/h/m/f", kChangeAdd}, {"/h/z/", kChangeDelete}};
  EXPECT_EQ(Flatten(queue_.TakeChangedRoots(true)), counted);
  // The counting pass also trims the queue itself, so the real pass starts from the shorter list.
  EXPECT_EQ(Flatten(queue_.Entries()), counted);
  // The real pass drops deletes (their items were marked unseen) and empties the queue.
  EXPECT_EQ(Flatten(queue_.TakeChangedRoots(false)),
            (Entries{{"/h/a-b", kChangeAdd}, {"/h/a/", kChangeAdd}, {"/h/a0", kChangeModify}, {"/h/m/", kChangeModify},
                     {"/h/m/f", kChangeAdd}}));
  EXPECT_TRUE(queue_.Empty());
}

}  // namespace
}  // namespace ondo
