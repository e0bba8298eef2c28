#include "search/web/webquery.h"

#include <gtest/gtest.h>

#include "store/tabs/tabtable.h"
#include "tests/search/search_fixture.h"

namespace ondo::test {
namespace {

TEST(EscapeUnsafeUrlCharsTest, EscapesEveryUnsafeByteAndKeepsTheRest) {
  const struct {
    std::string text, escaped;
  } cases[] = {
      {"a b", "a%20b"},
      {"\xC3\xBC", "%C3%BC"},  // ü, byte by byte
      {"a-b_c.d~", "a-b_c.d~"},
      {"\"<>\\^`{|}", "%22%3C%3E%5C%5E%60%7B%7C%7D"},
      {std::string("\t\x01\x7F", 3), "%09%01%7F"},
      {"100%?a=b&c/d:e;f@g+h,i$j!k*l'm(n)o#p[q]", "100%?a=b&c/d:e;f@g+h,i$j!k*l'm(n)o#p[q]"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(EscapeUnsafeUrlChars(c.text), c.escaped) << c.text;
}

class WebQueryTest : public SearchTest {
 protected:
  void SetUp() override {
    SearchTest::SetUp();
    TabInfoPtr tab = AppendTabInfo(0);
    tab->TabId = 0;
    tab->DatabaseId = 100;
    ASSERT_TRUE(SetCurrentTabInfo(0, tab));
  }
  void TearDown() override {
    ClearTabTable(0);
    SearchTest::TearDown();
  }
};

TEST_F(WebQueryTest, TheTypedTextBecomesTheEscapedWebQuery) {
  EXPECT_EQ(BuildWebQueryText(0, "a b"), "a%20b");
  EXPECT_EQ(BuildWebQueryText(0, "gr\xC3\xBCn"), "gr%C3%BCn");
  EXPECT_EQ(BuildWebQueryText(0, "a-b_c.d~"), "a-b_c.d~");
  EXPECT_EQ(BuildWebQueryText(0, ""), "") << "no query: the caller opens the search page";
}

}  // namespace
}  // namespace ondo::test
