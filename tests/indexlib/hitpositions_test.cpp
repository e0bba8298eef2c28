// Hit positions of a term in a text, over a stand-in tokenizer (ASCII words,
// lower-cased); the library's own tokenizer is tested through the library.
#include "indexlib/hitpositions.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>

namespace ondo::indexlib {

// gtest finds this by argument-dependent lookup, so it stays outside the unnamed namespace.
void PrintTo(const HitPosition& p, std::ostream* os) { *os << "{" << p.start << "," << p.length << "," << p.flags << "}"; }

namespace {

std::vector<TextToken> AsciiWords(std::string_view text) {
  std::vector<TextToken> out;
  for (std::size_t i = 0; i < text.size();) {
    // The cast matters: a negative char passed to isalnum is undefined behaviour.
    if (!std::isalnum(static_cast<unsigned char>(text[i]))) {
      ++i;
      continue;
    }
    TextToken t;
    // Token starts are zero-based byte offsets, while the expected hits count from 1: "Invoice"
    // starts at 3 here and is reported at 4.
    t.start = static_cast<int>(i);
    while (i < text.size() && std::isalnum(static_cast<unsigned char>(text[i])))
      t.folded += static_cast<char>(std::tolower(static_cast<unsigned char>(text[i++])));
    t.length = static_cast<int>(i) - t.start;
    out.push_back(std::move(t));
  }
  return out;
}

// Flags mark a hit's first word with 1 and its last with 2, so a one-word hit has 3. A prefix hit
// spans the whole word: "inv" gives length 8 on "invoices". Phrase hits don't overlap: "a a" in
// five a's gives two pairs and leaves the fifth out.
TEST(HitPositionsTest, WordsPrefixesAndPhrases) {
  const struct {
    TermKind kind;
    const char* term;
    const char* text;
    std::vector<HitPosition> hits;
  } cases[] = {
      {TermKind::kWhole, "invoice", "An Invoice, an invoices.", {{4, 7, 3}}},
      {TermKind::kPrefix, "inv", "An Invoice, an invoices.", {{4, 7, 3}, {16, 8, 3}}},
      {TermKind::kWhole, "march 2004", "march, 2004 and March 2005 march 2004", {{1, 5, 1}, {8, 4, 2}, {28, 5, 1}, {34, 4, 2}}},
      {TermKind::kPrefix, "march 20", "March 2004", {{1, 5, 1}, {7, 4, 2}}},
      {TermKind::kWhole, "a a", "a a a a a", {{1, 1, 1}, {3, 1, 2}, {5, 1, 1}, {7, 1, 2}}},
      {TermKind::kWhole, "missing", "nothing here", {}},
      {TermKind::kWhole, "...", "a b", {}},
      {TermKind::kWhole, "b", "", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(FindTermPositions(c.kind, c.term, c.text, AsciiWords), c.hits) << c.term;
}

}  // namespace
}  // namespace ondo::indexlib
