#pragma once
// Hit positions as the library hands them out: a term found in a text by
// the index's own tokenizer, as an IOndoPositionResult.
#include <string_view>
#include <vector>

#include "indexlib/hitpositions.h"
#include "indexlib/ondolib.h"

namespace ondo::indexlib {

// The words of a text as the index cuts them, with their places in code
// points (a malformed byte counts as one character).
std::vector<TextToken> IndexTokens(std::string_view text);

// True when the text holds a word the index would keep.
bool HasIndexWords(std::string_view text);

// The positions of a hit term (kind 0 whole, 1 prefix, as the search's find
// items give them) in `text`; E_INVALIDARG for another kind.
HRESULT FindTextPositions(int32_t termKind, std::string_view termText, std::string_view text,
                          IOndoPositionResult** positions);

// An unchangeable list of positions. Combine gives the positions of both,
// ordered by start (this list's first where two start alike).
class PositionResult : public platform::ComObject<IOndoPositionResult> {
 public:
  explicit PositionResult(std::vector<OndoPosition> positions) : positions_(std::move(positions)) {}

  HRESULT Count(int32_t* count) override;
  HRESULT GetEntry(int32_t index, OndoPosition* position) override;
  HRESULT Combine(IOndoPositionResult* other, IOndoPositionResult** result) override;

 private:
  const std::vector<OndoPosition> positions_;
};

}  // namespace ondo::indexlib
