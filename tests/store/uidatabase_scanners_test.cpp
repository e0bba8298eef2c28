// What the tab databases tell the scanners of their id (erase, reload, a
// failed load, the seen passes while another scanner is busy), the
// "[remove]" line of a large removal, a reset that clears what names item
// numbers, and the fallbacks of every library failure.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/logs/usagelog.h"
#include "store/alldatabase.h"
#include "store/scannerlinks.h"
#include "tests/store/fakelibrary.h"
#include "tests/store/index_test_util.h"

namespace ondo::test {
namespace {

namespace fs = std::filesystem;
using platform::ComPtr;

// A scanner that does no scanning: it writes down each of the four notifications as a string, in
// order of arrival, so a test can compare the whole sequence and not just whether a call came. The
// state is fixed at construction and the calls never change it.
class FakeScanner : public TScanner {
 public:
  explicit FakeScanner(int32_t state = kScannerScanning) : state_(state) {}
  int32_t State() override { return state_; }
  void EraseIndex() override { events.push_back("erase"); }
  void MarkReloaded() override { events.push_back("marked"); }
  void OnDatabaseReloaded() override { events.push_back("reloaded"); }
  void PauseWithStatus(const std::string& status) override { events.push_back("paused: " + status); }
  std::vector<std::string> events;

 private:
  int32_t state_;
};

// The scanners of database 100 and one of another database; the test's
// thread is the scanner thread.
class FakeScanners : public TScannerServices {
 public:
  // Borrowed pointers; the fixture owns the scanners. The vector counts from 0 while FindScanner
  // takes positions from 1, so index 1 returns all[0].
  std::vector<FakeScanner*> all;
  FakeScanner* other = nullptr;
  bool otherBusy = false;

  // Ids other than 100 report one scanner and FindScanner hands out "other" for them, so a
  // notification sent to the wrong id lands in a list that the tests expect to be empty.
  int32_t ScannerCount(int32_t id) override { return id == 100 ? static_cast<int32_t>(all.size()) : 1; }
  TScanner* FindScanner(int32_t id, int32_t index) override {
    if (id != 100) return other;
    // Position 0 and positions past the end give null, as a lookup that finds no scanner.
    return index >= 1 && index <= static_cast<int32_t>(all.size()) ? all[static_cast<size_t>(index - 1)] : nullptr;
  }
  bool AnyOtherScannerScanningOrPaused(TScanner*, int32_t) override { return otherBusy; }
  void ShutdownScanners(int32_t) override {}
  bool OnScannerThread() override { return true; }
  // Queued work runs before this returns, so a test can look at the recorded events straight after
  // the call that queued it.
  void QueueToScannerThread(std::function<void()> work) override { work(); }
};

// Joins the fake scanners to a usage log with a fixed clock and version and no real sleeping, so
// log lines can be compared as text.
class ScannerLinksTest : public IndexLibraryTest {
 protected:
  void SetUp() override {
    IndexLibraryTest::SetUp();
    dataFolder_ = platform::JoinPath(TestRoot(), "data");
    fs::create_directories(dataFolder_);
    // The state is reset before the new context goes in, so nothing an earlier test logged carries
    // over into this one.
    ResetUsageLogState();
    UsageLogContext context;
    context.dataFolder = [this] { return dataFolder_; };
    context.versionText = [] { return std::string("1.2.3"); };
    context.now = [] { return TDateTime(46000); };
    context.tickCount = [] { return std::uint32_t(0); };
    context.sleep = [](int) {};
    SetUsageLogContext(context);
    // Both scanners belong to database 100 but differ in state: first_ is scanning and second_ is
    // complete. The failed-load test depends on that difference.
    scanners_.all = {&first_, &second_};
    scanners_.other = &elsewhere_;
    SetScannerServices(&scanners_);
  }
  // The services pointer and the context's dataFolder lambda both refer to this fixture, so they
  // are withdrawn here, before its members are destroyed.
  void TearDown() override {
    SetScannerServices(nullptr);
    ResetUsageLogState();
    SetUsageLogContext({});
  }

  // The database in a folder of its own (one per case of a test).
  std::unique_ptr<TAllDatabase> Open(const std::string& name = "index") {
    // The id stays 100 whatever the folder, because FakeScanners ties its two scanners to that id.
    const std::string folder = platform::JoinPath(Folder(), name);
    fs::create_directories(folder);
    return std::make_unique<TAllDatabase>(100, "All", "all", folder);
  }
  // The names start again at "f0" on each call, so a second call adds new items with repeated
  // texts: 3 items and then 2 make 5. The writer is held for the whole loop and given up on
  // return. A failed ASSERT leaves this helper, not the calling test.
  static void AddItems(TDatabase& db, int count) {
    Writer writer = db.GetWriter();
    ASSERT_TRUE(writer);
    for (int i = 0; i < count; ++i) {
      TestItem item({{2, "f" + std::to_string(i)}});
      ASSERT_EQ(db.AddItem(writer, item, false), kTaken);
    }
  }
  std::string UsageLogText() const { return ReadTestFile(platform::JoinPath(dataFolder_, kUsageLogName)); }

  std::string dataFolder_;
  FakeScanner first_, second_{kScannerComplete}, elsewhere_;
  FakeScanners scanners_;
};

TEST_F(ScannerLinksTest, MarkUnseenCountsItemsAddedMeanwhileAsSeenOnlyWhileAnotherScannerIsBusy) {
  // A pass without a scanner counts the new items as seen even though no other scanner is busy;
  // with a scanner, otherBusy decides.
  const struct {
    bool withScanner;
    bool otherBusy;
    bool newSeen;
  } cases[] = {{false, false, true}, {true, true, true}, {true, false, false}};
  int run = 0;
  for (const auto& c : cases) {
    Restart();
    auto db = Open("case" + std::to_string(run++));
    AddItems(*db, 3);
    // Items 0 to 2 are marked seen here and items 3 and 4 come afterwards, so MarkUnseen meets
    // both kinds: old ones whose flag it must drop and new ones whose flag depends on the case.
    ASSERT_TRUE(db->MarkAllSeen());
    AddItems(*db, 2);
    scanners_.otherBusy = c.otherBusy;
    ASSERT_TRUE(db->MarkUnseen(c.withScanner ? &first_ : nullptr, nullptr));
    EXPECT_EQ(db->Seen().GetSize(), 5);
    for (int32_t item = 0; item < 3; ++item) EXPECT_FALSE(db->Seen().GetFlag(item));
    for (int32_t item = 3; item < 5; ++item) {
      EXPECT_EQ(db->Seen().GetFlag(item), c.newSeen) << c.withScanner << c.otherBusy << " item " << item;
    }
    // The pass after it keeps the set while the other scanner still needs it.
    db->DeleteUnseen(c.withScanner ? &first_ : nullptr, nullptr);
    // Of the three cases just the middle one, with a scanner and another one busy, keeps the 5
    // flags; the other two end with an empty set.
    EXPECT_EQ(db->Seen().GetSize(), c.withScanner && c.otherBusy ? 5 : 0);
  }
}

TEST_F(ScannerLinksTest, EraseTellsEveryScannerOfItsDatabase) {
  auto db = Open();
  AddItems(*db, 2);
  // Opening and filling the database may already have notified the scanners, so the lists are
  // emptied and what remains is the work of Erase alone.
  first_.events.clear();
  second_.events.clear();
  db->Erase("test");
  // The order counts: the index is erased before the reload is marked and announced. The complete
  // scanner gets the same three calls as the scanning one.
  EXPECT_EQ(first_.events, (std::vector<std::string>{"erase", "marked", "reloaded"}));
  EXPECT_EQ(second_.events, (std::vector<std::string>{"erase", "marked", "reloaded"}));
  EXPECT_TRUE(elsewhere_.events.empty());
  EXPECT_EQ(db->ItemCount(), 0);
  EXPECT_NE(UsageLogText().find("Erasing DB (100,test)"), std::string::npos);
}

TEST_F(ScannerLinksTest, LoadFinishedTellsTheScannersForTheTypesThatReload) {
  auto db = Open();
  // The load types are tried by number; 3 and 4 must leave the scanners alone, while 0, 1, 2 and 5
  // give the mark followed by the reload call.
  for (int32_t type = 0; type <= 5; ++type) {
    first_.events.clear();
    db->HandleLoadFinished(type);
    const bool told = type != 3 && type != 4;
    const std::vector<std::string> want = told ? std::vector<std::string>{"marked", "reloaded"}
                                               : std::vector<std::string>{};
    EXPECT_EQ(first_.events, want) << type;
    EXPECT_TRUE(elsewhere_.events.empty()) << type;
  }
}

TEST_F(ScannerLinksTest, AFailedLoadPausesEveryScannerThatIsNotComplete) {
  ComPtr<FakeLibraryCore> fake(new FakeLibraryCore);
  // The fake database takes id 100 so that the failure is reported to the scanners this fixture
  // watches.
  fake->database->id = 100;
  ComPtr<IOndo> bound = ReplaceIndexCore(ComPtr<IOndo>(fake.Get()));
  {
    // The inner block destroys the database while the fake core is still bound; the real core goes
    // back after that.
    TUIDatabase db(100, "All", "all", Folder());
    EXPECT_FALSE(db.Load());
  }
  ReplaceIndexCore(std::move(bound));
  EXPECT_EQ(first_.events, (std::vector<std::string>{"paused: Error loading index"}));
  EXPECT_TRUE(second_.events.empty());  // complete
  EXPECT_TRUE(elsewhere_.events.empty());
}

TEST_F(ScannerLinksTest, ALargeRemovalWritesOneRemoveLine) {
  LogSessionStart();
  // The two counts sit on either side of the limit: 999 removed items leave no line and 1000 leave
  // one.
  for (const int count : {999, 1000}) {
    Restart();
    auto db = Open("count" + std::to_string(count));
    AddItems(*db, count);
    ASSERT_TRUE(db->MarkAllSeen());
    // With no scanner and nothing added since MarkAllSeen, every item becomes unseen, so
    // DeleteUnseen removes the full count and returns it.
    ASSERT_TRUE(db->MarkUnseen(nullptr, nullptr));
    EXPECT_EQ(db->DeleteUnseen(nullptr, nullptr), count);
  }
  const std::string log = UsageLogText();
  EXPECT_EQ(log.find("Removing 999"), std::string::npos);
  const size_t at = log.find("Removing 1000(later=0) items! (Version: 1.2.3");
  EXPECT_NE(at, std::string::npos) << log;
  // The search resumes one character after the first hit, so a second "Removing" line for either
  // count would be found.
  EXPECT_EQ(log.find("Removing", at + 1), std::string::npos);
}

// An index file emptied (or deleted) behind the program's back is made
// afresh: the pending deletions and the folder properties that named its old
// items go, and the new items keep their numbers.
TEST_F(ScannerLinksTest, AnEmptiedIndexFileClearsPendingDeletionsAndFolderProperties) {
  {
    auto db = Open();
    AddItems(*db, 4);
    db->LoadFolderProps();
    // 77 is a marker: if the old properties survived the reset, it would come back below in place
    // of 0.
    db->GetFolderProps("P", "Inbox").lastScan = 77;
    db->SaveFolderProps();
    db->QueueDeletion(1);
    db->QueueDeletion(3);
    db->HandleLoadFinished(3);  // saves the list
  }
  // The database is closed and the library restarted before the file is cut to nothing, so the
  // next load reads the emptied file.
  Restart();
  const std::string index = platform::JoinPath(Folder(), "index/ondoidx-100.db");
  fs::resize_file(index, 0);
  auto db = Open();
  ASSERT_EQ(db->PendingCount(), 2);  // read from the file at construction
  ASSERT_TRUE(db->Load());
  EXPECT_EQ(db->PendingCount(), 0);
  EXPECT_FALSE(fs::exists(db->DeleteLaterPath()));
  db->LoadFolderProps();
  EXPECT_EQ(db->GetFolderProps("P", "Inbox").lastScan, 0u);
  AddItems(*db, 4);
  bool idle = true;
  // Had the old list survived, this would delete the new items 1 and 3, which carry the numbers
  // queued for their predecessors.
  db->ProcessPendingDeletion(idle);
  for (int32_t item = 0; item < 4; ++item) EXPECT_FALSE(db->IsItemDeleted(item)) << item;
}

// Every library failure turns into the fixed fallback.
TEST(DatabaseFallbackTest, FailuresGiveTheirFallbacks) {
  ComPtr<FakeLibraryCore> core(new FakeLibraryCore);
  ComPtr<IOndo> bound = ReplaceIndexCore(ComPtr<IOndo>(core.Get()));
  {
    TDatabase db(core.Get(), ComPtr<IOndoDatabase>(core->database.Get()));
    EXPECT_EQ(db.GetId(), -1);
    EXPECT_FALSE(db.IsReady());
    EXPECT_FALSE(db.IsLoadState(kLoadStateLoaded));
    EXPECT_EQ(db.GetName(), "");
    EXPECT_EQ(db.GetFolder(), "");
    EXPECT_EQ(db.GetFieldText(2, 0), "");
    EXPECT_EQ(db.FindByField(kFindAll, "", -1), nullptr);
    EXPECT_FALSE(db.IsFieldIndexed(2));
    EXPECT_EQ(db.ChangeCount(), 0);
    EXPECT_EQ(db.LastAddedItem(), -1);
    EXPECT_FALSE(db.ItemExists(0));
    EXPECT_FALSE(db.IsItemDeleted(0));
    EXPECT_FALSE(db.GetWriter());
    TestItem item({{2, "x"}});
    EXPECT_EQ(db.AddItem(Writer(), item, false), kNotTaken);
    EXPECT_EQ(db.AddItemText(Writer(), 0, "text", -1, true), kNotTaken);
    EXPECT_FALSE(db.NeedsBuild());
    EXPECT_FALSE(db.NeedsFlush());
    EXPECT_FALSE(db.StartBuild());
    EXPECT_FALSE(db.StartMerge());
    int32_t first = 0, second = 0;
    db.GetMergeProgress(first, second);
    EXPECT_EQ(std::make_pair(first, second), std::make_pair(100, 100));
    // The assignments reset both variables and pass them by reference in one go, so the 100s
    // checked next cannot be left over from the merge call.
    db.GetBuildProgress(first = 0, second = 0);
    EXPECT_EQ(std::make_pair(first, second), std::make_pair(100, 100));

    // Slices: a failure is finished and leaves idle alone; otherwise the
    // library's idle and finished come through.
    const struct {
      // The first three columns set up the fake library; the last two are what the step must
      // return and leave in idle.
      HRESULT answer;
      bool sliceIdle, sliceFinished;
      bool finished, idle;
    } slices[] = {
        {platform::E_FAIL, false, false, true, true},
        {platform::S_OK, false, false, false, false},
        {platform::S_OK, true, false, false, true},
        {platform::S_OK, false, true, true, false},
    };
    for (const auto& c : slices) {
      core->database->answer = c.answer;
      core->database->sliceIdle = c.sliceIdle;
      core->database->sliceFinished = c.sliceFinished;
      // Build, merge and flush steps share one contract, so each row runs through all three by
      // member pointer.
      for (bool (TDatabase::*step)(bool&) : {&TDatabase::BuildStep, &TDatabase::MergeStep, &TDatabase::FlushStep}) {
        // Starting from true shows who wrote the value: in the E_FAIL row it stays true, and in
        // the row after it the library's false replaces it.
        bool idle = true;
        EXPECT_EQ((db.*step)(idle), c.finished) << c.answer << c.sliceIdle << c.sliceFinished;
        EXPECT_EQ(idle, c.idle) << c.answer << c.sliceIdle << c.sliceFinished;
      }
    }
  }
  ReplaceIndexCore(std::move(bound));
}

// A library whose entry point refuses the core class is not bound.
TEST(IndexBindingFallbackTest, ARefusedClassObjectIsNoBinding) {
  EXPECT_FALSE(BindIndexLibraryFrom(BuildPath("tests/failing-lib")));
  EXPECT_TRUE(BindIndexLibraryFrom(BuildPath("lib/ondo")));
  EXPECT_NE(IndexCore(), nullptr);
  EXPECT_FALSE(BindIndexLibraryFrom(BuildPath("tests/failing-lib")));
  EXPECT_NE(IndexCore(), nullptr);  // the earlier binding stays
}

}  // namespace
}  // namespace ondo::test
