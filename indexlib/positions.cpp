/*
 * Turns a text into tokens placed by character, and carries term hits in a result object that can
 * be merged with another. FindTextPositions checks the term kind, lets FindTermPositions do the
 * matching with IndexTokens as its tokenizer, and wraps the hits in a PositionResult. The list
 * inside that object is const, so its methods read it without a lock.
 */
#include "indexlib/positions.h"

#include <algorithm>
#include <iterator>

#include "core/text/utf8.h"
#include "indexlib/tokenizer.h"

namespace ondo::indexlib {

using platform::E_INVALIDARG;
using platform::E_POINTER;
using platform::MakeCom;
using platform::S_OK;

std::vector<TextToken> IndexTokens(std::string_view text) {
  std::vector<TextToken> tokens;
  WordReader words(text);
  // Words begin in text order (pairs overlap: a word may begin before the
  // last one ended), so the count of characters up to a start is carried.
  std::size_t byte = 0;
  int character = 0;
  // Walks forward only, so successive targets must not decrease. In a text of a, é, b the b starts
  // at byte 3, and the walk from 0 takes three bytes in two steps, giving character 2.
  const auto countTo = [&](std::size_t& at, int& count, std::size_t target) {
    while (at < target) {
      at += DecodeUtf8At(text, at).length;
      ++count;
    }
  };
  while (words.Next()) {
    TextToken token;
    countTo(byte, character, words.Start());
    token.start = character;
    // The end is counted on copies, because the next word may start before this one ends and the
    // carried pair must stay at this start.
    std::size_t end = byte;
    int endCharacter = character;
    countTo(end, endCharacter, words.End());
    token.length = endCharacter - token.start;
    token.folded = std::string(words.Word());
    token.colocated = words.Colocated();
    tokens.push_back(std::move(token));
  }
  return tokens;
}

bool HasIndexWords(std::string_view text) { return WordReader(text).Next(); }

HRESULT FindTextPositions(int32_t termKind, std::string_view termText, std::string_view text,
                          IOndoPositionResult** positions) {
  if (!positions) return E_POINTER;
  *positions = nullptr;
  // The kind arrives as a plain integer, so it is checked before the cast to TermKind below.
  if (termKind != static_cast<int32_t>(TermKind::kWhole) && termKind != static_cast<int32_t>(TermKind::kPrefix))
    return E_INVALIDARG;
  std::vector<OndoPosition> out;
  for (const HitPosition& hit : FindTermPositions(static_cast<TermKind>(termKind), termText, text, IndexTokens))
    out.push_back({hit.start, hit.length, hit.flags});
  *positions = MakeCom<PositionResult>(std::move(out)).Detach();
  return S_OK;
}

HRESULT PositionResult::Count(int32_t* count) {
  if (!count) return E_POINTER;
  *count = static_cast<int32_t>(positions_.size());
  return S_OK;
}

HRESULT PositionResult::GetEntry(int32_t index, OndoPosition* position) {
  if (!position) return E_POINTER;
  if (index < 0 || static_cast<std::size_t>(index) >= positions_.size()) return E_INVALIDARG;
  *position = positions_[index];
  return S_OK;
}

HRESULT PositionResult::Combine(IOndoPositionResult* other, IOndoPositionResult** result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  if (!other) return E_POINTER;
  std::vector<OndoPosition> theirs;
  int32_t count = 0;
  HRESULT hr = other->Count(&count);
  for (int32_t i = 0; platform::Succeeded(hr) && i < count; ++i) {
    OndoPosition p;
    hr = other->GetEntry(i, &p);
    theirs.push_back(p);
  }
  if (platform::Failed(hr)) return hr;
  std::vector<OndoPosition> merged;
  // Merging needs both lists ordered by start already; nothing here sorts them. Equal starts are
  // all kept: 3, 8 with 3, 5 gives 3, 3, 5, 8.
  std::merge(positions_.begin(), positions_.end(), theirs.begin(), theirs.end(), std::back_inserter(merged),
             [](const OndoPosition& a, const OndoPosition& b) { return a.start < b.start; });
  *result = MakeCom<PositionResult>(std::move(merged)).Detach();
  return S_OK;
}

}  // namespace ondo::indexlib
