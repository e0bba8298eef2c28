/*
 * Checks the names given to code page numbers and the conversion of UTF-16 text to bytes in a code
 * page.
 */
#include "core/text/codepage.h"

#include <gtest/gtest.h>

using namespace ondo;

TEST(CodePage, Names) {
  EXPECT_EQ(CodePageName(1252), "CP1252");
  EXPECT_EQ(CodePageName(65001), "UTF-8");
  EXPECT_EQ(CodePageName(0), "UTF-8");
  EXPECT_EQ(CodePageName(28591), "ISO-8859-1");
  EXPECT_EQ(CodePageName(28605), "ISO-8859-15");
}

TEST(CodePage, WideToCodePage) {
  // A character the code page lacks becomes one "?", and so does a whole surrogate pair or a lone
  // surrogate. Such a replacement still counts as success.
  struct Case {
    std::u16string text;
    unsigned codePage;
    std::string want;
  } cases[] = {
      {u"Caf\u00e9 \u20ac", 1252, "Caf\xE9 \x80"},
      {u"Caf\u00e9 \u20ac", 65001, "Caf\xC3\xA9 \xE2\x82\xAC"},
      {u"Caf\u00e9 \u20ac", 28591, "Caf\xE9 ?"},
      {u"\u65e5\u672c", 932, "\x93\xFA\x96\x7B"},
      {u"a\U0001F600b", 1252, "a?b"},
      {u"a\U0001F600b", 65001, "a\xF0\x9F\x98\x80" "b"},
      {std::u16string(u"a") + char16_t(0xD800) + u"b", 1252, "a?b"},
      {std::u16string(u"end") + char16_t(0xD800), 1252, "end?"},
      {u"", 1252, ""},
      {u"\u0416", 866, "\x86"},
  };
  for (const auto& c : cases) {
    bool ok = false;
    EXPECT_EQ(WideToCodePage(c.text, c.codePage, &ok), c.want) << c.codePage;
    EXPECT_TRUE(ok) << c.codePage;
  }
  // Starts as true, so the check below proves that an unknown code page sets it to false.
  bool ok = true;
  EXPECT_EQ(WideToCodePage(u"abc", 99999, &ok), "");
  EXPECT_FALSE(ok);
}
