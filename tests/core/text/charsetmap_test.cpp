/*
 * Checks the table that maps charset names to display names and font charset numbers.
 * LoadCharsetMapFile replaces one map shared by the process, and the lookups read it, so each test
 * depends on the file loaded last. The fixture loads the shipped table, while the file format test
 * writes its own. FontsHaveCharset builds on the lookups and asks a callback about each font
 * charset.
 */
#include "core/text/charsetmap.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "platform/folders.h"
#include "tests/support/test_env.h"

namespace ondo {
namespace {

// The map outlives a test, so TearDown loads an empty path to keep the shipped entries out of
// later tests.
class ShippedCharsetMap : public ::testing::Test {
 protected:
  void SetUp() override { LoadCharsetMapFile(test::BuildPath("lib/ondo/charsetmap.txt")); }
  void TearDown() override { LoadCharsetMapFile(""); }
};

TEST_F(ShippedCharsetMap, NamesMapToDisplayNamesAndFontCharsets) {
  // Names are matched without regard to case or surrounding blanks, and a display name also finds
  // itself. Unknown names give an empty display name and charset 1. As "utf-8" has charset 1 too,
  // that number alone does not mark a name as unknown.
  const struct {
    const char* name;
    const char* displayName;
    int fontCharset;
  } cases[] = {
      {"latin2", "Central European (ISO)", 238},
      {"LATIN2", "Central European (ISO)", 238},
      {" Iso-8859-2 ", "Central European (ISO)", 238},
      {"central european (iso)", "Central European (ISO)", 238},
      {"x-mac-chinesesimp", "Chinese Simplified (Mac)", 134},
      {"big5", "Chinese Traditional (Big5)", 136},
      {"windows-1252", "Western European (Windows)", 0},
      {"shift_jis", "Japanese (Shift-JIS)", 128},
      {"euc-kr", "Korean", 129},
      {"koi8-r", "Cyrillic (KOI8-R)", 204},
      {"iso-8859-7", "Greek (ISO)", 161},
      {"windows-1254", "Turkish (Windows)", 162},
      {"windows-1255", "Hebrew (Windows)", 177},
      {"windows-1256", "Arabic (Windows)", 178},
      {"windows-1257", "Baltic (Windows)", 186},
      {"windows-1258", "Vietnamese (Windows)", 163},
      {"tis-620", "Thai (Windows)", 222},
      {"symbol", "Symbol", 2},
      {"utf-8", "Unicode (UTF-8)", 1},
      {"no-such-charset", "", 1},
      {"", "", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CharsetDisplayName(c.name), c.displayName) << c.name;
    EXPECT_EQ(CharsetToFontCharset(c.name), c.fontCharset) << c.name;
  }
}

TEST_F(ShippedCharsetMap, EveryLineIsAnEntryAndNoAliasIsSharedByTwo) {
  std::ifstream in(test::SourcePath("core/data/charsetmap.txt"));
  std::string line;
  std::set<std::string> seen;
  int lines = 0;
  while (std::getline(in, line)) {
    ASSERT_FALSE(line.empty()) << "an empty line would end the map after line " << lines;
    ++lines;
    std::string display = line.substr(0, line.find('\t'));
    // The lines come from the source table, the lookup from the built one. A display name already
    // claimed as an alias by another entry would return that entry's name and fail here.
    EXPECT_EQ(CharsetDisplayName(display), display);
    EXPECT_TRUE(seen.insert(display).second) << display;
  }
  EXPECT_GT(lines, 0);
}

TEST(CharsetMapFile, ReadsUpToTheFirstEmptyLineAndPassesOverBadLines) {
  std::string path = platform::JoinPath(test::TestRoot(), "charsetmap.txt");
  // ",orphan" has no display name and the line with just a tab has nothing at all, so both are
  // passed over. A bare "\r\n" counts as empty and ends the map, so "two" stays unknown. The
  // temporary stream closes at the end of the statement, which puts the text on disk before the
  // load.
  std::ofstream(path) << "First (A)\tone, uno\r\n"
                         ",orphan\n"
                         "\t\n"
                         "Second (C)\tthree\n"
                         "\r\n"
                         "After (B)\ttwo\n";
  LoadCharsetMapFile(path);
  EXPECT_EQ(CharsetDisplayName("UNO"), "First (A)");
  EXPECT_EQ(CharsetDisplayName("orphan"), "");
  EXPECT_EQ(CharsetDisplayName("three"), "Second (C)");
  EXPECT_EQ(CharsetDisplayName("two"), "");
  // A file that cannot be opened must still clear the entries loaded before it.
  LoadCharsetMapFile(platform::JoinPath(test::TestRoot(), "missing.txt"));
  EXPECT_EQ(CharsetDisplayName("uno"), "");
  EXPECT_EQ(CharsetToFontCharset("uno"), 1);
}

TEST_F(ShippedCharsetMap, FontsHaveCharsetAsksEveryNameAndStopsAtTheFirstMiss) {
  std::vector<int> asked;
  // Records each question, so the tests see how far the list was followed as well as the answer.
  auto onlyWestern = [&](int fontCharset) {
    asked.push_back(fontCharset);
    return fontCharset == 0;
  };
  EXPECT_TRUE(FontsHaveCharset(" windows-1252 , iso-8859-1", onlyWestern));
  EXPECT_EQ(asked, (std::vector<int>{0, 0}));
  asked.clear();
  // windows-1252 asks for 0 and passes, big5 asks for 136 and fails, so the 204 of koi8-r is not
  // asked for.
  EXPECT_FALSE(FontsHaveCharset("windows-1252,big5,koi8-r", onlyWestern));
  EXPECT_EQ(asked, (std::vector<int>{0, 136}));
  EXPECT_TRUE(FontsHaveCharset("", onlyWestern));
  // No screen in this process: there are no screen fonts to ask.
  EXPECT_FALSE(FontsHaveCharset("windows-1252"));
}

}  // namespace
}  // namespace ondo
