/*
 * Reads the search dialect into a tree of terms and writes that tree out again as canonical text,
 * as full-text MATCH expressions, as find items and as a web query. Lexer cuts the text into
 * lexemes and pairs the brackets, and Parser builds the tree from them by recursive descent.
 * AddToAll and MakeAny drop empty nodes and needless nesting while the tree is built, and the
 * writers rely on that. Lexer and IsPlainWord have to change together, since canonical text is
 * meant to read back as the same search.
 */
#include "indexlib/searchquery.h"

#include <cstddef>
#include <utility>

namespace ondo::indexlib {
namespace {

// The cast matters for UTF-8 letters: as a signed char their bytes above 0x7f would be negative
// and count as blanks.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// ---- Lexing -----------------------------------------------------------------

struct Lexeme {
  enum class Type { kOpen, kClose, kMinus, kScope, kWord, kPhrase };
  Type type;
  std::string text;   // word or phrase text
  bool exact = false;  // word: ended in "="
  bool prefix = false;  // phrase: last word matches as a prefix
  int field = -1;       // scope
  bool dropped = false;  // a bracket without its partner
};

class Lexer {
 public:
  explicit Lexer(std::string_view text) : text_(text) {}

  // Good for one call, as it moves the lexemes out. The limit is tested between terms, and since a
  // Term call adds exactly one word or phrase, the text past the limit is left unread.
  std::vector<Lexeme> Run() {
    std::size_t terms = 0;
    while (terms < kMaxQueryTerms) {
      while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
      if (pos_ >= text_.size()) break;
      const std::size_t before = out_.size();
      Term();
      for (std::size_t i = before; i < out_.size(); ++i) {
        if (out_[i].type == Lexeme::Type::kWord || out_[i].type == Lexeme::Type::kPhrase) ++terms;
      }
    }
    PairBrackets();
    return std::move(out_);
  }

 private:
  bool MoreAfter(std::size_t at) const { return at < text_.size() && !IsBlank(text_[at]); }

  // "@" digits ":" followed by more of the term: the length taken, or 0.
  std::size_t ScopeLength(int* field) const {
    if (text_[pos_] != '@') return 0;
    std::size_t at = pos_ + 1;
    long value = 0;
    while (at < text_.size() && IsDigit(text_[at]) && at - pos_ <= 9) value = value * 10 + (text_[at++] - '0');
    // At most nine digits are read, so the value fits an int; a tenth stands where the colon
    // should be, and the text is then no scope. @12:mp3 gives length 4 and field 12, while @12:
    // before a blank gives 0.
    if (at == pos_ + 1 || at >= text_.size() || text_[at] != ':' || !MoreAfter(at + 1)) return 0;
    *field = static_cast<int>(value);
    return at + 1 - pos_;
  }

  // A term: an optional "-" (also right after an opening bracket), an
  // optional column scope, opening brackets, then a phrase or a word.
  void Term() {
    // True only at the start and after an opening bracket: in --x the second minus belongs to the
    // word, as does the one in @3:-x. The MoreAfter tests keep pos_ on a character of the term, so
    // reading text_[pos_] stays in range.
    bool canMinus = true;
    while (true) {
      int field = -1;
      if (canMinus && text_[pos_] == '-' && MoreAfter(pos_ + 1)) {
        out_.push_back({Lexeme::Type::kMinus, {}});
        ++pos_;
        canMinus = false;
      } else if (const std::size_t n = ScopeLength(&field)) {
        Lexeme scope{Lexeme::Type::kScope, {}};
        scope.field = field;
        out_.push_back(scope);
        pos_ += n;
        canMinus = false;
      } else if (text_[pos_] == '(' && MoreAfter(pos_ + 1)) {
        out_.push_back({Lexeme::Type::kOpen, {}});
        ++pos_;
        canMinus = true;
      } else {
        break;
      }
    }
    if (text_[pos_] == '"') Phrase();
    else Word();
  }

  void Phrase() {
    const std::size_t start = ++pos_;
    const std::size_t close = text_.find('"', start);
    Lexeme phrase{Lexeme::Type::kPhrase, {}};
    // An unclosed quote takes the rest of the text, brackets included, and its last word then
    // matches as a prefix.
    if (close == std::string_view::npos) {
      phrase.text = std::string(text_.substr(start));
      phrase.prefix = true;
      pos_ = text_.size();
    } else {
      phrase.text = std::string(text_.substr(start, close - start));
      pos_ = close + 1;
      if (pos_ < text_.size() && text_[pos_] == '*') {
        phrase.prefix = true;
        ++pos_;
      }
    }
    out_.push_back(std::move(phrase));
    Closers(pos_, pos_);
  }

  // mp3=)) gives the exact word mp3 and two closers. The first character stays in the word
  // whatever it is, so a lone = or ) is a word and the text is never empty.
  void Word() {
    std::size_t end = pos_;
    while (end < text_.size() && !IsBlank(text_[end])) ++end;
    // Closing brackets at the end of the word, then an "=".
    std::size_t wordEnd = end;
    while (wordEnd > pos_ + 1 && text_[wordEnd - 1] == ')') --wordEnd;
    Lexeme word{Lexeme::Type::kWord, {}};
    if (wordEnd > pos_ + 1 && text_[wordEnd - 1] == '=') {
      word.exact = true;
      word.text = std::string(text_.substr(pos_, wordEnd - 1 - pos_));
    } else {
      word.text = std::string(text_.substr(pos_, wordEnd - pos_));
    }
    out_.push_back(std::move(word));
    Closers(wordEnd, end);
    pos_ = end;
  }

  // The ")" characters in [from, to), and after a phrase those that follow
  // it up to the next blank.
  void Closers(std::size_t from, std::size_t to) {
    if (from == to) {
      while (to < text_.size() && text_[to] == ')') ++to;
      if (MoreAfter(to)) return;  // "abc")x: the brackets belong to the next term
      pos_ = to;
    }
    for (std::size_t i = from; i < to; ++i) out_.push_back({Lexeme::Type::kClose, {}});
  }

  // Brackets count only in pairs; an unpaired one is text, and since a
  // bracket is never part of a word it is simply left out. So is a pair
  // nested deeper than kMaxBracketDepth: its terms join the group around it.
  void PairBrackets() {
    // A stack of the openers not yet matched. A closer takes the last one and shares its fate, so
    // a pair is kept or dropped as a whole. The depth limit also bounds the recursion of Parser
    // and of the functions that walk the tree.
    std::vector<std::size_t> open;
    std::size_t depth = 0;  // pairs in `open` that count
    for (std::size_t i = 0; i < out_.size(); ++i) {
      if (out_[i].type == Lexeme::Type::kOpen) {
        out_[i].dropped = depth >= kMaxBracketDepth;
        if (!out_[i].dropped) ++depth;
        open.push_back(i);
      } else if (out_[i].type == Lexeme::Type::kClose) {
        if (open.empty()) {
          out_[i].dropped = true;
          continue;
        }
        out_[i].dropped = out_[open.back()].dropped;
        if (!out_[i].dropped) --depth;
        open.pop_back();
      }
    }
    // Openers still here have no partner. In -(a b the bracket goes, and the minus then excludes a
    // alone.
    for (std::size_t i : open) out_[i].dropped = true;
    std::vector<Lexeme> kept;
    for (Lexeme& l : out_)
      if (!l.dropped) kept.push_back(std::move(l));
    out_ = std::move(kept);
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::vector<Lexeme> out_;
};

// ---- Tree building ----------------------------------------------------------

bool IsEmptyNode(const QueryNode& node) { return node.kind != QueryNode::Kind::kTerm && node.children.empty(); }

// Puts a child into a kAll node: an empty one is left out, a kept kAll is
// spliced in, an excluded kAll of one kept child is that child excluded.
void AddToAll(QueryNode& all, QueryNode child) {
  if (IsEmptyNode(child)) return;
  // -(a) becomes -a: the group's own flag moves to its child. A child that is itself excluded
  // stays in its group, as one flag cannot hold both.
  if (child.kind == QueryNode::Kind::kAll && child.children.size() == 1 && !child.children[0].excluded) {
    const bool excluded = child.excluded;
    // Taken out first, since assigning to child destroys the vector that holds this node.
    QueryNode only = std::move(child.children[0]);
    only.excluded = excluded;
    child = std::move(only);
  }
  // a (b c) becomes a b c, but -(b c) stays a group: leaving out items with both words is not the
  // same as leaving out those with either.
  if (child.kind == QueryNode::Kind::kAll && !child.excluded) {
    for (QueryNode& c : child.children) all.children.push_back(std::move(c));
    return;
  }
  all.children.push_back(std::move(child));
}

// A kAny of the given alternatives, flattened; one alternative is itself.
QueryNode MakeAny(std::vector<QueryNode> alternatives) {
  QueryNode any;
  any.kind = QueryNode::Kind::kAny;
  for (QueryNode& a : alternatives) {
    if (IsEmptyNode(a)) continue;
    a.excluded = false;
    // Unwrapping comes before the kAny test, so that the bracketed choice in (a OR b) OR c is seen
    // and the result has the three alternatives a, b and c.
    if (a.kind == QueryNode::Kind::kAll && a.children.size() == 1 && !a.children[0].excluded) {
      QueryNode only = std::move(a.children[0]);
      a = std::move(only);
    }
    if (a.kind == QueryNode::Kind::kAny) {
      for (QueryNode& c : a.children) any.children.push_back(std::move(c));
    } else {
      any.children.push_back(std::move(a));
    }
  }
  if (any.children.size() == 1) return std::move(any.children[0]);
  return any;
}

std::string CollapseBlanks(std::string_view text) {
  std::string out;
  bool blank = false;
  for (char c : text) {
    if (IsBlank(c)) {
      // Only noted here and written before the next character, so blanks at either end vanish.
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += c;
  }
  return out;
}

// Walks the lexemes with the one cursor at_. Clauses side by side must all match, and OR binds
// tighter than that: a b OR c means a together with b or c. The word test is held by reference and
// must outlive the parser.
class Parser {
 public:
  Parser(std::vector<Lexeme> lexemes, const WordTest& hasWords) : in_(std::move(lexemes)), hasWords_(hasWords) {}

  QueryNode Sequence(int field, bool inBrackets) {
    QueryNode all;
    while (at_ < in_.size()) {
      if (in_[at_].type == Lexeme::Type::kClose) {
        // The closer is left for Unit, which opened the group and steps over it.
        if (inBrackets) break;
        ++at_;  // cannot happen once brackets are paired
        continue;
      }
      AddToAll(all, Clause(field));
    }
    return all;
  }

 private:
  bool IsOperatorWord(std::size_t i, std::string_view word) const {
    // Operators are upper case and bare: OR= is a word to search, and a quoted "OR" is a phrase.
    return i < in_.size() && in_[i].type == Lexeme::Type::kWord && !in_[i].exact && in_[i].text == word;
  }
  bool StartsUnit(std::size_t i) const {
    if (i >= in_.size()) return false;
    const Lexeme::Type t = in_[i].type;
    return t == Lexeme::Type::kScope || t == Lexeme::Type::kOpen || t == Lexeme::Type::kWord ||
           t == Lexeme::Type::kPhrase;
  }
  // With nothing to join, the word is searched as text: a OR at the end of the input looks for OR
  // too, and so does a OR -b, as a minus cannot start an alternative.
  bool AtOr() const { return (IsOperatorWord(at_, "OR") || IsOperatorWord(at_, "|")) && StartsUnit(at_ + 1); }

  // The exclusion covers the whole chain of alternatives: -a OR b leaves out items with a as well
  // as those with b.
  QueryNode Clause(int field) {
    bool excluded = false;
    if (in_[at_].type == Lexeme::Type::kMinus) {
      excluded = true;
      ++at_;
    } else if (IsOperatorWord(at_, "NOT") && StartsUnit(at_ + 1)) {
      excluded = true;
      ++at_;
    }
    std::vector<QueryNode> alternatives;
    alternatives.push_back(Unit(field));
    while (AtOr()) {
      ++at_;
      alternatives.push_back(Unit(field));
    }
    QueryNode clause = MakeAny(std::move(alternatives));
    clause.excluded = excluded;
    return clause;
  }

  // Takes at least one lexeme when there is one, so the loop in Sequence ends. field is a copy: a
  // scope reaches over one word, phrase or group, and an inner scope wins, so @3:(a @5:b) looks
  // for a in 3 and b in 5.
  QueryNode Unit(int field) {
    if (at_ >= in_.size()) return {};
    while (at_ < in_.size() && in_[at_].type == Lexeme::Type::kScope) field = in_[at_++].field;
    if (at_ >= in_.size()) return {};
    const Lexeme& l = in_[at_++];
    switch (l.type) {
      case Lexeme::Type::kOpen: {
        QueryNode group = Sequence(field, true);
        if (at_ < in_.size() && in_[at_].type == Lexeme::Type::kClose) ++at_;
        return group;
      }
      case Lexeme::Type::kWord:
        return MakeTerm(l.exact ? TermKind::kWhole : TermKind::kPrefix, l.text, field);
      case Lexeme::Type::kPhrase:
        return MakeTerm(l.prefix ? TermKind::kPrefix : TermKind::kWhole, CollapseBlanks(l.text), field);
      default:
        return {};  // a minus after a scope: nothing to search
    }
  }

  QueryNode MakeTerm(TermKind kind, std::string text, int field) {
    // A text without words becomes an empty node, which drops out of the tree instead of making
    // the search match nothing.
    if (!hasWords_(text)) return {};
    QueryNode node;
    node.kind = QueryNode::Kind::kTerm;
    node.term = {kind, std::move(text), field};
    return node;
  }

  std::vector<Lexeme> in_;
  std::size_t at_ = 0;
  const WordTest& hasWords_;
};

// ---- Canonical text ---------------------------------------------------------

// A word that reads back as the same bare word.
bool IsPlainWord(std::string_view text) {
  if (text.empty() || text == "OR" || text == "|" || text == "NOT") return false;
  for (char c : text)
    if (IsBlank(c) || c == '"') return false;
  const char first = text.front(), last = text.back();
  return first != '-' && first != '(' && first != '@' && last != ')' && last != '=';
}

std::string TermText(const SearchTerm& term) {
  std::string out;
  if (term.field != -1) out = "@" + std::to_string(term.field) + ":";
  // A quote inside a word only separates words, as a blank does.
  std::string words = term.text;
  for (char& c : words)
    if (c == '"') c = ' ';
  words = CollapseBlanks(words);
  // The exact word mp3 on field 12 gives @12:mp3= and the unscoped prefix word ab"cd gives "ab
  // cd"*.
  if (IsPlainWord(words)) {
    out += words;
    if (term.kind == TermKind::kWhole) out += '=';
    return out;
  }
  out += '"' + words + '"';
  if (term.kind == TermKind::kPrefix) out += '*';
  return out;
}

std::string NodeText(const QueryNode& node, bool top);

std::string UnitText(const QueryNode& node) {
  switch (node.kind) {
    case QueryNode::Kind::kTerm:
      return TermText(node.term);
    case QueryNode::Kind::kAll:
      return NodeText(node, false);
    case QueryNode::Kind::kAny: {
      std::string out;
      for (const QueryNode& c : node.children) {
        if (!out.empty()) out += " OR ";
        out += UnitText(c);
      }
      // A kept kAny needs no brackets, because OR binds tighter than the blanks between clauses.
      return node.excluded ? "(" + out + ")" : out;
    }
  }
  return {};
}

// Expects a kAll node. Parser has already handed a group's scope down to its terms, so @3:(a b)
// comes out as @3:a @3:b.
std::string NodeText(const QueryNode& node, bool top) {
  std::string out;
  for (const QueryNode& c : node.children) {
    if (!out.empty()) out += ' ';
    if (c.excluded) out += '-';
    out += UnitText(c);
  }
  return top ? out : "(" + out + ")";
}

// ---- MATCH expressions ------------------------------------------------------

// nullopt: no item matches; empty: every item (only an empty kAll).
using Expr = std::optional<std::string>;

std::string JoinExprs(const std::vector<std::string>& parts, std::string_view op) {
  // Several parts get brackets so that the result can stand under another operator. An empty list
  // would give (), so callers test for that first.
  if (parts.size() == 1) return parts[0];
  std::string out = "(";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) out += op;
    out += parts[i];
  }
  return out + ")";
}

class MatchBuilder {
 public:
  explicit MatchBuilder(const ColumnOf& columnOf) : columnOf_(columnOf) {}

  // a b -c -d gives include ("a" * AND "b" *) and exclude ("c" * OR "d" *).
  MatchPlan Top(const QueryNode& query) {
    MatchPlan plan;
    std::vector<std::string> include, exclude;
    if (!Split(query, &include, &exclude)) {
      plan.nothing = true;
      return plan;
    }
    if (!include.empty()) plan.include = JoinExprs(include, " AND ");
    if (!exclude.empty()) plan.exclude = JoinExprs(exclude, " OR ");
    return plan;
  }

 private:
  // The expressions of a kAll node's kept and excluded children; false when
  // a kept child matches nothing.
  bool Split(const QueryNode& all, std::vector<std::string>* include, std::vector<std::string>* exclude) {
    for (const QueryNode& c : all.children) {
      const Expr e = Build(c);
      // An excluded child that matches nothing takes nothing away and is passed over, while a kept
      // one empties the whole node.
      if (c.excluded) {
        if (e && !e->empty()) exclude->push_back(*e);
      } else {
        if (!e) return false;
        if (!e->empty()) include->push_back(*e);
      }
    }
    return true;
  }

  Expr Build(const QueryNode& node) {
    switch (node.kind) {
      case QueryNode::Kind::kTerm:
        return Term(node.term);
      case QueryNode::Kind::kAny: {
        std::vector<std::string> parts;
        for (const QueryNode& c : node.children) {
          const Expr e = Build(c);
          if (e && !e->empty()) parts.push_back(*e);
        }
        if (parts.empty()) return std::nullopt;
        return JoinExprs(parts, " OR ");
      }
      case QueryNode::Kind::kAll: {
        std::vector<std::string> include, exclude;
        if (!Split(node, &include, &exclude)) return std::nullopt;
        // NOT needs a left side in a MATCH expression, so a nested group with exclusions alone
        // counts as matching no item; a OR (-b) finds what a finds.
        if (include.empty()) return exclude.empty() ? Expr(std::string()) : std::nullopt;
        std::string e = JoinExprs(include, " AND ");
        if (!exclude.empty()) e = "(" + e + " NOT " + JoinExprs(exclude, " OR ") + ")";
        return e;
      }
    }
    return std::nullopt;
  }

  Expr Term(const SearchTerm& term) {
    std::string phrase = Fts5String(term.text);
    if (term.kind == TermKind::kPrefix) phrase += " *";
    if (term.field == -1) return phrase;
    const std::optional<std::vector<std::string>> columns = columnOf_(term.field);
    if (!columns || columns->empty()) return std::nullopt;
    std::string filter = "{";
    // Columns p and q with the prefix term mp3 give {"p" "q"} : "mp3" *. The size is 1 while only
    // the brace is there, so no blank goes before the first column.
    for (const std::string& column : *columns) filter += (filter.size() > 1 ? " " : "") + Fts5String(column);
    return filter + "} : " + phrase;
  }

  const ColumnOf& columnOf_;
};

// Keeps the terms of one field.
QueryNode OnlyField(const QueryNode& node, int field) {
  if (node.kind == QueryNode::Kind::kTerm) return node.term.field == field ? node : QueryNode{};
  std::vector<QueryNode> kept;
  for (const QueryNode& c : node.children) {
    QueryNode k = OnlyField(c, field);
    k.excluded = c.excluded;
    kept.push_back(std::move(k));
  }
  if (node.kind == QueryNode::Kind::kAny) {
    // Rebuilt through MakeAny, since removing terms can leave empty nodes or a single alternative:
    // a OR @3:b for field -1 becomes a. The flag is set afterwards, as MakeAny returns a node that
    // is not excluded.
    QueryNode any = MakeAny(std::move(kept));
    any.excluded = node.excluded;
    return any;
  }
  QueryNode all;
  for (QueryNode& k : kept) AddToAll(all, std::move(k));
  all.excluded = node.excluded;
  return all;
}

void CollectTerms(const QueryNode& node, std::vector<FindItem>* items) {
  if (node.excluded) return;
  if (node.kind != QueryNode::Kind::kTerm) {
    for (const QueryNode& c : node.children) CollectTerms(c, items);
    return;
  }
  // Terms of the same kind, text and field count as one, and the first keeps its place. Colour
  // slots run from 0 to 4 and start over, so the sixth item gets 0.
  for (const FindItem& seen : *items)
    if (seen.kind == node.term.kind && seen.text == node.term.text && seen.field == node.term.field) return;
  items->push_back({node.term.kind, node.term.text, node.term.field, static_cast<int>(items->size() % 5)});
}

bool IsUrlSafe(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsDigit(c) || c == '-' || c == '.' || c == '_' ||
         c == '~';
}
bool IsHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

}  // namespace

QueryNode ParseSearchText(std::string_view text, int field, const WordTest& hasWords) {
  Parser parser(Lexer(text).Run(), hasWords);
  return parser.Sequence(field, false);
}

QueryNode JoinQueries(std::vector<QueryNode> parts) {
  QueryNode all;
  // Kept kAll trees are spliced in, so the terms of several boxes end up in one flat list that
  // must match as a whole.
  for (QueryNode& p : parts) AddToAll(all, std::move(p));
  return all;
}

std::string CanonicalText(const QueryNode& query) { return NodeText(query, true); }

MatchPlan BuildMatch(const QueryNode& query, const ColumnOf& columnOf) { return MatchBuilder(columnOf).Top(query); }

std::string Fts5String(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    // FTS5 writes a quote inside a string as two: a"b becomes "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  return out + '"';
}

std::vector<FindItem> CollectFindItems(const QueryNode& query) {
  std::vector<FindItem> items;
  CollectTerms(query, &items);
  return items;
}

std::string ExportWebQuery(const QueryNode& query) {
  const std::string text = CanonicalText(OnlyField(query, -1));
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // A % before two hex digits is taken as already encoded, so %41 stays as it is; another %
    // becomes %25.
    if (IsUrlSafe(c) || (c == '%' && i + 2 < text.size() && IsHex(text[i + 1]) && IsHex(text[i + 2]))) {
      out += c;
      continue;
    }
    // Unsigned, so that the two halves index kHex within 0 to 15: the byte 0xC3 splits into 12 and
    // 3 and gives %C3.
    const unsigned char b = static_cast<unsigned char>(c);
    out += '%';
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

}  // namespace ondo::indexlib
