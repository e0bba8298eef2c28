// Random and mutated pages through the tokenizer: every run must end, every
// piece must lie inside the text, and the pieces must tile the text from its
// first "<" on.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "core/text/htmlscanner.h"
#include "core/text/strings.h"

using namespace ondo;

namespace {

// Each page leads into a different branch of the tokenizer: a charset in a meta tag, a script
// holding "a < b" and a quoted "</p>", a comment holding a tag, and an attribute whose quote is
// never closed. Mutations start here, so edits fall near real structure.
const char* const kSeedPages[] = {
    "<html><head><title>T</title><meta http-equiv=\"Content-Type\" content=\"text/html; "
    "charset=utf-8\"></head><body bgcolor=white><p class='x'>Caf\xC3\xA9 &#233; &amp;</p></body></html>",
    "<script type=\"text/javascript\">if (a < b && c > d) document.write('</p>');</script><p>",
    "<!-- comment <b> --><frameset><frame src=a.html name=top><frame src='b.html'></frameset>",
    "<a href=x checked value=\"\" t='unterminated><img src = y.png / ><br/></SCRIPT >",
};

// Markup characters dominate, so random strings often form tags, quotes and entities. The last
// three bytes can form the valid pair C3 A9 or turn up as stray UTF-8 bytes.
const char kAlphabet[] = "<>/!-=\"' \t\r\nabcsriptSCRIPT&#;0123456789\xC3\xA9\x80";

std::string RandomText(std::mt19937& rng) {
  std::uniform_int_distribution<int> length(0, 80);
  // The upper bound is inclusive and sizeof counts the terminating NUL, so the last real character
  // sits at sizeof - 2.
  std::uniform_int_distribution<int> pick(0, sizeof(kAlphabet) - 2);
  std::string out;
  for (int n = length(rng); n > 0; --n) out += kAlphabet[pick(rng)];
  return out;
}

std::string Mutate(std::string text, std::mt19937& rng) {
  std::uniform_int_distribution<int> edits(1, 8);
  for (int n = edits(rng); n > 0; --n) {
    // The position may equal the size. Insert and resize accept that, while erase and overwrite
    // test for it first.
    const std::size_t at = text.empty() ? 0 : rng() % (text.size() + 1);
    switch (rng() % 4) {
      case 0:  // delete a run
        if (at < text.size()) text.erase(at, 1 + rng() % 6);
        break;
      case 1:  // insert random characters
        text.insert(at, RandomText(rng).substr(0, 1 + rng() % 8));
        break;
      case 2:  // overwrite one byte with any value, NUL included
        if (at < text.size()) text[at] = static_cast<char>(rng() % 256);
        break;
      default:  // cut the text short
        text.resize(at);
        break;
    }
  }
  return text;
}

// An empty piece passes at the very end of the text, but a null pointer fails even when its length
// is 0.
bool Inside(const char* p, std::size_t n, std::string_view text) {
  return p >= text.data() && p + n <= text.data() + text.size();
}

void CheckTag(std::string_view fromTag, std::string_view scanned) {
  THtmlTag tag;
  // The result is ignored because unclosed tags must stay in bounds too.
  tag.Parse(fromTag);
  const char *name = nullptr, *value = nullptr;
  std::size_t nameLength = 0, valueLength = 0;
  if (tag.GetName(name, nameLength)) {
    ASSERT_TRUE(Inside(name, nameLength, scanned));
  }
  std::size_t attributes = 0;
  while (tag.NextAttribute(name, nameLength, value, valueLength)) {
    ASSERT_TRUE(Inside(name, nameLength, scanned));
    ASSERT_TRUE(Inside(value, valueLength, scanned));
    // Stops a NextAttribute that fails to advance from looping forever.
    ASSERT_LE(++attributes, fromTag.size());
  }
}

void CheckPage(const std::string& text) {
  const std::string_view scanned(text.c_str());  // the tokenizer stops at a NUL
  THtmlScanner scanner(text);
  const char* start = nullptr;
  std::size_t length = 0, offset = 0, calls = 0;
  bool isTag = false;
  // Without a "<", find gives npos and min turns it into the size, so the check after the loop
  // holds with no pieces at all.
  std::size_t expected = std::min(scanned.find('<'), scanned.size());
  while (scanner.Next(start, length, isTag, offset)) {
    ASSERT_LE(++calls, scanned.size()) << "no end: " << text;
    ASSERT_GT(length, 0u);
    // Starting exactly where the last piece ended rules out both gaps and overlaps.
    ASSERT_EQ(offset, expected) << text;
    ASSERT_EQ(start, text.data() + offset);
    ASSERT_LE(offset + length, scanned.size()) << text;
    expected = offset + length;
    if (isTag) CheckTag(scanner.TextFrom(offset), scanned);
  }
  ASSERT_EQ(expected, scanned.size()) << text;
  // A tag read straight from the text, NULs and all, stays before the next NUL.
  for (std::size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1)) {
    const std::string_view from = std::string_view(text).substr(at);
    // A failed ASSERT only returns from the function it stands in; this wrapper makes a failure in
    // CheckTag end CheckPage too.
    ASSERT_NO_FATAL_FAILURE(CheckTag(from, from.substr(0, from.find('\0'))));
  }
  CharsetFromContentType(text);
  const std::string escaped = EscapeXmlText(text);
  // "&" is not in the list because the escapes themselves begin with it.
  ASSERT_EQ(escaped.find_first_of("<>\"", 0), std::string::npos);
  DecodeNumericEntities(escaped);
  ASSERT_LE(HtmlToPlainText(text).size(), text.size());
}

}  // namespace

TEST(HtmlFuzz, RandomAndMutatedPagesStayInBounds) {
  // The fixed seed repeats the same generator sequence, so a failing page can be produced again.
  std::mt19937 rng(20240611);
  for (const char* page : kSeedPages) ASSERT_NO_FATAL_FAILURE(CheckPage(page));
  for (int i = 0; i < 3000; ++i) {
    const std::string text = i % 2 ? RandomText(rng) : Mutate(kSeedPages[rng() % std::size(kSeedPages)], rng);
    ASSERT_NO_FATAL_FAILURE(CheckPage(text));
  }
}
