#include "platform/mapi/codepage.h"

#include <gtest/gtest.h>

namespace ondo::test {
namespace {

using namespace platform::mapi;

TEST(CodePageTest, EightBitTextBecomesUtf8) {
  struct Case {
    std::uint32_t codePage;
    std::string bytes, utf8;
  };
  for (const Case& c : {Case{1252, "caf\xE9 \x80", "café €"}, Case{1251, "\xC0\xE1", "Аб"},
                        Case{28591, "\xE9", "é"}, Case{65001, "d\xC3\xA9j\xC3\xA0", "déjà"},
                        Case{932, "\x82\xA0", "あ"}, Case{99999, "\xE9", "é"},  // unknown: read as 1252
                        Case{65001, "a\xFF" "b", "a\xEF\xBF\xBD" "b"},             // undefined bytes: U+FFFD
                        Case{1252, "", ""}})
    EXPECT_EQ(CodePageToUtf8(c.bytes, c.codePage), c.utf8) << c.codePage;
  EXPECT_EQ(Utf16LeToUtf8(std::string("A\0\xE9\0\x42\x30", 6)), "Aéあ");
  EXPECT_EQ(Utf16LeToUtf8(std::string("A\0B", 3)), "A");  // an odd last byte is dropped
  EXPECT_EQ(CodePageCharset(28592), "ISO-8859-2");
}

}  // namespace
}  // namespace ondo::test
