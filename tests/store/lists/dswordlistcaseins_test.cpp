#include "store/lists/dswordlistcaseins.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ondo::CompareFolded;

TEST(CompareFolded, FoldsOnlyAToZ) {
  struct Case {
    const char* a;
    const char* b;
    int strict;
    int loose;
  };
  const Case cases[] = {
      {"Mail", "mAIL", 0, 0},
      {"abc", "ABD", -1, -1},
      {"ABD", "abc", 1, 'c'},
      {"abc", "AB", 1, 0},             // loose: a text equals any text it begins with
      {"AB", "abc", -1, -1},
      {"", "", 0, 0},
      {"[", "a", -1, -1},              // '[' lies between Z and a; a is compared as a
      {"_", "A", -1, -1},              // '_' (95) is below 'a' (97) though above 'A'
      {"\xC3\x89", "\xC3\xA9", -1, -1},  // É and é: UTF-8 bytes are not folded
      {"\xC3\xA9", "e", 1, 'e'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompareFolded(c.a, c.b, true), c.strict) << c.a << " " << c.b;
    EXPECT_EQ(CompareFolded(c.a, c.b, false), c.loose) << c.a << " " << c.b;
  }
}

TEST(DSWordListCaseIns, IgnoresTheCaseOfAToZ) {
  ondo::TDSWordListCaseIns list;
  list.Sorted = true;
  for (const char* word : {"Zeta", "alpha", "Beta", "\xC3\x89t\xC3\xA9", "\xC3\xA9t\xC3\xA9"}) list.Add(word);
  std::vector<std::string> words;
  for (int32_t i = 0; i < list.Count(); ++i) words.push_back(list.GetWord(i));
  EXPECT_EQ(words, (std::vector<std::string>{"alpha", "Beta", "Zeta", "\xC3\x89t\xC3\xA9", "\xC3\xA9t\xC3\xA9"}));
  int32_t index = -1;
  EXPECT_TRUE(list.Find("BETA", index));
  EXPECT_EQ(index, 1);
  EXPECT_TRUE(list.Find("zeta", index));
  EXPECT_EQ(index, 2);
  // An accented capital and its small letter stay two words.
  EXPECT_TRUE(list.Find("\xC3\x89T\xC3\xA9", index));
  EXPECT_EQ(index, 3);
  EXPECT_FALSE(list.Find("\xC3\x89T\xC3\x89", index));
}
