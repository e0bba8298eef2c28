/*
 * Checks the two copies of the search state, one for the user interface and one for the scanner
 * thread. The calling thread decides which copy it gets, and SyncSearchVarConduit, called on the
 * scanner thread, brings the user interface's copy over. CopyFrom takes the plain state on each
 * call but the user search only when the two counters differ, so whoever changes the search has to
 * raise userSearchCounter for it to arrive.
 */
#include "scanning/searchvarconduit.h"

#include <gtest/gtest.h>

#include <thread>

#include "tests/scanning/scanning_fixture.h"

namespace ondo {
namespace {

class SearchVarConduitTest : public test::ScanningTest {};

TEST_F(SearchVarConduitTest, CopyIsChosenByThreadAndNoThreadIsRefused) {
  TSearchVarConduit* ui = &UISearchVarConduit();
  TSearchVarConduit* second = &SecondSearchVarConduit();
  ASSERT_NE(ui, second);
  EXPECT_EQ(&GetSearchVarConduit(), ui);
  TSearchVarConduit* onScanner = nullptr;
  OnScanner([&] { onScanner = &GetSearchVarConduit(); });
  EXPECT_EQ(onScanner, second);
  TSearchVarConduit* onOther = nullptr;
  // A thread that is neither the user interface's nor the scanner's gets the first copy, so only
  // the scanner thread is singled out. The join comes before onOther is read.
  std::thread([&] { onOther = &GetSearchVarConduit(); }).join();
  EXPECT_EQ(onOther, ui);
}

TEST_F(SearchVarConduitTest, NewConduitAndUserSearchCreatedOnFirstUse) {
  TSearchVarConduit conduit;
  EXPECT_EQ(conduit.lastState.searchTabId, -1);
  EXPECT_EQ(conduit.lastState.sortSpec, nullptr);
  EXPECT_EQ(conduit.currentDatabaseId, -1);
  EXPECT_EQ(conduit.refreshInterval, 0);
  EXPECT_EQ(conduit.lastRefreshTick, 0);
  EXPECT_EQ(conduit.userSearchCounter, 0);
  TUserSearch& search = conduit.GetUserSearch();
  EXPECT_EQ(search.tabId, -1);
  EXPECT_EQ(search.termsText, "");
  search.termsText = "7:report";
  // The same address twice: a second call must not make a new search, or text written through the
  // first reference would be lost.
  EXPECT_EQ(&conduit.GetUserSearch(), &search);
  EXPECT_EQ(conduit.GetUserSearch().termsText, "7:report");
}

TEST_F(SearchVarConduitTest, CopyFromTakesLastStateAlwaysUserSearchOnlyWhenCounterDiffers) {
  TSearchVarConduit source;
  TSearchVarConduit target;
  source.lastState.searchTabId = 4;
  source.lastState.sortSpec = std::make_unique<TSortSpec>();
  source.lastState.sortSpec->AddKey(3, true);
  source.GetUserSearch().tabId = 4;
  source.GetUserSearch().termsText = "4:invoice";
  source.currentDatabaseId = 4;
  source.refreshInterval = 2500;
  source.lastRefreshTick = 123456;

  // Same counters: the user search stays, everything else comes over.
  target.GetUserSearch().termsText = "mine";
  // Both counters are still 0, so "mine" and tab -1 stay although the source holds "4:invoice" and
  // tab 4.
  target.CopyFrom(source);
  EXPECT_EQ(target.lastState.searchTabId, 4);
  ASSERT_NE(target.lastState.sortSpec, nullptr);
  EXPECT_NE(target.lastState.sortSpec.get(), source.lastState.sortSpec.get());
  EXPECT_TRUE(target.lastState.sortSpec->SameAs(source.lastState.sortSpec.get()));
  EXPECT_EQ(target.GetUserSearch().termsText, "mine");
  EXPECT_EQ(target.GetUserSearch().tabId, -1);
  EXPECT_EQ(target.currentDatabaseId, 4);
  EXPECT_EQ(target.refreshInterval, 2500);
  EXPECT_EQ(target.lastRefreshTick, 123456);

  // The copied sort order is not shared with the source.
  source.lastState.sortSpec->AddKey(5, false);
  // The source has two keys by now; a shared sort order would count 2 here as well.
  EXPECT_EQ(target.lastState.sortSpec->Count(), 1);

  // A raised counter brings the user search and the counter over.
  source.userSearchCounter = 2;
  // Counter 2 against 0 lets the search through, and the sort order is copied again, now with both
  // keys.
  target.CopyFrom(source);
  EXPECT_EQ(target.GetUserSearch().termsText, "4:invoice");
  EXPECT_EQ(target.GetUserSearch().tabId, 4);
  EXPECT_EQ(target.userSearchCounter, 2);
  EXPECT_EQ(target.lastState.sortSpec->Count(), 2);

  // No sort order in the source clears the target's.
  source.lastState.sortSpec.reset();
  target.CopyFrom(source);
  EXPECT_EQ(target.lastState.sortSpec, nullptr);
  EXPECT_FALSE(source.lock.HeldByCaller());
}

TEST_F(SearchVarConduitTest, SourceWithoutUserSearchEmptiesTargetsWhenCounterDiffers) {
  TSearchVarConduit source;
  TSearchVarConduit target;
  target.GetUserSearch().termsText = "old";
  target.GetUserSearch().tabId = 9;
  source.userSearchCounter = 1;
  // The source never called GetUserSearch and so has no search to give. With counter 1 against 0
  // the target falls back to an empty text and tab -1 instead of keeping "old".
  target.CopyFrom(source);
  EXPECT_EQ(target.GetUserSearch().termsText, "");
  EXPECT_EQ(target.GetUserSearch().tabId, -1);
  EXPECT_EQ(target.userSearchCounter, 1);
}

TEST_F(SearchVarConduitTest, SyncBringsUICopyIntoSecondCopy) {
  TSearchVarConduit& ui = UISearchVarConduit();
  ui.GetUserSearch().termsText = "12:budget";
  ui.userSearchCounter = 1;
  ui.currentDatabaseId = 12;
  std::string seen;
  std::int32_t database = 0;
  OnScanner([&] {
    SyncSearchVarConduit();
    seen = GetSearchVarConduit().GetUserSearch().termsText;
    database = GetSearchVarConduit().currentDatabaseId;
  });
  EXPECT_EQ(seen, "12:budget");
  EXPECT_EQ(database, 12);
  EXPECT_EQ(SecondSearchVarConduit().userSearchCounter, 1);
}

TEST_F(SearchVarConduitTest, CreateVarConduitsStartsSearchCopiesAfresh) {
  UISearchVarConduit().currentDatabaseId = 3;
  // The 3 set above goes back to -1, the value a new conduit starts with.
  CreateVarConduits();
  EXPECT_EQ(UISearchVarConduit().currentDatabaseId, -1);
}

}  // namespace
}  // namespace ondo
