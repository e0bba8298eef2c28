/*
 * Records the surrogate pairs of a text once, at both of their offsets, and converts a position by
 * counting the pairs before it.
 */
#include "panes/preview/codepointmap.h"

#include <algorithm>

namespace ondo {

TCodePointMap::TCodePointMap(const QString& text) {
  const int size = static_cast<int>(text.size());
  for (int i = 0; i + 1 < size; ++i) {
    if (text[i].isHighSurrogate() && text[i + 1].isLowSurrogate()) {
      pairsCode_.push_back(i - static_cast<int>(pairsUtf16_.size()));
      pairsUtf16_.push_back(i);
      ++i;
    }
  }
  length_ = size - static_cast<int32_t>(pairsUtf16_.size());
}

// In a letter, a pair and a letter, code point 2 has one pair before it and gives unit 3.
int TCodePointMap::ToUtf16(int32_t codePoint) const {
  const auto before = std::lower_bound(pairsCode_.begin(), pairsCode_.end(), codePoint) - pairsCode_.begin();
  return codePoint + static_cast<int>(before);
}

int32_t TCodePointMap::ToCodePoint(int utf16) const {
  const auto before = std::lower_bound(pairsUtf16_.begin(), pairsUtf16_.end(), utf16) - pairsUtf16_.begin();
  return utf16 - static_cast<int32_t>(before);
}

}  // namespace ondo
