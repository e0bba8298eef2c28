// Comparing two search states and carrying search terms between them.
#include <algorithm>
#include <vector>

#include "core/text/folding.h"
#include "core/text/strings.h"
#include "search/saved/savedsearch.h"
#include "store/tabs/columntable.h"

namespace ondo {
namespace {

// Strips blanks alone, not tabs or line ends. Text made up of blanks gives an empty string.
std::string Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

// The folded text with, for every byte of it, the offset in the original
// text of the code point it came from; origin.back() is the text's length.
struct TFoldedText {
  std::string text;
  std::vector<std::size_t> origin;
};

// Lets a match in folded text be cut out of the original, though the two may differ in length. A
// combining accent adds no byte: "e", U+0301, "x" takes 4 bytes, folds to "ex" and has the origins
// 0, 3, 4. A match of "e" thus ends at 3 and takes its accent along.
TFoldedText FoldWithOrigins(std::string_view text) {
  TFoldedText folded;
  folded.text.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const Utf8Char ch = DecodeUtf8At(text, pos);
    const std::size_t before = folded.text.size();
    if (ch.length == 1 && ch.codePoint >= 0x80) {
      folded.text += text[pos];  // a byte that is no UTF-8: kept as it is, never a letter
    } else {
      const char32_t fold = FoldCodePoint(ch.codePoint);
      if (!IsCombiningAccent(fold)) AppendUtf8(folded.text, fold);
    }
    folded.origin.insert(folded.origin.end(), folded.text.size() - before, pos);
    pos += ch.length;
  }
  // This extra entry lets a match that reaches the end of the folded text look up its end offset.
  folded.origin.push_back(text.size());
  return folded;
}

// The sorted names of a tab-separated list, each with its example.
std::vector<std::pair<std::string, std::string>> SortedStructure(const TXMLServerSearch& server) {
  // The names are folded and sorted, so two structures compare equal whatever the order or letter
  // case of their names, provided that the examples go with them. A name without an example gets
  // an empty one, and the stable sort keeps equal names in their given order.
  const std::vector<std::string> names = SplitFields(server.StructureNames, '\t');
  const std::vector<std::string> examples = SplitFields(server.StructureExamples, '\t');
  std::vector<std::pair<std::string, std::string>> pairs;
  for (std::size_t i = 0; i < names.size(); ++i)
    pairs.emplace_back(FoldText(names[i]), i < examples.size() ? examples[i] : std::string());
  std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return pairs;
}

bool SameServerPart(const TXMLServerSearch& a, const TXMLServerSearch& b) {
  // Between two states that aren't server searches, leftover server fields don't count as a
  // difference.
  if (!a.IsServerSearch && !b.IsServerSearch) return true;
  if (a.IsServerSearch != b.IsServerSearch) return false;
  if (a.Location != b.Location || a.Port != b.Port || a.Root != b.Root || a.Command != b.Command ||
      a.Origin != b.Origin || a.SSL != b.SSL || a.OriginKind != b.OriginKind || a.Template != b.Template ||
      a.PathColumn != b.PathColumn || a.NameColumn != b.NameColumn || a.FlagsColumn != b.FlagsColumn)
    return false;
  return SortedStructure(a) == SortedStructure(b);
}

// base + " " + extra, without the blank when either is empty.
std::string Joined(const std::string& base, const std::string& extra) {
  if (base.empty()) return extra;
  if (extra.empty()) return base;
  return base + " " + extra;
}

// Every "( )" of the text becomes one blank (one pass, left to right).
std::string ReplaceEmptyParentheses(const std::string& text) {
  std::string replaced;
  replaced.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    if (text.compare(pos, 3, "( )") == 0) {
      replaced += ' ';
      pos += 3;
    } else {
      replaced += text[pos++];
    }
  }
  return replaced;
}

}  // namespace

// Takes the first match of the part out of the text, ignoring case and accents. For "red (Blue)
// car" and "blue" the match runs from 5 to 9, between "(" and ")". The pieces "red (" and ") car"
// are joined by a blank to "red ( ) car", whose empty pair then becomes a blank.
std::string RemoveTerms(const std::string& text, const std::string& part) {
  const TFoldedText folded = FoldWithOrigins(text);
  const std::string foldedPart = FoldText(part);
  // An empty part would be found at 0 and send the text through trimming; this way it comes back
  // unchanged.
  if (foldedPart.empty()) return text;
  const std::size_t found = folded.text.find(foldedPart);
  if (found == std::string::npos) return text;
  const std::size_t start = folded.origin[found];
  const std::size_t end = folded.origin[found + foldedPart.size()];
  if (start == 0 && end == text.size()) return {};
  // The match has to stand between blanks, parentheses or the ends of the text. "car" isn't cut
  // out of "cart wheel", because a "t" follows it.
  if (start > 0 && text[start - 1] != ' ' && text[start - 1] != '(') return text;
  if (end < text.size() && text[end] != ' ' && text[end] != ')') return text;
  std::string result = Trimmed(std::string_view(text).substr(0, start));
  const std::string after = Trimmed(std::string_view(text).substr(end));
  if (after.empty()) return result;
  if (!result.empty()) result += ' ';
  result += after;
  return ReplaceEmptyParentheses(result);
}

// Pairs columns by position, not by name. The pointer belongs to the other state, and null means
// that it has no column there.
const TColSearchState* TSearchState::MatchingColState(const TSearchState& other, const TColSearchState& mine) const {
  for (const auto& column : other.colStates_)
    if (column->ColumnPosition == mine.ColumnPosition) return column.get();
  return nullptr;
}

// Not symmetric: the other state may have more columns, so one with two can fit one with three but
// not the reverse. True guarantees a match for each column of this state, which is why the methods
// below use MatchingColState's result without a null test.
bool TSearchState::SameColumns(const TSearchState& other) const {
  if (other.ColStateCount() < ColStateCount() || other.TabName != TabName) return false;
  for (const auto& column : colStates_) {
    const TColSearchState* match = MatchingColState(other, *column);
    if (!match || match->Name != column->Name) return false;
  }
  return true;
}

bool TSearchState::IsCompatible(const TSearchState& other) const {
  return SameColumns(other) && SameServerPart(server_, other.server_);
}

// Compares the terms exactly, case included, and leaves the server parts out of account.
bool TSearchState::IsSameSearch(const TSearchState& other) const {
  if (!SameColumns(other) || Search != other.Search) return false;
  for (const auto& column : colStates_)
    if (MatchingColState(other, *column)->Search != column->Search) return false;
  return true;
}

bool TSearchState::TakeSearchTermsFrom(const TSearchState& other) {
  // Tested before anything is written, so false leaves the terms as they were.
  if (!IsCompatible(other)) return false;
  for (const auto& column : colStates_) column->Search = MatchingColState(other, *column)->Search;
  Search = other.Search;
  return true;
}

bool TSearchState::MergeSearchTerms(const TSearchState& extra, const TSearchState& base) {
  if (!IsCompatible(base)) return false;
  for (const auto& column : colStates_) {
    if (!column->Visible) continue;
    // The added terms are looked up by name, since extra isn't tested for compatibility, while the
    // base is matched by position. Base "red" and extra "blue" give "red blue", replacing the
    // column's present term. Columns skipped above keep theirs.
    const TColSearchState* added = extra.FindColState(column->Name);
    if (!added || !added->Visible) continue;
    column->Search = Joined(MatchingColState(base, *column)->Search, added->Search);
  }
  Search = Joined(base.Search, extra.Search);
  return true;
}

bool TSearchState::RemoveSearchTerms(const TSearchState& other) {
  if (!IsCompatible(other)) return false;
  for (const auto& column : colStates_)
    column->Search = RemoveTerms(column->Search, MatchingColState(other, *column)->Search);
  Search = RemoveTerms(Search, other.Search);
  return true;
}

void TSearchState::KeepOnlyTermsAddedTo(const TSearchState& other) {
  // When the states are compatible, this call does all the work. When it returns false it has
  // changed nothing, so the loop below starts from the full terms and pairs columns by name; those
  // the other state lacks keep their terms.
  if (RemoveSearchTerms(other)) return;
  for (const auto& column : colStates_) {
    if (const TColSearchState* base = other.FindColState(column->Name))
      column->Search = RemoveTerms(column->Search, base->Search);
  }
  Search = RemoveTerms(Search, other.Search);
}

}  // namespace ondo
