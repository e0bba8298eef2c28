/*
 * Runs TUserSearch over a small library and checks what each run hands back: the changed flag, the
 * item list and the TSearchLastState record. That record carries the inputs of one run to the
 * next, and an incremental run compares itself with it to decide whether there is anything to do.
 * The tests therefore mostly come in pairs of runs that share one record. A second fixture adds
 * simulated user input and many more files, to see incremental runs cut short and made up for
 * later. Copying a search and its table of web rows are tested apart from that.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "scanning/usersearch/searchstate.h"
#include "search/windowservices.h"
#include "tests/search/search_fixture.h"

namespace ondo::test {
namespace {

class UserSearchTest : public SearchTest {
 protected:
  void SetUp() override {
    SearchTest::SetUp();
    // Items are numbered from 0 in the order added, and the last argument is the date. April is
    // item 1 and has the latest date of the invoices, 40300, so it leads a descending sort. The
    // report is later still but doesn't match "invoice".
    AddFile("invoice march.pdf", "invoice for march", 40100);
    AddFile("invoice april.pdf", "invoice for april", 40300);
    AddFile("invoice may.pdf", "invoice for may", 40200);
    AddFile("report.txt", "quarterly report", 40400);
    searchHolder_ = std::make_unique<TUserSearch>();
  }

  void Run(int32_t mode, const TSortSpec* sort, TSearchLastState& last, bool& changed,
           std::shared_ptr<IItemList>& items) {
    search().Run(mode, db_.get(), sort, last, -1, -1, -1, changed, items);
  }

  // Made once the library is bound.
  std::unique_ptr<TUserSearch> searchHolder_;
  TUserSearch& search() { return *searchHolder_; }
};

// A database that is never loaded.
class UnloadedDatabase : public TUIDatabase {
 public:
  explicit UnloadedDatabase(const std::string& folder) : TUIDatabase(7, "Calendar", "calendar", folder) {}
  // False for whatever state is asked about, so a run can't take this database for a loaded one.
  bool IsLoadState(int32_t) override { return false; }
};

TEST_F(UserSearchTest, AFirstRunOnANewRecordIsChangedAndFillsTheRecord) {
  search().SelectTab(100).SetTerm("invoice", -1);
  TSearchLastState last;
  bool changed = false;
  std::shared_ptr<IItemList> items;
  const auto byDate = SortBy(kDateField, true);
  Run(kSearchIncremental, byDate.get(), last, changed, items);
  EXPECT_TRUE(changed);
  ASSERT_TRUE(items);
  ASSERT_EQ(items->Count(), 3);
  EXPECT_EQ(items->ItemAt(0), 1) << "April is the latest invoice";
  EXPECT_EQ(last.databaseId, 100);
  EXPECT_EQ(last.resultCount, 3);
  // The text starts with the id of the database, so a change of tab alters it as much as a change
  // of terms does.
  EXPECT_EQ(last.termsText, "100: invoice");
  EXPECT_EQ(last.changeCount, db_->ChangeCount());
  ASSERT_TRUE(last.sortSpec);
  EXPECT_TRUE(last.sortSpec->SameAs(byDate.get()));
  // The record holds its own copy, so the caller may destroy the spec between two runs.
  EXPECT_NE(last.sortSpec.get(), byDate.get());
  EXPECT_FALSE(last.rerun);
}

// A first run, then a second one with what the case changes.
struct SecondRunCase {
  const char* name;
  int firstSort;  // 0 none, 1 date descending, 2 field -1 ascending, 3 date ascending
  int32_t mode;
  int secondSort;
  const char* secondText;
  bool addItem;
  bool rerun;
  // The last two fields are the expected results. An incremental run gives items only if something
  // changed, while a forced run gives them even with changed false.
  bool changed;
  bool items;
};

// The numbers are those described at firstSort. Null means a run without sort keys.
std::unique_ptr<TSortSpec> SortOf(int which) {
  switch (which) {
    case 1:
      return SortBy(kDateField, true);
    case 2:
      return SortBy(-1, false);
    case 3:
      return SortBy(kDateField, false);
    default:
      return nullptr;
  }
}

TEST_F(UserSearchTest, ASecondRunIsChangedOnlyWhenSomethingThatChangesTheResultChanged) {
  // Dropping the keys after a date sort changes the order and needs a new run. After field -1
  // ascending it doesn't, because a run without keys counts as having that same order.
  const SecondRunCase cases[] = {
      {"same inputs, incremental", 1, kSearchIncremental, 1, "invoice", false, false, false, false},
      {"same inputs, forced", 1, kSearchForced, 1, "invoice", false, false, false, true},
      {"sort keys dropped after a sorted run", 1, kSearchIncremental, 0, "invoice", false, false, true, true},
      {"sort keys dropped after field -1 ascending", 2, kSearchIncremental, 0, "invoice", false, false, false,
       false},
      {"no sort keys either time", 0, kSearchIncremental, 0, "invoice", false, false, false, false},
      {"sort keys reversed", 1, kSearchIncremental, 3, "invoice", false, false, true, true},
      {"other text", 1, kSearchIncremental, 1, "report", false, false, true, true},
      {"an added item raises the change count", 1, kSearchIncremental, 1, "invoice", true, false, true, true},
      {"the re-run flag", 1, kSearchIncremental, 1, "invoice", false, true, true, true},
  };
  for (const SecondRunCase& c : cases) {
    SCOPED_TRACE(c.name);
    search().SelectTab(100).SetTerm("invoice", -1);
    // A fresh record for each case makes its first run a changed one, whatever the case before it
    // left behind.
    TSearchLastState last;
    bool changed = false;
    std::shared_ptr<IItemList> items;
    const auto first = SortOf(c.firstSort);
    Run(kSearchIncremental, first.get(), last, changed, items);
    ASSERT_TRUE(changed);
    ASSERT_TRUE(items);

    search().GetTerms().SetTerm(c.secondText, -1);
    const int32_t countBefore = db_->ChangeCount();
    // The database is not rebuilt between cases. June becomes item 4 and the fourth invoice, and
    // it is still there for the case that follows, so another case that adds an item would have to
    // expect a count of 5.
    if (c.addItem) AddFile("invoice june.pdf", "invoice for june", 40500);
    // Set after the first run, since a run that completes clears the flag. This is the state an
    // interrupted run leaves behind.
    last.rerun = c.rerun;
    const auto second = SortOf(c.secondSort);
    Run(c.mode, second.get(), last, changed, items);
    EXPECT_EQ(changed, c.changed);
    EXPECT_EQ(items != nullptr, c.items);
    EXPECT_FALSE(last.rerun);
    if (c.addItem) {
      EXPECT_NE(last.changeCount, countBefore);
      EXPECT_EQ(last.resultCount, 4);
      ASSERT_TRUE(items);
      EXPECT_EQ(items->ItemAt(0), 4) << "the new item is the latest";
    }
    if (c.mode == kSearchForced && items) {
      EXPECT_EQ(items->ItemAt(0), 1) << "sorted again";
    }
  }
}

TEST_F(UserSearchTest, NoDatabaseOrAnUnloadedOneIsChangedAndLeavesTheRecordAsItWas) {
  UnloadedDatabase unloaded(Folder());
  // The casts give both entries one type, which the list needs for its own type to be deduced.
  for (TDatabase* db : {static_cast<TDatabase*>(nullptr), static_cast<TDatabase*>(&unloaded)}) {
    SCOPED_TRACE(db ? "unloaded" : "none");
    TSearchLastState last;
    // Filled by hand with values that differ from this run's inputs, the terms being "report" and
    // the sort null, so that any write to the record would show.
    last.databaseId = 100;
    last.resultCount = 3;
    last.SetSortSpec(SortBy(kDateField, true).get());
    last.changeCount = 42;
    last.termsText = "100: invoice";
    last.rerun = false;
    search().SelectTab(100).SetTerm("report", -1);
    bool changed = false;
    // The list starts out filled, so finding it empty afterwards proves that Run itself cleared
    // it.
    std::shared_ptr<IItemList> items = db_->FindByField(kFindAll, "", -1)->Sort(nullptr);
    ASSERT_TRUE(items);
    search().Run(kSearchForced, db, nullptr, last, -1, -1, -1, changed, items);
    EXPECT_TRUE(changed);
    EXPECT_FALSE(items);
    EXPECT_EQ(last.databaseId, 100);
    EXPECT_EQ(last.resultCount, 3);
    ASSERT_TRUE(last.sortSpec);
    EXPECT_TRUE(last.sortSpec->SameAs(SortBy(kDateField, true).get()));
    EXPECT_EQ(last.changeCount, 42);
    EXPECT_EQ(last.termsText, "100: invoice");
    EXPECT_FALSE(last.rerun);
  }
}

TEST_F(UserSearchTest, CopyFromBindsTheDatabaseOfTheTextAndTakesTheRest) {
  TUIDatabase tab(1000, "Mine", "mine", Folder());
  TUserSearch source;
  source.SelectTab(1000).SetTerm("abc", -1);
  ASSERT_EQ(source.GetTerms().GetText(), "1000: abc");
  search().SelectTab(100).SetTerm("invoice", -1);
  // The id before the colon decides the binding: "1000: abc" moves this search from database 100
  // to 1000.
  search().CopyFrom(source);
  EXPECT_EQ(search().GetTerms().GetText(), "1000: abc");
  EXPECT_EQ(search().GetTerms().Texts().at(-1), "abc");

  // A search bound to no database has no text, and so no ":".
  TUserSearch unbound;
  ASSERT_EQ(unbound.GetTerms().GetText(), "");
  search().CopyFrom(unbound);
  // An empty text names no database, so the copy changes neither the binding nor the terms.
  EXPECT_EQ(search().GetTerms().GetText(), "1000: abc");
}

TEST_F(UserSearchTest, ANewUserSearchHolds1024EmptyWebRowsAndNeverShrinks) {
  // A local search, which hides the fixture's search() inside this test.
  TUserSearch search;
  ASSERT_EQ(search.WebRowCount(), 1024);
  for (int32_t i = 0; i < search.WebRowCount(); ++i) {
    const TWebRow& row = search.WebRow(i);
    ASSERT_FALSE(row.record);
    ASSERT_EQ(row.state, -1);
    ASSERT_EQ(row.progress, -1);
  }
  // Marks one row, so that a resize that lost the old contents would be noticed.
  search.WebRow(3).state = 2;
  // The result is the number asked for, not the size of the table, which stays at 1024.
  EXPECT_EQ(search.EnsureWebRows(10), 10);
  EXPECT_EQ(search.WebRowCount(), 1024);
  EXPECT_EQ(search.WebRow(3).state, 2);
  EXPECT_EQ(search.EnsureWebRows(1025), 1025);
  // Asking for one row more than there are adds a whole block of 1024, and the new rows start at
  // -1 like the first ones.
  EXPECT_EQ(search.WebRowCount(), 2048);
  EXPECT_EQ(search.WebRow(3).state, 2);
  EXPECT_EQ(search.WebRow(2047).state, -1);
}

// ---- Interruption by user input ----------------------------------------------------

class InterruptedSearchTest : public SearchTest {
 protected:
  void SetUp() override {
    SearchTest::SetUp();
    // Enough files that a run which stops at user input ends well before it has them all.
    for (int i = 0; i < 400; ++i)
      AddFile("invoice " + std::to_string(i) + ".pdf", "invoice number " + std::to_string(i), 40000 + i);
    SetWindowServices(&services_);
    // The address is handed over, so a test turns the input on and off just by setting firing_.
    UseFiredInput(&firing_);
    searchHolder_ = std::make_unique<TUserSearch>();
    search().SelectTab(100).SetTerm("invoice", -1);
  }
  void TearDown() override {
    // services_ is a member of the fixture, so the global pointer to it must be cleared before the
    // fixture is destroyed.
    SetWindowServices(nullptr);
    SearchTest::TearDown();
  }

  TProgramWindowServices services_;
  bool firing_ = false;
  // Made once the library is bound.
  std::unique_ptr<TUserSearch> searchHolder_;
  TUserSearch& search() { return *searchHolder_; }
};

TEST_F(InterruptedSearchTest, InputInterruptsIncrementalRunsWhichRunAgainNextTime) {
  TSearchLastState last;
  bool changed = false;
  std::shared_ptr<IItemList> items;
  const auto byDate = SortBy(kDateField, true);

  firing_ = true;
  search().Run(kSearchIncremental, db_.get(), byDate.get(), last, -1, -1, -1, changed, items);
  EXPECT_TRUE(changed);
  EXPECT_TRUE(last.rerun) << "interrupted";
  ASSERT_TRUE(items);
  // An interrupted run still hands out what it has found so far. How far it gets is not fixed, so
  // only the upper limit is checked.
  EXPECT_LT(items->Count(), 400);

  firing_ = false;
  search().Run(kSearchIncremental, db_.get(), byDate.get(), last, -1, -1, -1, changed, items);
  EXPECT_TRUE(changed) << "nothing else changed, but the last run was cut short";
  EXPECT_FALSE(last.rerun);
  ASSERT_TRUE(items);
  EXPECT_EQ(items->Count(), 400);

  firing_ = true;
  // The input fires here as in the first run, so the mode alone makes the difference.
  search().Run(kSearchForced, db_.get(), byDate.get(), last, -1, -1, -1, changed, items);
  EXPECT_FALSE(last.rerun) << "forced runs are never interrupted";
  ASSERT_TRUE(items);
  EXPECT_EQ(items->Count(), 400);
}

TEST_F(InterruptedSearchTest, InputWhileAnotherApplicationIsActiveDoesNotCount) {
  // Input then counts as meant for another program, and even an incremental run goes through all
  // 400 files.
  platform::SetApplicationActiveTest([] { return false; });
  firing_ = true;
  TSearchLastState last;
  bool changed = false;
  std::shared_ptr<IItemList> items;
  search().Run(kSearchIncremental, db_.get(), nullptr, last, -1, -1, -1, changed, items);
  EXPECT_FALSE(last.rerun);
  ASSERT_TRUE(items);
  EXPECT_EQ(items->Count(), 400);
}

}  // namespace
}  // namespace ondo::test
