/*
 * Checks lists of slots whose storage comes from a shared group. The group hands out consecutive
 * ranges by Allocate and enlarges its capacity when they run out, while a list asks it for a new
 * range when it outgrows its own. A list can grow in place just while its range is the last one;
 * otherwise it moves and its old range stays unused. The expected start indexes therefore depend
 * on the order in which the lists grow.
 */
#include "store/lists/dslist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/store/store_test_util.h"

using ondo::TDSList;
using ondo::TDSListGroup;
using ondo::test::ErrorOf;

namespace {

std::vector<ondo::TDSListSlot> Values(const TDSList& list) {
  std::vector<ondo::TDSListSlot> values;
  for (int32_t i = 0; i < list.Count(); ++i) values.push_back(list.Get(i));
  return values;
}

}  // namespace

TEST(DSListGroup, GrowsByDoublingThenByThirtyPercent) {
  struct Case {
    int32_t initial, first, second, capacity;
  };
  // The capacity grows until the total fits. In the last row 80001 slots are needed: doubling
  // 40000 gives 80000, one too few, so another step of 30 percent leads to 104000.
  const Case cases[] = {
      {0, 1001, 0, 2000},        // capacity 0 means 1000, then doubles once
      {-5, 1000, 0, 1000},       // exactly fits
      {1000, 1000, 1, 2000},
      {60000, 60000, 1, 78000},  // above 51199: +30 %
      {40000, 40000, 40001, 104000},  // 40000 -> 80000 (doubling) -> 104000 (+30 %)
  };
  for (const Case& c : cases) {
    TDSListGroup group(c.initial);
    EXPECT_EQ(group.Allocate(c.first), 0);
    // A second count of 0 means no second call, since Allocate refuses 0.
    if (c.second > 0) {
      EXPECT_EQ(group.Allocate(c.second), c.first);
    }
    EXPECT_EQ(group.Capacity(), c.capacity) << c.initial << " " << c.first << " " << c.second;
    EXPECT_EQ(group.Used(), c.first + c.second);
  }
}

TEST(DSListGroup, CountOutOfBoundsResetAndRelease) {
  TDSListGroup group(10);
  EXPECT_EQ(ErrorOf([&] { group.Allocate(0); }), "DSListGroup count out of bounds (0)");
  EXPECT_EQ(ErrorOf([&] { group.Allocate(-3); }), "DSListGroup count out of bounds (-3)");
  // Neither the constructor nor a refused count reserves storage; that waits for the first valid
  // Allocate.
  EXPECT_FALSE(group.Initialised());
  group.Allocate(25);
  // 10 doubles to 20 and then to 40 before 25 slots fit.
  EXPECT_EQ(group.Capacity(), 40);
  group.Reset();
  EXPECT_EQ(group.Used(), 0);
  EXPECT_EQ(group.Capacity(), 40);
  EXPECT_EQ(group.Allocate(5), 0);
  // Reset kept the 40 slots for reuse. Release gives them up, so the next Allocate starts from the
  // initial 10 again.
  group.Release();
  EXPECT_FALSE(group.Initialised());
  EXPECT_EQ(group.Allocate(5), 0);
  EXPECT_EQ(group.Capacity(), 10);
}

TEST(DSList, LastRangeGrowsInPlaceOthersMove) {
  TDSListGroup group(100);
  TDSList a(group), b(group);
  a.Insert(0, 1);      // a takes slot 0
  a.Insert(1, 2);      // a is the last range: grows in place
  EXPECT_EQ(a.Start(), 0);
  EXPECT_EQ(a.Capacity(), 2);
  b.Insert(0, 10);     // b takes slot 2
  a.Insert(2, 3);      // a is no longer last: moves to a fresh range of 3
  EXPECT_EQ(a.Start(), 3);
  EXPECT_EQ(a.Capacity(), 3);
  b.Insert(1, 11);     // b is not last either: moves behind a
  EXPECT_EQ(b.Start(), 6);
  // Slots 0 and 1 were a's old range and slot 2 was b's; a now has 3 to 5 and b has 6 and 7, eight
  // in total.
  EXPECT_EQ(group.Used(), 8);  // the abandoned ranges stay counted
  EXPECT_EQ(Values(a), (std::vector<ondo::TDSListSlot>{1, 2, 3}));
  EXPECT_EQ(Values(b), (std::vector<ondo::TDSListSlot>{10, 11}));
}

TEST(DSList, InsertDeletePutAndBounds) {
  TDSListGroup group(0);
  TDSList list(group);
  EXPECT_EQ(ErrorOf([&] { list.Insert(1, 5); }), "DSList index out of bounds (1)");
  list.Insert(0, 5);
  list.Insert(1, 7);  // at count: appends
  list.Insert(0, 3);
  list.Insert(2, 6);
  EXPECT_EQ(Values(list), (std::vector<ondo::TDSListSlot>{3, 5, 6, 7}));
  // With four entries, index 4 would still append; 5 would leave a gap and is refused.
  EXPECT_EQ(ErrorOf([&] { list.Insert(5, 1); }), "DSList index out of bounds (5)");
  list.Delete(1);
  // A value wider than 32 bits shows that slots are not cut to 32.
  list.Put(0, 0xFFFFFFFFFFull);
  EXPECT_EQ(Values(list), (std::vector<ondo::TDSListSlot>{0xFFFFFFFFFFull, 6, 7}));
  for (int32_t bad : {-1, 3}) {
    const std::string text = "DSList index out of bounds (" + std::to_string(bad) + ")";
    EXPECT_EQ(ErrorOf([&] { list.Get(bad); }), text);
    EXPECT_EQ(ErrorOf([&] { list.Put(bad, 0); }), text);
    EXPECT_EQ(ErrorOf([&] { list.Delete(bad); }), text);
  }
}

TEST(DSList, CapacityAndCount) {
  TDSListGroup group(4);
  TDSList list(group);
  list.SetCount(3);
  EXPECT_EQ(Values(list), (std::vector<ondo::TDSListSlot>{0, 0, 0}));
  list.Put(2, 9);
  // The capacity may not fall below the three entries in use.
  EXPECT_EQ(ErrorOf([&] { list.SetCapacity(2); }), "DSList capacity out of bounds (2)");
  EXPECT_EQ(ErrorOf([&] { list.SetCount(-1); }), "DSList count out of bounds (-1)");
  list.SetCapacity(50);
  EXPECT_GE(list.Capacity(), 50);
  EXPECT_EQ(Values(list), (std::vector<ondo::TDSListSlot>{0, 0, 9}));
  list.SetCount(1);
  // Slot 2 held 9 before the list shrank; the old value must not come back.
  list.SetCount(3);  // slots that come back are zero
  EXPECT_EQ(Values(list), (std::vector<ondo::TDSListSlot>{0, 0, 0}));
}

TEST(DSList, ManyInsertsKeepEveryValue) {
  TDSListGroup group(0);
  TDSList odd(group), even(group);
  // Taking turns makes the two lists push each other out of the last range again and again.
  // Inserting at 0 puts the newest value first, so odd runs from 4999 down to 1 and even from 4998
  // down to 0.
  for (int32_t i = 0; i < 5000; ++i) {
    (i % 2 ? odd : even).Insert(0, static_cast<ondo::TDSListSlot>(i));
  }
  ASSERT_EQ(odd.Count(), 2500);
  for (int32_t i = 0; i < 2500; ++i) {
    EXPECT_EQ(odd.Get(i), static_cast<ondo::TDSListSlot>(4999 - 2 * i));
    EXPECT_EQ(even.Get(i), static_cast<ondo::TDSListSlot>(4998 - 2 * i));
  }
}
