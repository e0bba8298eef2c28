#pragma once
// Where a hit term occurs in a text: the text is cut into words by the same
// tokenizer as the index, and the term's words are looked for in order.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "indexlib/searchquery.h"

namespace ondo::indexlib {

// One word of a text as the tokenizer sees it: its folded form and where it
// stands, in characters (code points) of the text, counted from 0.
// A colocated word stands at the place of the word before it (an
// alternative there); a term's own colocated words are left out, as a
// query leaves them out.
struct TextToken {
  std::string folded;
  int start = 0;
  int length = 0;
  bool colocated = false;
};
using Tokenizer = std::function<std::vector<TextToken>(std::string_view text)>;

// Flags of a hit position.
inline constexpr int kHitStarts = 1;
inline constexpr int kHitEnds = 2;

// A word of a hit: its first character (1-based, in characters of the text
// searched), its length in characters, and whether a hit starts or ends
// there. A one-word hit is one position with both flags; a phrase gives a
// position for its first word (starts) and one for its last word (ends).
struct HitPosition {
  int start = 0;
  int length = 0;
  int flags = 0;
  friend bool operator==(const HitPosition&, const HitPosition&) = default;
};

// The hits of a term in `text`, in text order and not overlapping. The
// term's words must follow each other in the text; the last must equal the
// text's word, or begin it when `kind` is a prefix.
std::vector<HitPosition> FindTermPositions(TermKind kind, std::string_view term, std::string_view text,
                                           const Tokenizer& tokenize);

}  // namespace ondo::indexlib
