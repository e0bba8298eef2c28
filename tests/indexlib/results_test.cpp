// Result sets and item lists: set operations, derived results, sorting by
// field types and look-ups in a sorted list.
#include <gmock/gmock.h>

#include "tests/indexlib/fixture.h"

namespace ondo::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ResultsTest : public IndexTest {
 protected:
  ComPtr<IOndoItemResult> All(IOndoDatabase* db) {
    ComPtr<IOndoItemResult> result;
    EXPECT_EQ(db->FindByField(kFindAll, "", -1, result.ReleaseAndGetAddressOf()), S_OK);
    return result;
  }
};

TEST_F(ResultsTest, SortsByTypeAndDirectionWithItemOrderOnTies) {
  auto db = OpenDatabase();
  struct Row {
    std::string name, date, size, topic;
  };
  const std::vector<Row> rows = {
      {"beta", "38000.5", "10", "b"},  // 0
      {"Alpha", "38000.25", "9", "a"},  // 1
      {"\xC3\xA9lan", "", "100", "a"},  // 2: élan
      {"alpha", "37999", "x", "c"},     // 3
      {"Zed", "40000", "-1", "b"},      // 4
  };
  for (const Row& r : rows) {
    AddTestItem(db.Get(), {{kName, r.name}, {kDate, r.date}, {kSize, r.size}, {kTopic, r.topic}, {kPrefix, "RE: "}});
  }
  auto all = All(db.Get());
  struct Case {
    std::vector<int32_t> fields, descending, expected;
  };
  const std::vector<Case> cases = {
      {{-1}, {0}, {0, 1, 2, 3, 4}},
      {{-1}, {1}, {4, 3, 2, 1, 0}},
      {{}, {}, {0, 1, 2, 3, 4}},
      {{kName}, {0}, {1, 3, 0, 2, 4}},      // folded: alpha alpha beta elan zed
      {{kName}, {1}, {4, 2, 0, 1, 3}},      // ties keep item order
      {{kDate}, {0}, {2, 3, 1, 0, 4}},      // by date, empty first
      {{kSize}, {0}, {3, 4, 1, 0, 2}},      // numerically, unreadable first
      {{kSize}, {1}, {2, 0, 1, 4, 3}},
      {{kSubject}, {0}, {1, 2, 0, 4, 3}},   // the composite sorts by its key
      {{kTopic, kName}, {0, 1}, {2, 1, 4, 0, 3}},
      {{kTopic, -1}, {1, 1}, {3, 4, 0, 2, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Sorted(all.Get(), c.fields, c.descending), c.expected) << ::testing::PrintToString(c.fields);
  }
  // A new item joins the kept keys.
  AddTestItem(db.Get(), {{kName, "aaa"}, {kSize, "5"}});
  auto again = All(db.Get());
  EXPECT_THAT(Sorted(again.Get(), {kName}, {0}), ElementsAre(5, 1, 3, 0, 2, 4));
  EXPECT_THAT(Sorted(again.Get(), {kSize}, {0}), ElementsAre(3, 4, 5, 1, 0, 2));
  ComPtr<IOndoItemList> list;
  const int32_t body[] = {kBody}, up[] = {0};
  EXPECT_NE(again->Sort(body, up, 1, list.ReleaseAndGetAddressOf()), S_OK);
}

// A long list is ordered only as far as it is read; whatever the reading
// order, and whatever happens to the database meanwhile, it reads as the
// full sort made when Sort was called.
TEST_F(ResultsTest, ALongListReadsAsTheFullSortMadeAtSortTime) {
  auto db = OpenDatabase();
  constexpr int32_t kItems = 3000;
  std::vector<std::string> dates, names;
  for (int32_t i = 0; i < kItems; ++i) {
    // Few distinct values, so that ties are many; some items have none.
    const int32_t r = (i * 7919) % 211;
    dates.push_back(r % 13 == 0 ? "" : std::to_string(38000 + r % 97));
    names.push_back("n" + std::to_string(r % 31));
    AddTestItem(db.Get(), {{kDate, dates.back()}, {kName, names.back()}});
  }
  const auto number = [&](int32_t item) { return dates[item].empty() ? -1 : std::stoi(dates[item]); };
  std::vector<int32_t> byDateDown(kItems), byNameThenDate(kItems);
  for (int32_t i = 0; i < kItems; ++i) byDateDown[i] = byNameThenDate[i] = i;
  std::stable_sort(byDateDown.begin(), byDateDown.end(),
                   [&](int32_t a, int32_t b) { return number(a) > number(b); });
  std::stable_sort(byNameThenDate.begin(), byNameThenDate.end(), [&](int32_t a, int32_t b) {
    return names[a] != names[b] ? names[a] < names[b] : number(a) < number(b);
  });
  struct Case {
    std::vector<int32_t> fields, descending;
    const std::vector<int32_t>* expected;
    std::vector<int32_t> firstReads;  // positions read before the whole list; -1: IndexOf first
  };
  const std::vector<Case> cases = {
      {{kDate}, {1}, &byDateDown, {0, 5, 127, 128, 400, 2999}},
      {{kDate}, {1}, &byDateDown, {1000}},
      {{kDate}, {1}, &byDateDown, {-1}},
      {{kName, kDate}, {0, 0}, &byNameThenDate, {3, 600, 1500}},
  };
  auto all = All(db.Get());
  std::vector<ComPtr<IOndoItemList>> lists;
  for (const Case& c : cases) {
    ComPtr<IOndoItemList> list;
    ASSERT_EQ(all->Sort(c.fields.data(), c.descending.data(), static_cast<int32_t>(c.fields.size()),
                        list.ReleaseAndGetAddressOf()),
              S_OK);
    int32_t item = -1;
    ASSERT_EQ(list->ItemAt(0, &item), S_OK);
    EXPECT_EQ(item, (*c.expected)[0]);
    lists.push_back(list);
  }
  // Later writes grow the database's kept keys and an erase drops them; the
  // lists still read as they were sorted.
  AddTestItem(db.Get(), {{kDate, "99999"}, {kName, "a"}});
  ASSERT_EQ(db->DeleteItem(Writer(db.Get()).Get(), (*cases[0].expected)[1], -1), S_OK);
  ASSERT_EQ(db->Erase(), S_OK);
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    IOndoItemList* list = lists[i].Get();
    for (const int32_t at : c.firstReads) {
      int32_t item = -1, index = -2;
      if (at < 0) {
        ASSERT_EQ(list->IndexOf((*c.expected)[kItems / 2], &index), S_OK);
        EXPECT_EQ(index, kItems / 2);
        continue;
      }
      ASSERT_EQ(list->ItemAt(at, &item), S_OK);
      EXPECT_EQ(item, (*c.expected)[at]) << i << " at " << at;
    }
    std::vector<int32_t> read;
    for (int32_t at = 0; at < kItems; ++at) {
      int32_t item = -1;
      ASSERT_EQ(list->ItemAt(at, &item), S_OK);
      read.push_back(item);
    }
    EXPECT_EQ(read, *c.expected) << i;
    int32_t count = 0;
    ASSERT_EQ(list->Count(&count), S_OK);
    EXPECT_EQ(count, kItems);
  }
}

// Look-ups in a list that has not been read yet, near its top, further
// down and past the part a look-up scans, and of items not in it: each
// gives the place the full order has, and the list reads as that order after.
TEST_F(ResultsTest, LookUpsInAFreshListGiveTheFullOrdersPlaces) {
  auto db = OpenDatabase();
  constexpr int32_t kItems = 20000;
  std::vector<std::string> names;
  for (int32_t i = 0; i < kItems; ++i) {
    names.push_back("n" + std::to_string((i * 7919) % 211 % 31));
    AddTestItem(db.Get(), {{kName, names.back()}});
  }
  ComPtr<IOndoItemResult> ones;  // "n1", "n10" to "n19"
  ASSERT_EQ(db->FindByField(kFindPrefix, "n1", kName, ones.ReleaseAndGetAddressOf()), S_OK);
  std::vector<int32_t> expected;
  for (int32_t i = 0; i < kItems; ++i)
    if (names[i].starts_with("n1")) expected.push_back(i);
  std::stable_sort(expected.begin(), expected.end(), [&](int32_t a, int32_t b) { return names[a] < names[b]; });
  const int32_t members = static_cast<int32_t>(expected.size());
  ASSERT_GT(members, 5000);
  int32_t outsider = 0;
  while (names[outsider].starts_with("n1")) ++outsider;
  const int32_t fields[] = {kName}, descending[] = {0};
  for (const int32_t at : {0, 127, 128, 600, 2100, 4095, 4096, members - 1, -1}) {
    ComPtr<IOndoItemList> list;
    ASSERT_EQ(ones->Sort(fields, descending, 1, list.ReleaseAndGetAddressOf()), S_OK);
    const int32_t item = at < 0 ? outsider : expected[static_cast<size_t>(at)];
    bool contains = at < 0;
    ASSERT_EQ(list->Contains(item, &contains), S_OK);
    EXPECT_EQ(contains, at >= 0) << at;
    int32_t index = -2;
    ASSERT_EQ(list->IndexOf(item, &index), S_OK);
    EXPECT_EQ(index, at) << at;
    ASSERT_EQ(list->IndexOf(expected[1], &index), S_OK);  // after the first look-up
    EXPECT_EQ(index, 1) << at;
    std::vector<int32_t> read;
    for (int32_t i = 0; i < members; ++i) {
      int32_t next = -1;
      ASSERT_EQ(list->ItemAt(i, &next), S_OK);
      read.push_back(next);
    }
    EXPECT_EQ(read, expected) << at;
  }
}

TEST_F(ResultsTest, IntersectUnionAndDerive) {
  auto db = OpenDatabase();
  for (const char* path : {"/a/", "/a/b/", "/b/", "/a/c/", "/c/"}) AddTestItem(db.Get(), {{kPath, path}});
  ComPtr<IOndoItemResult> underA, exactB, both, either, live;
  ASSERT_EQ(db->FindByField(kFindPrefix, "/a/", kPath, underA.ReleaseAndGetAddressOf()), S_OK);
  ASSERT_EQ(db->FindByField(kFindPrefix, "/b", kPath, exactB.ReleaseAndGetAddressOf()), S_OK);
  ASSERT_EQ(underA->Intersect(All(db.Get()).Get(), both.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_THAT(Items(both.Get()), ElementsAre(0, 1, 3));
  ASSERT_EQ(underA->Union(exactB.Get(), either.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_THAT(Items(either.Get()), ElementsAre(0, 1, 2, 3));
  ASSERT_EQ(underA->Intersect(exactB.Get(), both.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_THAT(Items(both.Get()), IsEmpty());
  int32_t count = -1;
  both->Count(&count);
  EXPECT_EQ(count, 0);

  ASSERT_EQ(db->DeleteItem(Writer(db.Get()).Get(), 1, -1), S_OK);
  ASSERT_EQ(either->Derive(live.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_THAT(Items(live.Get()), ElementsAre(0, 2, 3));

  auto other = OpenDatabase(8);
  AddTestItem(other.Get(), {{kPath, "/a/"}});
  EXPECT_EQ(underA->Intersect(All(other.Get()).Get(), both.ReleaseAndGetAddressOf()), platform::E_INVALIDARG);
  EXPECT_FALSE(both);
}

TEST_F(ResultsTest, ListLooksUpPositions) {
  auto db = OpenDatabase();
  for (const char* name : {"c", "a", "b"}) AddTestItem(db.Get(), {{kName, name}});
  auto all = All(db.Get());
  ComPtr<IOndoItemList> list;
  const int32_t fields[] = {kName}, descending[] = {0};
  ASSERT_EQ(all->Sort(fields, descending, 1, list.ReleaseAndGetAddressOf()), S_OK);
  for (int32_t mode : {0, 1, 2}) {
    ASSERT_EQ(list->SetMode(mode), S_OK);
    for (const auto& [item, index] : std::vector<std::pair<int32_t, int32_t>>{{1, 0}, {2, 1}, {0, 2}, {7, -1}}) {
      int32_t at = -2;
      bool contains = false;
      ASSERT_EQ(list->IndexOf(item, &at), S_OK);
      ASSERT_EQ(list->Contains(item, &contains), S_OK);
      EXPECT_EQ(at, index);
      EXPECT_EQ(contains, index >= 0);
    }
  }
  EXPECT_NE(list->SetMode(3), S_OK);
  int32_t item = 0, second = -1;
  EXPECT_NE(list->ItemAt(3, &item), S_OK);
  EXPECT_NE(list->ItemAt(-1, &item), S_OK);
  ASSERT_EQ(list->SecondCount(&second), S_OK);
  EXPECT_EQ(second, 0);
}

}  // namespace
}  // namespace ondo::test
