/*
 * Finds a term by cutting it and the text with one tokenizer and grouping the text's words into
 * places. The term's words are then tried on consecutive places, from left to right. No state
 * outlives a call.
 */
#include "indexlib/hitpositions.h"

#include <cstddef>
#include <vector>

namespace ondo::indexlib {

std::vector<HitPosition> FindTermPositions(TermKind kind, std::string_view term, std::string_view text,
                                           const Tokenizer& tokenize) {
  std::vector<HitPosition> hits;
  std::vector<TextToken> words = tokenize(term);
  std::erase_if(words, [](const TextToken& w) { return w.colocated; });
  if (words.empty()) return hits;
  // The text's places, each with the words that stand there.
  std::vector<std::vector<TextToken>> places;
  for (TextToken& t : tokenize(text)) {
    // A colocated word at the very start has no place to join, so it opens one.
    if (!t.colocated || places.empty()) places.emplace_back();
    places.back().push_back(std::move(t));
  }
  const std::size_t n = words.size();
  const auto matching = [&](std::size_t place, std::size_t j) -> const TextToken* {
    const std::string& want = words[j].folded;
    for (const TextToken& have : places[place]) {
      // Only the last word may match as a prefix: "new yo" finds "new york" but not "newer york".
      const bool match = j + 1 == n && kind == TermKind::kPrefix ? have.folded.compare(0, want.size(), want) == 0
                                                                  : have.folded == want;
      if (match) return &have;
    }
    return nullptr;
  };
  // Adding n to i, not subtracting it from the size, avoids unsigned wrap-around when the text is
  // shorter than the term.
  for (std::size_t i = 0; i + n <= places.size();) {
    const TextToken* first = nullptr;
    const TextToken* last = nullptr;
    for (std::size_t j = 0; j < n; ++j) {
      last = matching(i + j, j);
      if (!last) break;
      if (j == 0) first = last;
    }
    if (!last) {
      ++i;
      continue;
    }
    if (n == 1) {
      hits.push_back({first->start + 1, first->length, kHitStarts | kHitEnds});
    } else {
      hits.push_back({first->start + 1, first->length, kHitStarts});
      hits.push_back({last->start + 1, last->length, kHitEnds});
    }
    // Skips the whole hit: "a a" in "a a a" is found once.
    i += n;
  }
  return hits;
}

}  // namespace ondo::indexlib
