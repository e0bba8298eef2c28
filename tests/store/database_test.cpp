#include "store/database.h"

#include <filesystem>

#include "core/text/sortorder.h"
#include "store/alldatabase.h"
#include "tests/store/index_test_util.h"

namespace ondo::test {
namespace {

class DatabaseTest : public IndexLibraryTest {
 protected:
  std::unique_ptr<TAllDatabase> Open() { return std::make_unique<TAllDatabase>(100, "All", "all", Folder()); }
  int32_t Add(TDatabase& db, const std::string& name) {
    TestItem item({{2, name}, {0, "Files"}});
    Writer writer = db.GetWriter();
    EXPECT_EQ(db.AddItem(writer, item, false), kTaken);
    return db.LastAddedItem();
  }
};

TEST_F(DatabaseTest, RegistryFindsByIdAndIndex) {
  auto db = Open();
  EXPECT_EQ(FindDatabase(100), db.get());
  EXPECT_EQ(FindDatabase(7), nullptr);
  EXPECT_EQ(DatabaseCount(), 1);
  EXPECT_EQ(DatabaseByIndex(0), db.get());
  EXPECT_EQ(DatabaseByIndex(-1), nullptr);
  EXPECT_EQ(DatabaseByIndex(1), nullptr);
  db.reset();
  EXPECT_EQ(FindDatabase(100), nullptr);
}

TEST_F(DatabaseTest, PendingListGrowsByDoublingPlusOne) {
  auto db = Open();
  const std::vector<std::pair<int, int>> afterQueued = {{1, 1}, {2, 3}, {3, 3}, {4, 7}, {8, 15}};
  int queued = 0;
  for (auto [count, capacity] : afterQueued) {
    while (queued < count) db->QueueDeletion(queued++ % 2);  // the same items twice: both kept
    EXPECT_EQ(db->PendingCount(), count);
    EXPECT_EQ(db->PendingCapacity(), capacity);
  }
}

TEST_F(DatabaseTest, DeferredDeletionsSurviveARestartAndBadLinesAreSkipped) {
  {
    auto db = Open();
    for (int i = 0; i < 4; ++i) Add(*db, "f" + std::to_string(i));
    db->QueueDeletion(1);
    db->QueueDeletion(3);
    db->HandleLoadFinished(3);
    EXPECT_EQ(db->PendingCount(), 2);  // saved and still queued
  }
  const std::string path = platform::JoinPath(Folder(), "alldeletelater.txt");
  EXPECT_EQ(ReadTestFile(path), "1\n3\n");
  WriteTestFile(path, "1\nnot a number\n\n3\n");
  Restart();
  auto db = Open();
  EXPECT_EQ(db->PendingItems(), (std::vector<int32_t>{1, 3}));
  bool idle = true;
  db->ProcessPendingDeletion(idle);  // the most recent first
  EXPECT_FALSE(idle);
  EXPECT_TRUE(db->IsItemDeleted(3));
  EXPECT_FALSE(db->IsItemDeleted(1));
  idle = true;
  db->ProcessPendingDeletion(idle);
  EXPECT_TRUE(idle);
  EXPECT_TRUE(db->IsItemDeleted(1));
  // Queuing an item the loaded index reports deleted keeps nothing.
  db->QueueDeletion(1);
  EXPECT_EQ(db->PendingCount(), 0);
}

TEST_F(DatabaseTest, LoadFinishedSavesOrDropsPendingDeletions) {
  struct Case {
    int type;
    bool fileKept;
  };
  for (const Case c : {Case{0, true}, Case{1, false}, Case{2, true}, Case{3, true}, Case{4, true}, Case{5, false}}) {
    const std::string path = platform::JoinPath(Folder(), "alldeletelater.txt");
    WriteTestFile(path, "7\n");
    auto db = Open();
    db->QueueDeletion(8);
    db->QueueDeletion(9);
    db->HandleLoadFinished(c.type);
    EXPECT_EQ(db->PendingCount(), c.fileKept ? 3 : 0) << c.type;
    // Dropped lists take the file with them, so a stale list never deletes later items.
    EXPECT_EQ(std::filesystem::exists(path), c.fileKept) << c.type;
    if (c.fileKept) {
      EXPECT_EQ(ReadTestFile(path), "7\n8\n9\n") << c.type;
    }
    std::filesystem::remove(path);
  }
}

TEST_F(DatabaseTest, UnseenPassDeletesWhatTheScanDidNotMeet) {
  auto db = Open();
  for (int i = 0; i < 4; ++i) Add(*db, "f" + std::to_string(i));
  EXPECT_TRUE(db->MarkAllSeen());
  EXPECT_TRUE(db->MarkUnseen(nullptr, nullptr));
  EXPECT_EQ(db->Seen().GetSize(), 4);
  EXPECT_FALSE(db->MarkSeen(0));
  EXPECT_TRUE(db->MarkSeen(0));   // already set
  EXPECT_TRUE(db->MarkSeen(99));  // beyond the set: nothing changes
  EXPECT_FALSE(db->MarkSeen(2));
  Add(*db, "added during the scan");  // beyond the set: kept
  EXPECT_EQ(db->DeleteUnseen(nullptr, nullptr), 2);
  EXPECT_TRUE(db->IsItemDeleted(1));
  EXPECT_TRUE(db->IsItemDeleted(3));
  EXPECT_FALSE(db->IsItemDeleted(0));
  EXPECT_FALSE(db->IsItemDeleted(4));
  EXPECT_EQ(db->Seen().GetSize(), 0);
  EXPECT_EQ(db->ItemCount(), 5);
}

TEST_F(DatabaseTest, UnseenPassByFieldTouchesOnlyTheSelectedItems) {
  auto db = Open();
  TestItem a({{79, "11"}}), b({{79, "22"}}), c({{79, "11"}});
  Writer writer = db->GetWriter();
  for (TestItem* item : {&a, &b, &c}) ASSERT_EQ(db->AddItem(writer, *item, false), kTaken);
  writer = nullptr;
  EXPECT_TRUE(db->MarkAllSeen());
  EXPECT_TRUE(db->MarkUnseenByField(nullptr, "11", 79));
  EXPECT_EQ(db->DeleteUnseenByField(nullptr, "11", 79), 2);
  EXPECT_TRUE(db->IsItemDeleted(0));
  EXPECT_FALSE(db->IsItemDeleted(1));
  EXPECT_TRUE(db->IsItemDeleted(2));
}

TEST_F(DatabaseTest, SlicesProgressAndSorting) {
  auto db = Open();
  Add(*db, "b");
  Add(*db, "a");
  int32_t first = 0, second = 0;
  db->GetBuildProgress(first, second);
  EXPECT_EQ(std::make_pair(first, second), std::make_pair(100, 100));
  bool idle = true;
  EXPECT_TRUE(db->BuildStep(idle));
  EXPECT_TRUE(idle);
  EXPECT_FALSE(db->NeedsBuild());
  for (int i = 0; i < 1000 && !db->FlushStep(idle); ++i) {
  }
  EXPECT_FALSE(db->NeedsFlush());
  std::shared_ptr<IItemResults> all = db->FindByField(kFindAll, "", -1);
  ASSERT_TRUE(all);
  EXPECT_EQ(ItemsOf(all->Sort(nullptr).get()), (std::vector<int32_t>{0, 1}));
  TSortSpec byName;
  byName.AddKey(2, false);
  EXPECT_EQ(ItemsOf(all->Sort(&byName).get()), (std::vector<int32_t>{1, 0}));
  std::shared_ptr<IItemResults> a = db->FindByField(kFindExact, "a", 2);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->Intersect(all.get())->Count(), 1);
  EXPECT_EQ(db->GetFieldText(2, 1), "a");
}

}  // namespace
}  // namespace ondo::test
