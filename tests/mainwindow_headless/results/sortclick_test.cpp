// The header click's sort rules on a tab's sort order.
#include "mainwindow/results/sortclick.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ondo {
namespace {

struct Key {
  int32_t field;
  bool descending;
  bool operator==(const Key&) const = default;
};

TSortSpec Spec(const std::vector<Key>& keys) {
  TSortSpec spec;
  for (const Key& key : keys) spec.AddKey(key.field, key.descending);
  return spec;
}

std::vector<Key> Keys(const TSortSpec& spec) {
  std::vector<Key> keys;
  for (int32_t i = 0; i < spec.Count(); ++i) keys.push_back({spec.GetSortInfo(i)->FieldNumber(), spec.GetSortInfo(i)->Backward()});
  return keys;
}

TEST(SortClickTest, ClicksChangeTheOrder) {
  struct Case {
    const char* what;
    std::vector<Key> before;
    int32_t field;
    int32_t tab;
    bool shift;
    std::vector<Key> after;
  };
  const Case cases[] = {
      {"first date click, files tab: newest first", {{1, false}}, 4, 0, false, {{4, true}}},
      {"first date click, e-mail tab", {}, 4, 2, false, {{4, true}}},
      {"first date click, attachments tab", {}, 4, 3, false, {{4, true}}},
      {"first date click, IM tab", {}, 4, 11, false, {{4, true}}},
      {"first date click, contacts tab: oldest first", {{1, false}}, 4, 6, false, {{4, false}}},
      {"another column ascending", {{4, true}}, 2, 0, false, {{2, false}}},
      {"the only key flips", {{2, false}}, 2, 0, false, {{2, true}}},
      {"the only date key flips back", {{4, true}}, 4, 0, false, {{4, false}}},
      {"one of several keys becomes the only one, default direction", {{2, true}, {4, false}}, 4, 0, false, {{4, true}}},
      {"Shift adds a key", {{2, false}}, 4, 0, true, {{2, false}, {4, true}}},
      {"Shift on a key of several flips it", {{2, false}, {4, true}}, 2, 0, true, {{2, true}, {4, true}}},
      {"a fourth Shift key adds nothing", {{1, false}, {2, false}, {3, false}}, 5, 0, true,
       {{1, false}, {2, false}, {3, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TSortSpec spec = Spec(c.before);
    THeaderClickRecord click;
    click.keepOtherKeys = c.shift;
    ApplyHeaderClick(spec, c.field, c.tab, click);
    EXPECT_EQ(Keys(spec), c.after);
  }
}

TEST(SortClickTest, AnExplicitDirectionWins) {
  THeaderClickRecord click;
  click.explicitDirection = true;
  click.descending = false;
  EXPECT_FALSE(SortKeyDescending(4, 0, click));
  click.descending = true;
  TSortSpec spec;
  ApplyHeaderClick(spec, 1, 6, click);
  EXPECT_EQ(Keys(spec), (std::vector<Key>{{1, true}}));
}

TEST(SortClickTest, TheEmailTabsLowerHeaderPartIsTheField) {
  EXPECT_TRUE(HeaderClickFocusesField(2, 13));
  EXPECT_FALSE(HeaderClickFocusesField(2, 12));
  EXPECT_FALSE(HeaderClickFocusesField(0, 30));
}

TEST(SortClickTest, PlusAndMinusKeys) {
  for (int key : {107, 187}) EXPECT_TRUE(IsPlusKey(key) && !IsMinusKey(key)) << key;
  for (int key : {109, 189}) EXPECT_TRUE(IsMinusKey(key) && !IsPlusKey(key)) << key;
  EXPECT_FALSE(IsPlusKey(61) || IsMinusKey(45));
}

}  // namespace
}  // namespace ondo
