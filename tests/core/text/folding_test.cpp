/*
 * Checks the character classes and the folding that lets texts compare without regard to case and
 * accents. The byte tables cover ASCII, while FoldText decodes UTF-8, folds code point by code
 * point and keeps malformed bytes. CompareFoldedText and EqualFoldedText must agree with the bytes
 * FoldText produces, since sorting and equality would otherwise contradict each other. Malformed
 * input is part of the contract and appears in several tests.
 */
#include "core/text/folding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace ondo;

namespace {

// Shows bytes as hex pairs, so a mismatch in malformed UTF-8 stays readable. The loop variable is
// unsigned because a negative char would index outside the digits.
std::string Hex(std::string_view s) {
  std::string out;
  for (unsigned char c : s) {
    static const char* digits = "0123456789abcdef";
    out += digits[c >> 4];
    out += digits[c & 15];
    out += ' ';
  }
  return out;
}

}  // namespace

TEST(CharTables, BytesFromOneHundredTwentyEightMapToThemselves) {
  for (unsigned c = 0; c < 256; ++c) {
    const auto b = static_cast<unsigned char>(c);
    EXPECT_EQ(FoldChar(b), b) << c;
    // Only the 26 ASCII capitals change: 'A' is 65 and becomes 97. Bytes from 128 up may be parts
    // of UTF-8 sequences and must stay.
    const unsigned want = (c >= 'A' && c <= 'Z') ? c + 32 : c;
    EXPECT_EQ(LowerChar(b), want) << c;
  }
}

TEST(CharTables, ClassesOfEachByte) {
  // Which classes hold each byte, as letters: P printable, T plain text,
  // L letter, N letter or digit, U upper, V vowel, S space, C punctuation,
  // R separator, D digit.
  struct Case { unsigned c; const char* classes; } cases[] = {
      {0, "TSR"},    {'\t', "PTSR"}, {'\n', "PTSR"}, {'\r', "PTSR"}, {' ', "PTSR"}, {1, ""},
      {127, ""},     {'A', "PTLNUV"}, {'B', "PTLNU"}, {'e', "PTLNV"}, {'z', "PTLN"}, {'0', "PTND"},
      {'9', "PTND"}, {'!', "PTCR"},  {'/', "PTCR"},  {'@', "PTCR"},  {'[', "PTCR"}, {'`', "PTCR"},
      {'~', "PTCR"}, {0x80, ""},     {0xA0, ""},     {0xC9, ""},     {0xE9, ""},    {0xFF, ""},
  };
  for (const Case& k : cases) {
    // The cast makes bytes from 128 up negative where char is signed, so the class tests have to
    // cope with such values. None of the high bytes listed belongs to a class.
    const char ch = static_cast<char>(k.c);
    std::string got;
    if (IsPrintableChar(ch)) got += 'P';
    if (IsPlainTextChar(ch)) got += 'T';
    if (IsAsciiLetter(ch)) got += 'L';
    if (IsAsciiLetterOrDigit(ch)) got += 'N';
    if (IsUpperLetter(ch)) got += 'U';
    if (IsVowel(ch)) got += 'V';
    if (IsSpaceChar(ch)) got += 'S';
    if (IsPunctuation(ch)) got += 'C';
    if (IsSeparator(ch)) got += 'R';
    if (IsAsciiDigit(ch)) got += 'D';
    EXPECT_EQ(got, k.classes) << "byte " << k.c;
  }
}

TEST(CharTables, SetsAgreeWithTheTests) {
  for (unsigned c = 0; c < 256; ++c) {
    const auto b = static_cast<unsigned char>(c);
    const char ch = static_cast<char>(c);
    // A separator is a space character or punctuation, and the sets must say the same as the
    // single tests for each byte.
    EXPECT_EQ(SeparatorChars().Has(b), IsSpaceChar(ch) || IsPunctuation(ch)) << c;
    EXPECT_EQ(AlphaNumChars().Has(b), IsAsciiLetter(ch) || IsAsciiDigit(ch)) << c;
  }
  // One bit for each of the 256 byte values makes 32 bytes.
  EXPECT_EQ(sizeof(CharSet), 32u);
}

TEST(CharTables, LowerCaseTextKeepsLengthAndUtf8) {
  EXPECT_EQ(LowerCaseText(""), "");
  EXPECT_EQ(LowerCaseText("ABC xyz 09"), "abc xyz 09");
  EXPECT_EQ(LowerCaseText("CAF\xC3\x89"), "caf\xC3\x89");  // É is left whole
}

TEST(Folding, CodePoints) {
  // Each code point folds to exactly one, so Æ becomes a single "a" and ß a single "s". Letters
  // whose mark is not treated as an accent, such as ł, stay, and so do the precomposed Japanese
  // and Korean characters. Values that are no valid code points come back unchanged.
  struct Case { char32_t in, want; } cases[] = {
      // ASCII
      {U'A', U'a'}, {U'Z', U'z'}, {U'a', U'a'}, {U'@', U'@'}, {U'[', U'['}, {0, 0},
      // Western European 8-bit set, as real characters
      {U'É', U'e'}, {U'é', U'e'}, {U'Æ', U'a'}, {U'ß', U's'}, {0xA0, U' '}, {U'À', U'a'},
      {U'Ç', U'c'}, {U'Ð', U't'}, {U'Þ', U't'}, {U'×', U'x'}, {U'÷', U'/'}, {U'½', U'/'},
      {U'¿', U'?'}, {U'²', U'2'}, {U'µ', U'u'}, {U'ª', U'a'}, {U'ÿ', U'y'},
      {U'€', U'$'}, {U'Š', U's'}, {U'Œ', U'o'}, {U'œ', U'o'}, {U'Ž', U'z'}, {U'Ÿ', U'y'},
      {U'’', U'\''}, {U'‘', U'\''}, {U'“', U'"'}, {U'–', U'-'}, {U'—', U'-'}, {U'…', U'.'},
      {U'ƒ', U'f'}, {U'‰', U'/'}, {U'†', U'!'},
      // ... and those that stand for themselves
      {U'§', U'§'}, {U'©', U'©'}, {U'®', U'®'}, {U'º', U'º'}, {U'™', U'™'}, {U'˜', U'˜'},
      {U'¨', U'¨'}, {0x81, 0x81},
      // Unicode letters and accents
      {U'Ā', U'a'}, {U'ệ', U'e'}, {U'Ệ', U'e'}, {U'Ω', U'ω'}, {U'Ά', U'α'}, {U'Ж', U'ж'},
      {U'Ё', U'е'}, {U'ẞ', U's'}, {U'İ', U'i'}, {0x212B, U'a'} /* Angstrom sign */, {0x212A, U'k'} /* Kelvin sign */,
      {U'Ǽ', U'a'}, {U'ł', U'ł'}, {U'中', U'中'}, {U'가', U'가'}, {U'が', U'が'},
      {U'𐐀', U'𐐨'} /* Deseret, above the basic plane */, {U'😀', U'😀'},
      // combining accents and non-code-points stay
      {0x0301, 0x0301}, {0xD800, 0xD800}, {0x110000, 0x110000},
  };
  for (const Case& c : cases) {
    // The casts make a failure print as numbers instead of characters.
    EXPECT_EQ(static_cast<uint32_t>(FoldCodePoint(c.in)), static_cast<uint32_t>(c.want))
        << "U+" << std::hex << static_cast<uint32_t>(c.in);
  }
}

TEST(Folding, Texts) {
  // A combining accent vanishes from a text, although FoldCodePoint returns it unchanged when
  // asked alone, so the dropping happens in FoldText. Malformed bytes stay one by one while their
  // neighbours still fold: in "A\xC9Z" both letters become small around the kept byte.
  struct Case { std::string in, want; } cases[] = {
      {"", ""},
      {"Hello World", "hello world"},
      {"Café", "cafe"},
      {"CAFÉ", "cafe"},
      {"cafe\xCC\x81", "cafe"},  // decomposed é
      {"Œuvre – Straße’s", "ouvre - strase's"},
      {"ΆΘΗΝΑ", "αθηνα"},
      {"Москва", "москва"},
      {"日本語", "日本語"},
      {"A\xF0\x90\x90\x80Z", "a\xF0\x90\x90\xA8z"},
      // malformed bytes are kept as they are and nothing else is disturbed
      {"A\xC9Z", "a\xC9z"},
      {"\x80\xBF", "\x80\xBF"},
      {"X\xE2\x82", "x\xE2\x82"},          // cut sequence at the end
      {"\xC0\xAF", "\xC0\xAF"},            // overlong "/"
      {"\xED\xA0\x80", "\xED\xA0\x80"},    // surrogate
      {"\xF5\x80\x80\x80", "\xF5\x80\x80\x80"},
      {"\xC3", "\xC3"},                    // lead byte alone
  };
  for (const Case& c : cases) EXPECT_EQ(Hex(FoldText(c.in)), Hex(c.want)) << c.in;
}

TEST(Folding, NoByteOfASequenceIsFoldedOnItsOwn) {
  // The bytes of É (C3 89) and of other sequences must not be taken as
  // single characters: folding keeps every valid sequence whole.
  for (char32_t cp = 0x80; cp < 0x3000; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    std::string in;
    AppendUtf8(in, cp);
    // The brackets act as guards: a sequence read too far would swallow the ">" behind it.
    std::string folded = FoldText("<" + in + ">");
    // Stops the test on a shorter result, because front() and back() on an empty string are
    // undefined.
    ASSERT_GE(folded.size(), 2u);
    EXPECT_EQ(folded.front(), '<');
    EXPECT_EQ(folded.back(), '>');
    std::string want;
    // For a combining accent nothing is expected between the brackets.
    if (!IsCombiningAccent(cp)) AppendUtf8(want, FoldCodePoint(cp));
    EXPECT_EQ(folded, "<" + want + ">") << std::hex << static_cast<uint32_t>(cp);
  }
}

TEST(Folding, ComparisonAndEquality) {
  // Results are exactly -1, 0 or 1. Order follows the folded bytes: É folds to "e", 0x65, which
  // sorts before the stray byte 0xC9. "Straße" folds to "strase", so it equals that word and comes
  // before "strasse", where "e" meets "s".
  struct Case { std::string a, b; int want; } cases[] = {
      {"", "", 0},           {"Café", "cafe", 0},    {"CAFÉ", "café", 0},  {"cafe\xCC\x81", "CAFE", 0},
      {"a", "B", -1},        {"B", "a", 1},          {"abc", "ab", 1},     {"ab", "abc", -1},
      {"Ärger", "arges", -1}, {"zebra", "Éclair", 1}, {"x\xC9", "x\xC3\x89", 1}, {"x\xC9", "x\xCA", -1},
      {"Straße", "STRASSE", -1}, {"Straße", "strase", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompareFoldedText(c.a, c.b), c.want) << c.a << " vs " << c.b;
    // Swapping the texts must flip the sign, which std::sort below relies on for a valid order.
    EXPECT_EQ(CompareFoldedText(c.b, c.a), -c.want) << c.b << " vs " << c.a;
    EXPECT_EQ(EqualFoldedText(c.a, c.b), c.want == 0) << c.a << " vs " << c.b;
  }
}

TEST(Folding, SortingAgreesWithTheFoldedBytes) {
  std::vector<std::string> words = {"éclair", "Zebra", "apple", "Émile", "ábc", "Ω", "zoo", "ECLAT", "日本"};
  std::vector<std::string> byFold = words, byBytes = words;
  // One list is sorted by the direct comparison, the other by folding both texts first, and both
  // must arrive at the same order.
  std::sort(byFold.begin(), byFold.end(),
            [](const std::string& a, const std::string& b) { return CompareFoldedText(a, b) < 0; });
  std::stable_sort(byBytes.begin(), byBytes.end(),
                   [](const std::string& a, const std::string& b) { return FoldText(a) < FoldText(b); });
  // Compares folded texts and not the words, because words that fold alike may stand in either
  // order.
  for (std::size_t i = 0; i < words.size(); ++i) EXPECT_EQ(FoldText(byFold[i]), FoldText(byBytes[i])) << i;
}
