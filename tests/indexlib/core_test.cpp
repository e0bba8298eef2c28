// The core object: the entry point, databases by id, the access lock and
// item-number objects.
#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "tests/indexlib/fixture.h"

namespace ondo::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Exercises the library's core object through its public interfaces: which classes the entry point
// hands out, how databases are shared by id, who may hold the access lock, and how item-number
// objects store flags. Tests work on the fixture's core_ and folder_ and check results by return
// code and by output value separately, so out variables often start at a value the call must
// overwrite. The lock test is the only one with a second thread, and its steps depend on their
// order.
class CoreTest : public IndexTest {};

TEST_F(CoreTest, EntryPointKnowsItsTwoClassesOnly) {
  ComPtr<platform::IClassFactory> factory;
  const platform::CLSID unknown = platform::MakeGuid("00000000-1111-2222-3333-444444444444");
  // An unknown class id must fail with this exact code and leave the factory pointer empty.
  EXPECT_EQ(IndexLibrary()(&unknown, &platform::IClassFactory::kIid, factory.ReleaseAndGetVoidAddress()),
            platform::CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_FALSE(factory);
  auto search = CreateLibraryObject<IOndoSearch>(IndexLibrary(), kClsidOndoSearch);
  ComPtr<IOndoDatabase> asDatabase;
  // The search object has an identity of its own: it can't be turned into a database or into the
  // core.
  EXPECT_EQ(search.As(&asDatabase), platform::E_NOINTERFACE);
  ComPtr<IOndo> core;
  EXPECT_EQ(search.As(&core), platform::E_NOINTERFACE);
}

TEST_F(CoreTest, ASecondCreateWithAnOpenIdGivesTheSameDatabase) {
  auto first = OpenDatabase(100);
  AddTestItem(first.Get(), {{kName, "shared"}});
  ComPtr<IOndoDatabase> second;
  // Databases are keyed by id, so a create with id 100 while the first is still held returns the
  // same pointer, not a second object on the same files.
  ASSERT_EQ(core_->CreateDatabase(100, "All", "all", 0, folder_, "vantrel", second.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(first.Get(), second.Get());
  ComPtr<IOndoDatabase> other;
  // Caption and name differ only in the case of one letter, so getters that mixed them up would
  // fail below.
  ASSERT_EQ(core_->CreateDatabase(8, "Notes", "notes", 0, folder_, "vantrel", other.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_NE(first.Get(), other.Get());
  int32_t id = 0;
  std::string text;
  other->GetId(&id);
  EXPECT_EQ(id, 8);
  other->GetName(&text);
  EXPECT_EQ(text, "notes");
  other->GetCaption(&text);
  EXPECT_EQ(text, "Notes");
  other->GetFolder(&text);
  EXPECT_EQ(text, folder_);
  // An empty folder is refused. Id 9 is not open yet, so the failure can't come from a clash with
  // 100 or 8.
  EXPECT_NE(core_->CreateDatabase(9, "x", "x", 0, "", "vantrel", other.ReleaseAndGetAddressOf()), S_OK);
}

TEST_F(CoreTest, UIAccessIsRecursivePerThreadAndExcludesOtherThreads) {
  // Taken twice on this thread, so it must be given back twice before another thread gets in.
  ASSERT_EQ(core_->SetUIAccess(true), S_OK);
  ASSERT_EQ(core_->SetUIAccess(true), S_OK);
  auto db = OpenDatabase();
  std::atomic<bool> added{false};
  std::thread writer([&] {
    AddTestItem(db.Get(), {{kName, "from the other thread"}});
    added = true;
  });
  // Give the other thread a moment to reach the lock; it must wait there.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // A thread slow to start would also leave this false, so the sleep can miss an error but can't
  // cause a false alarm.
  EXPECT_FALSE(added);
  // The holder itself can still read, and the empty result shows that the writer has stored
  // nothing.
  EXPECT_THAT(Find(db.Get(), kFindAll, "", -1), ElementsAre());
  ASSERT_EQ(core_->SetUIAccess(false), S_OK);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // One of the two holds is left, so the writer must still be waiting.
  EXPECT_FALSE(added);
  ASSERT_EQ(core_->SetUIAccess(false), S_OK);
  // Returns only if the second give-back really freed the lock.
  writer.join();
  EXPECT_TRUE(added);
  // Giving back a lock that is not held fails and changes nothing.
  EXPECT_EQ(core_->SetUIAccess(false), platform::E_FAIL);
  // The same refusal on a thread that never held the lock.
  std::thread other([&] { EXPECT_EQ(core_->SetUIAccess(false), platform::E_FAIL); });
  other.join();
}

TEST_F(CoreTest, ItemNumHoldsAPairAndAGrowableFlagSet) {
  ComPtr<IOndoItemNum> num;
  ASSERT_EQ(core_->CreateItemNum(num.ReleaseAndGetAddressOf()), S_OK);
  int32_t value = 0;
  num->GetItem(&value);
  EXPECT_EQ(value, -1);
  num->SetItem(42);
  num->SetDatabaseId(100);
  num->GetItem(&value);
  EXPECT_EQ(value, 42);
  num->GetDatabaseId(&value);
  EXPECT_EQ(value, 100);

  ASSERT_EQ(num->SetSize(10), S_OK);
  for (int32_t p : {0, 3, 9}) ASSERT_EQ(num->SetFlag(p, true), S_OK);
  // Setting a flag that is already set must not raise the count: 0, 3 and 9 make 3.
  num->SetFlag(3, true);
  num->FlagsSet(&value);
  EXPECT_EQ(value, 3);
  bool flag = true;
  // Reading outside the set is no error: 10, one past the end, as well as -1 and 1000 give S_OK
  // and false.
  for (const auto& [position, expected] : std::vector<std::pair<int32_t, bool>>{
           {0, true}, {1, false}, {3, true}, {9, true}, {10, false}, {-1, false}, {1000, false}}) {
    ASSERT_EQ(num->GetFlag(position, &flag), S_OK);
    EXPECT_EQ(flag, expected) << position;
  }
  // Shrinking to positions 0 to 3 drops flag 9 and leaves 0 and 3.
  ASSERT_EQ(num->SetSize(4), S_OK);
  num->FlagsSet(&value);
  EXPECT_EQ(value, 2);
  // Setting past the end grows the set: position 20 needs a size of 21.
  num->SetFlag(20, true);
  num->GetSize(&value);
  EXPECT_EQ(value, 21);
  num->SetFlag(0, false);
  num->FlagsSet(&value);
  // Flag 0 is cleared, so 3 and 20 remain.
  EXPECT_EQ(value, 2);
  // Negative sizes and positions are refused on writing, although reading -1 is allowed.
  EXPECT_NE(num->SetSize(-1), S_OK);
  EXPECT_NE(num->SetFlag(-1, true), S_OK);
}

TEST_F(CoreTest, ItemNumSetsManyFlagsInOneCall) {
  ComPtr<IOndoItemNum> num;
  ASSERT_EQ(core_->CreateItemNum(num.ReleaseAndGetAddressOf()), S_OK);
  ASSERT_EQ(num->SetSize(8), S_OK);
  const int32_t some[] = {5, 1, 5, 30};
  ASSERT_EQ(num->SetFlags(some, 4, true), S_OK);
  int32_t value = 0;
  num->GetSize(&value);
  EXPECT_EQ(value, 31);  // grown to the largest position
  num->FlagsSet(&value);
  EXPECT_EQ(value, 3);  // a repeated position counts once
  // Position 1 is set and 2 is not; clearing both takes only one off the count and leaves 5 and
  // 30.
  const int32_t clear[] = {1, 2};
  ASSERT_EQ(num->SetFlags(clear, 2, false), S_OK);
  num->FlagsSet(&value);
  EXPECT_EQ(value, 2);
  bool flag = false;
  for (const auto& [position, expected] :
       std::vector<std::pair<int32_t, bool>>{{1, false}, {2, false}, {5, true}, {30, true}}) {
    ASSERT_EQ(num->GetFlag(position, &flag), S_OK);
    EXPECT_EQ(flag, expected) << position;
  }
  // A bad position refuses the whole call.
  const int32_t bad[] = {3, -1};
  EXPECT_EQ(num->SetFlags(bad, 2, true), platform::E_INVALIDARG);
  // Position 3 comes before the bad one, so a call that set flags as it went would have left it
  // set.
  num->GetFlag(3, &flag);
  EXPECT_FALSE(flag);
  // A null array is accepted only together with a count of 0.
  EXPECT_EQ(num->SetFlags(nullptr, 0, true), S_OK);
  EXPECT_EQ(num->SetFlags(nullptr, 1, true), platform::E_INVALIDARG);
  EXPECT_EQ(num->SetFlags(some, -1, true), platform::E_INVALIDARG);
}

TEST_F(CoreTest, StatisticsCommandWritesThroughTheListener) {
  auto listener = platform::MakeCom<RecordingListener>();
  ASSERT_EQ(core_->SetEventListener(listener.Get()), S_OK);
  auto db = OpenDatabase(100);
  AddTestItem(db.Get(), {{kName, "x"}});
  ASSERT_EQ(core_->Command("Do:LogMemMapStats", folder_), S_OK);
  ASSERT_FALSE(listener->lines.empty());
  // One item was added and none deleted, which gives 1 of 1.
  EXPECT_THAT(listener->lines.back(), HasSubstr("1 live items of 1"));
  EXPECT_NE(core_->Command("Do:Other", ""), S_OK);
  // Both start false, so the true values below must have been written by the calls.
  bool may = false, idle = false;
  ASSERT_EQ(core_->MayWork(45000.5, &may), S_OK);
  EXPECT_TRUE(may);
  ASSERT_EQ(core_->WorkStep(&idle), S_OK);
  EXPECT_TRUE(idle);
  EXPECT_EQ(core_->ReportActivity(true, false, 0), S_OK);
  EXPECT_EQ(core_->UserInterfaceStarted(), S_OK);
}

}  // namespace
}  // namespace ondo::test
