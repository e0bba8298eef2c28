/*
 * Covers the small text helpers: reducing HTML to plain text, cleaning text for file names and
 * scripts, bounded copies, word search, splitting and packing. Many cases look at UTF-8, where a
 * cut in the wrong place would leave half a character. The bounded copies are run on a buffer
 * filled with "x", so a byte that should not have been written shows up. Similar helpers differ on
 * purpose at the edges, as with a trailing separator, so one cannot simply stand in for another.
 */
#include "core/text/strings.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace ondo;
using Strings = std::vector<std::string>;

TEST(HtmlToPlainText, Cases) {
  // A complete tag becomes one space, even inside the head, while the head's text is dropped. The
  // first page has six tags before "Tom" and two after "Jerry", hence six and two spaces. Head
  // tags are not counted as nested: the first "</head>" ends the dropping. Unknown names and
  // numbers out of range become one space, but "&#;", "&;", "&#x41;" and an entity without ";" are
  // copied. An unterminated tag is dropped without a space.
  struct Case {
    std::string html;
    std::string want;
  } cases[] = {
      {"<html><head><title>Title</title></head><body>Tom &amp; Jerry</body></html>", "      Tom & Jerry  "},
      {"plain text, no tags", "plain text, no tags"},
      {"a<br/>b", "a b"},
      {"&lt;x&GT; &Amp;", "<x> &"},
      {"&#65;&66;", "AB"},
      {"caf&#233; &#8217;s", "caf\xC3\xA9 \xE2\x80\x99s"},
      {"&nbsp;&quot;&hellip;", "   "},
      {"&#;&#x41;&amp", "&#;&#x41;&amp"},
      {"&#99999999;", " "},
      {"&a;", " "},
      {"&;", "&;"},
      {"<head>&amp;dropped</head>kept", "  kept"},
      {"<HEAD>x</Head>y", "  y"},
      {"<head lang=en>t</head>x", "  x"},
      {"<head><head>t</head>x</head>y", "   x y"},
      {"<head\n>t</head>x", "  x"},
      {"a <unterminated tag", "a "},
      {"Caf\xC3\xA9", "Caf\xC3\xA9"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(HtmlToPlainText(c.html), c.want) << c.html;
}

TEST(TextCleanUp, LineBreaksAndFileNames) {
  // CR LF counts as one break and a lone CR as another, but a lone LF is kept.
  EXPECT_EQ(LineBreaksToSpaces("a\r\nb\rc\td\ne"), "a b c d\ne");
  // Here a lone LF is a break too, and "\r\r\n" makes two: the CR, then the CR LF pair.
  EXPECT_EQ(LineBreaksToBr("a\r\nb\rc\nd\r\r\n"), "a<br>b<br>c<br>d<br><br>");
  // "/" is kept, so a path keeps its folders.
  EXPECT_EQ(UnderscoreInvalidFileChars("a:b*c\\d\"e?f<g>h|i/j.txt"), "a_b_c_d_e_f_g_h_i/j.txt");
  EXPECT_EQ(UnderscoreInvalidFileChars("Caf\xC3\xA9"), "Caf\xC3\xA9");
}

TEST(TextCleanUp, EscapeForScriptString) {
  // "<" is replaced because "</script>" would end the script block even inside a string. E2 80 A8
  // and E2 80 A9 are U+2028 and U+2029, which older JavaScript treats as line ends in a string. E2
  // 80 99 shares their first two bytes and must pass unchanged, as must a sequence cut short after
  // them.
  struct Case {
    const char* text;
    const char* want;
  } cases[] = {
      {"say \"hi\"", "say \\\"hi\\\""},
      {"it's", "it\\'s"},
      {"a\\b", "a\\\\b"},
      {"</script><b>", "&lt;/script&gt;&lt;b&gt;"},
      {"line1\r\nline2", "line1\\r\\nline2"},
      {"x\xE2\x80\xA8y\xE2\x80\xA9z", "x\\u2028y\\u2029z"},
      {"\xE2\x80\x99 \xE2\x80", "\xE2\x80\x99 \xE2\x80"},
  };
  for (const auto& c : cases) EXPECT_EQ(EscapeForScriptString(c.text), c.want) << c.text;
}

TEST(TextCleanUp, NameBeforeFirstDot) {
  // The folder part goes first, so the dot in "data.v2" does not count. A name that starts with a
  // dot gives an empty result.
  struct Case {
    const char* path;
    const char* want;
  } cases[] = {
      {"/home/u/data.v2/my.file.csv", "my"}, {"report.txt", "report"}, {"/a/b/README", "README"},
      {"/a/b/.hidden", ""},                  {"/a/b/", ""},            {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(NameBeforeFirstDot(c.path), c.want) << c.path;
}

TEST(TextCleanUp, ReplaceOrRemoveChar) {
  std::string text = "a,b,,c";
  ReplaceOrRemoveChar(text, ',', ';');
  EXPECT_EQ(text, "a;b;;c");
  // Passing the same character twice means removal, not a replacement that changes nothing.
  ReplaceOrRemoveChar(text, ';', ';');
  EXPECT_EQ(text, "abc");
}

TEST(TextCleanUp, BoundedCopies) {
  char buffer[8];
  std::memset(buffer, 'x', sizeof buffer);
  // Exactly four bytes are written and no terminator, so the fifth is still "x".
  CopyNulsAsSpaces(buffer, "a\0b\0", 4);
  EXPECT_EQ(std::string(buffer, 5), "a b x");

  struct Case {
    // The size includes the terminator, and a character that does not fit whole is left out. Size
    // 4 has room for three bytes of "ab" plus C3 A9, which would split the last character, so only
    // "ab" is copied.
    std::size_t size;
    std::string text;
    std::string want;
  } cases[] = {
      {8, "short", "short"},
      {4, "abcdef", "abc"},
      {1, "abc", ""},
      {5, "ab\xC3\xA9z", "ab\xC3\xA9"},
      {4, "ab\xC3\xA9z", "ab"},
      {4, "\xE2\x82\xAC\xE2\x82\xAC", "\xE2\x82\xAC"},
      {3, "\xE2\x82\xAC", ""},
  };
  for (const auto& c : cases) {
    std::memset(buffer, 'x', sizeof buffer);
    CopyTextBounded(buffer, c.size, c.text);
    EXPECT_EQ(std::string(buffer), c.want) << c.text << " in " << c.size;
  }
  buffer[0] = 'x';
  CopyTextBounded(buffer, 0, "abc");
  // With size 0 not even the terminator is written.
  EXPECT_EQ(buffer[0], 'x');
}

TEST(TextCleanUp, LetterKeys) {
  EXPECT_TRUE(IsLetterKey(65));
  EXPECT_TRUE(IsLetterKey(90));
  EXPECT_FALSE(IsLetterKey(64));
  EXPECT_FALSE(IsLetterKey(91));
  // 97 is a lower-case "a" in ASCII; only the codes 65 to 90 count.
  EXPECT_FALSE(IsLetterKey(97));
}

TEST(FindWholeWord, Positions) {
  // Positions are counted in bytes from 1, and 0 means not found. Letters and digits on either
  // side make a match part of a longer word, so "cat9" fails but "(cat)" gives 2. The accented
  // word is found at 8 because the word before it takes six bytes and the space one.
  struct Case {
    const char* word;
    const char* text;
    std::size_t want;
  } cases[] = {
      {"cat", "concatenate the cat", 17},
      {"cat", "cats and a cat", 12},
      {"cat", "cat", 1},
      {"cat", "cat, dog", 1},
      {"cat", "(cat)", 2},
      {"cat", "cat9 bobcat", 0},
      {"cat", "", 0},
      {"", "anything", 0},
      {"aa", "aaa aa", 5},
      {"caf\xC3\xA9", "caf\xC3\xA9s caf\xC3\xA9", 8},
  };
  for (const auto& c : cases) EXPECT_EQ(FindWholeWord(c.word, c.text), c.want) << c.word << " in " << c.text;
}

TEST(Splitting, SplitFields) {
  // One separator more means one field more, so a trailing comma gives an empty last field and an
  // empty line gives one empty field. The first CR or LF ends the line.
  struct Case {
    const char* line;
    Strings want;
  } cases[] = {
      {"a,b,c", {"a", "b", "c"}},
      {"a,,c,", {"a", "", "c", ""}},
      {"", {""}},
      {"a,b\rc,d", {"a", "b"}},
      {"a,b\nc", {"a", "b"}},
      {"\r\n", {""}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitFields(c.line, ','), c.want) << c.line;
}

TEST(Splitting, SplitOnCharAndNextPiece) {
  // Unlike SplitFields, a trailing separator adds no empty piece, and empty text gives no pieces.
  struct Case {
    const char* text;
    Strings want;
  } cases[] = {
      {"a;b;", {"a", "b"}}, {"a;;b", {"a", "", "b"}}, {";a", {"", "a"}}, {"", {}}, {";", {""}}, {"abc", {"abc"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitOnChar(c.text, ';'), c.want) << c.text;

  std::size_t pos = 0;
  EXPECT_EQ(NextPiece("k=v", pos, '='), "k");
  // The position moves past the separator, from 0 to 2, and at the last piece it stops at the
  // text's length.
  EXPECT_EQ(pos, 2u);
  EXPECT_EQ(NextPiece("k=v", pos, '='), "v");
  EXPECT_EQ(pos, 3u);
  EXPECT_EQ(NextPiece("k=v", pos, '='), "");
  // A position beyond the end is pulled back to the length, 3.
  pos = 99;
  EXPECT_EQ(NextPiece("k=v", pos, '='), "");
  EXPECT_EQ(pos, 3u);
}

TEST(Splitting, PackStrings) {
  char buffer[10];
  std::memset(buffer, 'x', sizeof buffer);
  // "abc" and "de" take 4 + 3 bytes with their NULs, leaving 3. "fghij" needs 6, so packing stops
  // there; "k" would fit but is not tried. The rest of the buffer is filled with NULs.
  EXPECT_EQ(PackStrings(buffer, sizeof buffer, {"abc", "de", "fghij", "k"}), 2u);
  EXPECT_EQ(std::string(buffer, sizeof buffer), std::string("abc\0de\0\0\0\0", 10));
  // Four bytes are just enough for "abc" and its NUL, so no extra NUL is needed at the end of the
  // list.
  EXPECT_EQ(PackStrings(buffer, 4, {"abc"}), 1u);
  EXPECT_EQ(PackStrings(buffer, 3, {"abc"}), 0u);
  EXPECT_EQ(PackStrings(buffer, 0, {"a"}), 0u);
  EXPECT_EQ(PackStrings(buffer, sizeof buffer, {"", ""}), 2u);
}

TEST(StackTraceText, AddressesInHex) {
  const std::string trace = StackTraceText(0);
  ASSERT_FALSE(trace.empty());
  std::size_t frames = 0;
  for (std::size_t pos = 0; pos < trace.size(); ++frames) {
    ASSERT_EQ(trace[pos], ' ');
    // The last address has no space after it, so npos is turned into the length; pos then reaches
    // the end and the loop stops.
    const std::size_t end = std::min(trace.find(' ', pos + 1), trace.size());
    const std::string hex = trace.substr(pos + 1, end - pos - 1);
    EXPECT_GE(hex.size(), 8u);
    EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos) << hex;
    pos = end;
  }
  // The argument leaves out that many frames, so one more gives a shorter trace and too many give
  // an empty one.
  const std::string deeper = StackTraceText(1);
  EXPECT_LT(deeper.size(), trace.size());
  EXPECT_EQ(StackTraceText(1000), "");
}
