#pragma once
// The search dialect of the index: what a person types into one search box,
// read as a query tree, written back as one canonical text, turned into an
// FTS5 MATCH expression and into a plain web query.
//
// The typed text, term by term (terms are separated by blanks; every control
// character counts as a blank):
//  - word        every word is required and matches every indexed word that
//                begins with it: "inv" finds "invoice". This holds for every
//                word, also for one already followed by a blank, so results
//                never shrink when the blank is typed and a word means the
//                same wherever it stands in the text.
//  - word=       the word exactly ("files=" finds "files", not "filesystem").
//  - "a phrase"  the words in this order, the last one whole. A phrase whose
//                closing quote is missing (the phrase being typed) ends at the
//                end of the text and its last word matches as a prefix; a
//                closing quote directly followed by "*" does the same.
//  - a OR b      either; "|" is the same as OR. OR binds closer than the
//                blank: "a OR b c" is (a or b) and c.
//  - -a, NOT a   items without a (or without any alternative of "-a OR b").
//                Exclusions alone ("-draft") leave every item that lacks the
//                word. Inside brackets, an exclusion needs a positive term
//                beside it; a bracket holding only exclusions matches nothing.
//  - (a b)       brackets group, e.g. "(Inbox OR In=) draft". Brackets
//                nested deeper than kMaxBracketDepth count as text (their
//                terms belong to the group around them), so that the tree
//                and the MATCH expression stay within the engine's limits
//                however many brackets are typed.
//  - @12:a       the term applies to the column with field id 12 only; it
//                may scope a bracket: "@12:(mp3= OR wav=)". The text of a
//                column search box is read as if every term had this prefix.
// Only the first kMaxQueryTerms words and phrases of a text count; what
// follows them is left out (a bracket left open by the cut is text).
// Everything else is text: a quote inside a word, a bracket without its
// partner, "NEAR(", "*", ":", "AND" or an OR or NOT with nothing on one side
// never change the query and are never an error; the words are found by the
// index's tokenizer, so punctuation separates words and matching ignores case
// and accents. A term holding no word at all ("*", "-", "()") is dropped.
//
// Nothing typed ever reaches FTS5 as syntax: each term goes into the MATCH
// expression as a quoted FTS5 string, column names come from the caller.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ondo::indexlib {

// The deepest nesting of brackets that groups terms.
inline constexpr std::size_t kMaxBracketDepth = 8;
// The most words and phrases one text is read for; the text after them is
// not read, so that no text makes the query (and its search) unbounded.
inline constexpr std::size_t kMaxQueryTerms = 64;

// How a term's last word matches: whole, or as the beginning of a word.
// These are also the kinds of the hit terms handed to the hit-position
// search.
enum class TermKind : int { kWhole = 0, kPrefix = 1 };

// One term: a word or a phrase of words in order.
struct SearchTerm {
  TermKind kind = TermKind::kPrefix;
  std::string text;  // the words as typed
  int field = -1;    // -1: every column
  friend bool operator==(const SearchTerm&, const SearchTerm&) = default;
};

// A node of the query tree. kAll: every child (a child may be excluded);
// kAny: one of the children; kTerm: the term.
struct QueryNode {
  enum class Kind { kAll, kAny, kTerm };
  Kind kind = Kind::kAll;
  bool excluded = false;  // only for children of a kAll node
  SearchTerm term;
  std::vector<QueryNode> children;
};

// True when a text holds at least one indexable word (the index's
// tokenizer decides).
using WordTest = std::function<bool(std::string_view)>;

// Reads typed text. `field` is -1 for the main search box, else the field id
// of the column whose search box holds the text. The result is always a kAll
// node (empty for text without words).
QueryNode ParseSearchText(std::string_view text, int field, const WordTest& hasWords);

// Joins the trees of several boxes (main first) into one kAll node.
QueryNode JoinQueries(std::vector<QueryNode> parts);

// The canonical text of a query: reading it back with field -1 gives the
// same query, and its canonical text is the same text again.
std::string CanonicalText(const QueryNode& query);

// The FTS5 columns of a field id (several for a field made of parts);
// nothing when the field is not in the full text index (a term on it then
// matches no item).
using ColumnOf = std::function<std::optional<std::vector<std::string>>(int field)>;

// What the query asks of the full text index: items matching `include`
// (every item when it is empty) that do not match `exclude` (when it is not
// empty); `nothing` when no item can match. Both expressions are FTS5 MATCH
// texts to be bound as parameters.
struct MatchPlan {
  bool nothing = false;
  std::string include;
  std::string exclude;
};
MatchPlan BuildMatch(const QueryNode& query, const ColumnOf& columnOf);

// An FTS5 string literal: the text in double quotes, inner quotes doubled.
std::string Fts5String(std::string_view text);

// The hit terms of a query: every term that is not excluded, each once, in
// the order of the text, with its colour slot (0..4, repeating).
struct FindItem {
  TermKind kind = TermKind::kPrefix;
  std::string text;
  int field = -1;
  int colorSlot = 0;
};
std::vector<FindItem> CollectFindItems(const QueryNode& query);

// The name of the one web query format.
inline constexpr std::string_view kWebQueryFormat = "murra";

// The main terms (field -1) as a web query: the canonical text of those
// terms, every character that is not safe in a URL written as %XX (UTF-8
// bytes, upper-case hex). Escapes already in the text ("%20") pass through
// unchanged. Empty when there are no main terms.
std::string ExportWebQuery(const QueryNode& query);

}  // namespace ondo::indexlib
