// The status bar's texts: the result count and the status link.
#include "mainwindow/window/statustext.h"

#include <gtest/gtest.h>

namespace ondo {
namespace {

// The first argument is a zero-based row, so 4 reads as "5 of"; -1 stands for no row and leaves
// the total alone. The row gets thousands separators as well as the total: 999999 becomes
// "1,000,000".
TEST(StatusTextTest, ResultCounts) {
  EXPECT_EQ(ResultCountText(4, 12345), "5 of 12,345");
  EXPECT_EQ(ResultCountText(-1, 12345), "12,345 results found");
  EXPECT_EQ(ResultCountText(-1, 0), "0 results found");
  EXPECT_EQ(ResultCountText(999999, 1000000), "1,000,000 of 1,000,000");
}

TEST(StatusTextTest, StatusLinks) {
  struct Case {
    const char* text;
    const char* plain;
    char code;
    const char* link;
  };
  // A link is "$", one code letter, "=" and the link's words; the text before the "$" stays plain.
  // Without a link the code is 0 and the whole text, marker included, comes back as plain.
  const Case cases[] = {
      {"file not indexed: $A=too large", "file not indexed: ", 'A', "too large"},
      {"file not indexed: $C=excluded extension", "file not indexed: ", 'C', "excluded extension"},
      {"file indexed", "file indexed", 0, ""},
      {"near the end $A=ab", "near the end $A=ab", 0, ""},  // four characters after "$"
      {"just $A=abc", "just ", 'A', "abc"},                // five
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const TStatusLinkText parts = SplitStatusText(c.text);
    EXPECT_EQ(parts.plain, c.plain);
    EXPECT_EQ(parts.code, c.code);
    EXPECT_EQ(parts.link, c.link);
  }
  EXPECT_EQ(OptionsPageOfStatusLink('A'), 65537);
  EXPECT_EQ(OptionsPageOfStatusLink('B'), 65537);
  EXPECT_EQ(OptionsPageOfStatusLink('C'), 196609);
  // A letter with no options page gives 0.
  EXPECT_EQ(OptionsPageOfStatusLink('D'), 0);
}

}  // namespace
}  // namespace ondo
