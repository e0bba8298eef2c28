/*
 * Checks a sort order made of keys, each a field number with a direction, held in numbered slots
 * that may be empty. The order owns its keys, so the tests look closely at copying: a copy must
 * have key objects of its own. Comparison and lookup have to cope with empty slots and null
 * arguments. Access by a bad index throws and does not return null, since null already means an
 * empty slot.
 */
#include "core/text/sortorder.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace ondo {
namespace {

TSortSpec Spec(std::initializer_list<std::pair<int, bool>> keys) {
  TSortSpec spec;
  for (const auto& [field, backward] : keys) spec.AddKey(field, backward);
  return spec;
}

TEST(FieldSortInfoTest, CopySameAsAndToggle) {
  TFieldSortInfo key(7, false);
  auto copy = TFieldSortInfo::CreateCopy(key);
  EXPECT_TRUE(copy->SameAs(key));
  copy->ToggleDirection();
  EXPECT_TRUE(copy->Backward());
  // A different direction alone makes two keys differ, even on the same field.
  EXPECT_FALSE(copy->SameAs(key));
  copy->ToggleDirection();
  EXPECT_TRUE(copy->SameAs(key));
  EXPECT_FALSE(TFieldSortInfo(8, false).SameAs(key));
}

TEST(SortSpecTest, DeepCopy) {
  TSortSpec original = Spec({{3, true}, {1, false}});
  auto copy = TSortSpec::CreateCopy(&original);
  ASSERT_EQ(copy->Count(), 2);
  EXPECT_TRUE(copy->SameAs(&original));
  // Compares addresses: SameAs would also hold if both orders shared one key object.
  EXPECT_NE(copy->GetSortInfo(0), original.GetSortInfo(0));
  // Changing the copy leaves the original as it was, and the other way round.
  copy->GetSortInfo(0)->ToggleDirection();
  EXPECT_TRUE(original.GetSortInfo(0)->Backward());
  // With shared keys, clearing the original would leave the copy pointing at freed objects.
  original.Clear();
  EXPECT_EQ(copy->Count(), 2);
  EXPECT_EQ(copy->GetSortInfo(1)->FieldNumber(), 1);

  // A null source gives an empty order, not a null pointer.
  EXPECT_EQ(TSortSpec::CreateCopy(nullptr)->Count(), 0);

  // Slot 0 is left empty on purpose, so assignment has to carry a null key across without reading
  // through it.
  TSortSpec withEmptySlot(2);
  withEmptySlot.SetSortInfo(1, std::make_unique<TFieldSortInfo>(4, true));
  TSortSpec assigned;
  assigned = withEmptySlot;
  EXPECT_EQ(assigned.GetSortInfo(0), nullptr);
  EXPECT_TRUE(assigned.SameAs(&withEmptySlot));
}

TEST(SortSpecTest, SameAs) {
  const TSortSpec ab = Spec({{1, false}, {2, true}});
  struct Case {
    TSortSpec other;
    bool same;
  };
  Case cases[] = {
      {Spec({{1, false}, {2, true}}), true},
      {Spec({{2, true}, {1, false}}), false},  // same keys, other order
      {Spec({{1, false}, {2, false}}), false},
      {Spec({{1, false}}), false},
      {Spec({{1, false}, {2, true}, {3, false}}), false},
      {TSortSpec(2), false},
  };
  for (const Case& c : cases) EXPECT_EQ(ab.SameAs(&c.other), c.same);
  // Null matches nothing, not even an order without keys.
  EXPECT_FALSE(ab.SameAs(nullptr));
  EXPECT_FALSE(TSortSpec().SameAs(nullptr));
  EXPECT_FALSE(TSortSpec().SameAs(&cases[0].other));
  const TSortSpec empty;
  EXPECT_TRUE(TSortSpec().SameAs(&empty));
  // Entry 5 of the table is TSortSpec(2), whose empty slots match those of another such order.
  // Adding a case before it shifts this index.
  EXPECT_TRUE(TSortSpec(2).SameAs(&cases[5].other));
}

TEST(SortSpecTest, FindFieldAndIndexOfField) {
  // Field 5 appears twice with opposite directions, so the check on Backward shows that the first
  // key wins.
  const TSortSpec spec = Spec({{5, false}, {9, true}, {5, true}});
  EXPECT_EQ(spec.IndexOfField(5), 0);
  EXPECT_EQ(spec.IndexOfField(9), 1);
  EXPECT_EQ(spec.IndexOfField(6), -1);
  EXPECT_EQ(spec.FindField(5), spec.GetSortInfo(0));
  EXPECT_FALSE(spec.FindField(5)->Backward());
  EXPECT_EQ(spec.FindField(6), nullptr);

  TSortSpec gaps(3);
  gaps.SetSortInfo(2, std::make_unique<TFieldSortInfo>(9, false));
  EXPECT_EQ(gaps.IndexOfField(9), 2);
  // An empty slot is passed over and is not taken for field number 0.
  EXPECT_EQ(gaps.FindField(0), nullptr);
}

TEST(SortSpecTest, SlotsAndRangeErrors) {
  TSortSpec spec(2);
  EXPECT_EQ(spec.Count(), 2);
  EXPECT_EQ(spec.GetSortInfo(1), nullptr);
  spec.SetSortInfo(0, std::make_unique<TFieldSortInfo>(1, false));
  spec.SetSortInfo(0, std::make_unique<TFieldSortInfo>(2, true));  // replaces, frees the first
  EXPECT_EQ(spec.GetSortInfo(0)->FieldNumber(), 2);
  spec.AddKey(3, false);
  EXPECT_EQ(spec.Count(), 3);
  // With three slots the valid indexes are 0 to 2, so 3 is the first one past the end.
  for (int index : {-1, 3, 100}) {
    EXPECT_THROW(spec.GetSortInfo(index), std::out_of_range);
    EXPECT_THROW(spec.SetSortInfo(index, std::make_unique<TFieldSortInfo>(1, false)), std::out_of_range);
  }
  spec.Clear();
  EXPECT_EQ(spec.Count(), 0);
  // After Clear even index 0 is out of range.
  EXPECT_THROW(spec.GetSortInfo(0), std::out_of_range);
}

}  // namespace
}  // namespace ondo
