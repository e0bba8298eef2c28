/*
 * Checks the state that a user search shares between threads, kept in two copies: the scanner
 * thread gets the second copy, other threads the UI's. A sync on the scanner thread copies the
 * UI's state into the second copy. The last search state comes over each time, but the terms of
 * the user search only when the counters differ, so whoever changes the terms must raise the
 * counter. Terms bind to open databases, which therefore have to outlive the searches that use
 * them.
 */
#include "scanning/usersearch/searchvarconduit.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "store/indexbinding.h"
#include "store/uidatabase.h"
#include "tests/scanning/scanning_fixture.h"

namespace ondo {
namespace {

// The conduit's user search runs over the real index library; databases 4
// and 12 exist so that copied terms can bind to them.
class SearchVarConduitTest : public test::ScanningTest {
 protected:
  // The index library is bound before the databases are made, and a failed binding ends the setup
  // before any of them is opened.
  void SetUp() override {
    test::ScanningTest::SetUp();
    ASSERT_TRUE(BindIndexLibraryFrom(test::BuildPath("lib/ondo")));
    for (const int32_t id : {4, 12})
      databases_.push_back(std::make_unique<TUIDatabase>(id, "Tab", "tab" + std::to_string(id), test::TestRoot()));
  }
  // The base class is torn down last, after the searches and databases set up on top of it are
  // gone.
  void TearDown() override {
    // The copies' searches go before their databases.
    CreateVarConduits();
    databases_.clear();
    test::ScanningTest::TearDown();
  }
  // Choosing the tab ties the term to that database, which then shows in the text of the terms: id
  // 4 with "report" reads "4: report".
  static void Bind(TUserSearch& search, int32_t id, const std::string& text) {
    search.SelectTab(id).SetTerm(text, -1);
  }

  // Owned here so that a test's searches can refer to them until TearDown.
  std::vector<std::unique_ptr<TUIDatabase>> databases_;
};

TEST_F(SearchVarConduitTest, CopyIsChosenByThreadAndNoThreadIsRefused) {
  TSearchVarConduit* ui = &UISearchVarConduit();
  TSearchVarConduit* second = &SecondSearchVarConduit();
  ASSERT_NE(ui, second);
  EXPECT_EQ(&GetSearchVarConduit(), ui);
  TSearchVarConduit* onScanner = nullptr;
  // The choice depends on the calling thread, so the call itself must run on the scanner thread;
  // only the address is brought back.
  OnScanner([&] { onScanner = &GetSearchVarConduit(); });
  EXPECT_EQ(onScanner, second);
  TSearchVarConduit* onOther = nullptr;
  // A thread that is neither the main nor the scanner thread gets the UI's copy and no exception.
  // The join makes the result ready to read.
  std::thread([&] { onOther = &GetSearchVarConduit(); }).join();
  EXPECT_EQ(onOther, ui);
}

TEST_F(SearchVarConduitTest, NewConduitAndUserSearchCreatedOnFirstUse) {
  // A conduit of its own, apart from the two shared copies, shows the starting values untouched by
  // other code.
  TSearchVarConduit conduit;
  EXPECT_EQ(conduit.lastState.databaseId, -1);
  EXPECT_EQ(conduit.lastState.sortSpec, nullptr);
  EXPECT_EQ(conduit.currentDatabaseId, -1);
  EXPECT_EQ(conduit.refreshInterval, 0);
  EXPECT_EQ(conduit.lastRefreshTick, 0);
  EXPECT_EQ(conduit.userSearchCounter, 0);
  TUserSearch& search = conduit.GetUserSearch();
  EXPECT_EQ(search.GetTerms().GetText(), "") << "bound to no database";
  Bind(search, 4, "report");
  // Later calls give the same object, so terms set through the earlier reference are still there.
  EXPECT_EQ(&conduit.GetUserSearch(), &search);
  EXPECT_EQ(conduit.GetUserSearch().GetTerms().GetText(), "4: report");
}

// One pair of conduits goes through four copies in a row, and each step builds on what the one
// before left in the target.
TEST_F(SearchVarConduitTest, CopyFromTakesLastStateAlwaysUserSearchOnlyWhenCounterDiffers) {
  TSearchVarConduit source;
  TSearchVarConduit target;
  source.lastState.databaseId = 4;
  source.lastState.resultCount = 17;
  source.lastState.changeCount = 9;
  source.lastState.termsText = "4: invoice";
  source.lastState.rerun = true;
  source.lastState.sortSpec = std::make_unique<TSortSpec>();
  source.lastState.sortSpec->AddKey(3, true);
  Bind(source.GetUserSearch(), 4, "invoice");
  source.currentDatabaseId = 4;
  source.refreshInterval = 2500;
  source.lastRefreshTick = 123456;

  // Same counters: the user search stays, everything else comes over.
  Bind(target.GetUserSearch(), 12, "mine");
  target.CopyFrom(source);
  EXPECT_EQ(target.lastState.databaseId, 4);
  EXPECT_EQ(target.lastState.resultCount, 17);
  EXPECT_EQ(target.lastState.changeCount, 9);
  EXPECT_EQ(target.lastState.termsText, "4: invoice");
  EXPECT_TRUE(target.lastState.rerun);
  ASSERT_NE(target.lastState.sortSpec, nullptr);
  // The order is equal but the object is another one: the target gets a copy of its own, so
  // neither side can change or free the other's.
  EXPECT_NE(target.lastState.sortSpec.get(), source.lastState.sortSpec.get());
  EXPECT_TRUE(target.lastState.sortSpec->SameAs(source.lastState.sortSpec.get()));
  EXPECT_EQ(target.GetUserSearch().GetTerms().GetText(), "12: mine");
  EXPECT_EQ(target.currentDatabaseId, 4);
  EXPECT_EQ(target.refreshInterval, 2500);
  EXPECT_EQ(target.lastRefreshTick, 123456);

  // The copied sort order is not shared with the source.
  source.lastState.sortSpec->AddKey(5, false);
  EXPECT_EQ(target.lastState.sortSpec->Count(), 1);

  // A raised counter brings the user search's terms and the counter over.
  source.userSearchCounter = 2;
  target.CopyFrom(source);
  EXPECT_EQ(target.GetUserSearch().GetTerms().GetText(), "4: invoice");
  EXPECT_EQ(target.userSearchCounter, 2);
  // The key added to the source after the first copy arrives now, because the last state is taken
  // at each copy, whatever the counters say.
  EXPECT_EQ(target.lastState.sortSpec->Count(), 2);

  // No sort order in the source clears the target's.
  source.lastState.sortSpec.reset();
  target.CopyFrom(source);
  EXPECT_EQ(target.lastState.sortSpec, nullptr);
  // CopyFrom must leave the source's lock free, or other threads would wait for it.
  EXPECT_FALSE(source.lock.HeldByCaller());
}

// The source never asked for its user search, so there are no terms to take. The counter goes from
// 0 to 1 all the same, and the next copy finds the two equal.
TEST_F(SearchVarConduitTest, SourceWithoutUserSearchLeavesTheTargetsTermsAndTakesTheCounter) {
  TSearchVarConduit source;
  TSearchVarConduit target;
  Bind(target.GetUserSearch(), 12, "old");
  source.userSearchCounter = 1;
  target.CopyFrom(source);
  EXPECT_EQ(target.GetUserSearch().GetTerms().GetText(), "12: old");
  EXPECT_EQ(target.userSearchCounter, 1);
}

TEST_F(SearchVarConduitTest, SyncBringsUICopyIntoSecondCopy) {
  TSearchVarConduit& ui = UISearchVarConduit();
  Bind(ui.GetUserSearch(), 12, "budget");
  // Without this step both counters would be 0 and the sync would leave the terms behind.
  ui.userSearchCounter = 1;
  ui.currentDatabaseId = 12;
  std::string seen;
  std::int32_t database = 0;
  // The values are read inside the call because GetSearchVarConduit would give the UI's copy again
  // on the main thread.
  OnScanner([&] {
    SyncSearchVarConduit();
    seen = GetSearchVarConduit().GetUserSearch().GetTerms().GetText();
    database = GetSearchVarConduit().currentDatabaseId;
  });
  EXPECT_EQ(seen, "12: budget");
  EXPECT_EQ(database, 12);
  EXPECT_EQ(SecondSearchVarConduit().userSearchCounter, 1);
}

TEST_F(SearchVarConduitTest, CreateVarConduitsStartsSearchCopiesAfresh) {
  // Any value other than the starting -1 will do; no database with this id has to exist.
  UISearchVarConduit().currentDatabaseId = 3;
  CreateVarConduits();
  EXPECT_EQ(UISearchVarConduit().currentDatabaseId, -1);
}

}  // namespace
}  // namespace ondo
