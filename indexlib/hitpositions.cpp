#include "indexlib/hitpositions.h"

#include <cstddef>

namespace ondo::indexlib {

std::vector<HitPosition> FindTermPositions(TermKind kind, std::string_view term, std::string_view text,
                                           const Tokenizer& tokenize) {
  std::vector<HitPosition> hits;
  const std::vector<TextToken> words = tokenize(term);
  if (words.empty()) return hits;
  const std::vector<TextToken> tokens = tokenize(text);
  const std::size_t n = words.size();
  for (std::size_t i = 0; i + n <= tokens.size();) {
    bool match = true;
    for (std::size_t j = 0; j < n && match; ++j) {
      const std::string& have = tokens[i + j].folded;
      const std::string& want = words[j].folded;
      if (j + 1 == n && kind == TermKind::kPrefix) match = have.compare(0, want.size(), want) == 0;
      else match = have == want;
    }
    if (!match) {
      ++i;
      continue;
    }
    const TextToken& first = tokens[i];
    const TextToken& last = tokens[i + n - 1];
    if (n == 1) {
      hits.push_back({first.start + 1, first.length, kHitStarts | kHitEnds});
    } else {
      hits.push_back({first.start + 1, first.length, kHitStarts});
      hits.push_back({last.start + 1, last.length, kHitEnds});
    }
    i += n;
  }
  return hits;
}

}  // namespace ondo::indexlib
