// The search dialect: typed text to query tree, canonical text, FTS5 MATCH
// expressions, hit terms and the web query.
#include "indexlib/searchquery.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>
#include <string>

namespace ondo::indexlib {
namespace {

// Tells the parser whether a piece of text contains anything searchable. Bytes from 0x80 up count
// as letters, so "é" is a word and "*" is not. The cast is needed because isalnum is undefined for
// negative values.
bool HasAsciiWord(std::string_view text) {
  for (char c : text)
    if (std::isalnum(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

// Field -1 stands for the main text; any other number applies the text to that field.
QueryNode Parse(std::string_view text, int field = -1) { return ParseSearchText(text, field, HasAsciiWord); }

// Maps a field to its FTS5 columns. Field 14 covers two columns, and a number without an entry
// gives nullopt, which the match cases use for a field that cannot be searched.
std::optional<std::vector<std::string>> Columns(int field) {
  if (field == 12) return std::vector<std::string>{"f12"};
  if (field == 13) return std::vector<std::string>{"f13"};
  if (field == 14) return std::vector<std::string>{"f12", "f13"};
  return std::nullopt;
}

struct CanonicalCase {
  const char* typed;
  const char* canonical;
};

// Parses every canonical text once more and expects the same text. The odd forms serve this: a
// stray OR is written `"OR"*` so that it is not read as an operator next time, and `a==` becomes
// `"a="`, as a bare `a=` would mean the whole word a. A minus before alternatives covers them all,
// so `-a OR b` gives `-(a OR b)`.
TEST(SearchQueryTest, CanonicalTextReadsBackToItself) {
  const CanonicalCase cases[] = {
      {"invoice", "invoice"},
      {"  invoice   \"march  2004\" ", "invoice \"march 2004\""},
      {"files=", "files="},
      {"\"invoice\"", "invoice="},
      {"\"march 20", "\"march 20\"*"},
      {"\"march 20\"*", "\"march 20\"*"},
      {"\"abc\"def", "abc= def"},
      {"a OR b c", "a OR b c"},
      {"a | b", "a OR b"},
      {"-draft", "-draft"},
      {"NOT draft", "-draft"},
      {"-a OR b", "-(a OR b)"},
      {"(Inbox OR In=) draft", "Inbox OR In= draft"},
      {"(a b) OR c", "(a b) OR c"},
      {"(a -b) OR c", "(a -b) OR c"},
      {"-(a b)", "-(a b)"},
      {"-(a)", "-a"},
      {"(-a b)", "-a b"},
      {"@12:(mp3= OR wav=)", "@12:mp3= OR @12:wav="},
      {"-@12:x", "-@12:x"},
      {"@12:@13:x", "@13:x"},
      {"@12:(a @13:b)", "@12:a @13:b"},
      // Everything else is text, never syntax.
      {"a\" OR NEAR(", "a OR NEAR("},
      {"a\"b", "\"a b\"*"},
      {"NEAR(a b, 3)", "NEAR(a b, 3"},
      {"*", ""},
      {"\"", ""},
      {"\"\"", ""},
      {"(", ""},
      {")", ""},
      {"()", ""},
      {"(a", "a"},
      {"a)", "a"},
      {"((a b)", "a b"},
      {"f(x)", "f(x"},
      {"x:y a*b", "x:y a*b"},
      {"@12:", "\"@12:\"*"},
      {"@x:y", "\"@x:y\"*"},
      {"AND", "AND"},
      {"OR", "\"OR\"*"},
      {"a OR", "a \"OR\"*"},
      {"OR a", "\"OR\"* a"},
      {"a OR -b", "a \"OR\"* -b"},
      {"NOT", "\"NOT\"*"},
      {"-", ""},
      {"- a", "a"},
      {"--x", "-\"-x\"*"},
      {"a==", "\"a=\""},
      {"=", ""},
      {"'; DROP TABLE items; --", "DROP TABLE items;"},
  };
  for (const CanonicalCase& c : cases) {
    const std::string canonical = CanonicalText(Parse(c.typed));
    EXPECT_EQ(canonical, c.canonical) << "typed: " << c.typed;
    EXPECT_EQ(CanonicalText(Parse(canonical)), canonical) << "typed: " << c.typed;
  }
}

TEST(SearchQueryTest, ControlCharactersSeparateWords) {
  // The explicit length carries the text past its NUL; 10 is the nine characters plus the closing
  // NUL, which separates as well. The literal is split before "e" because `\x7fe` would be read as
  // one hex escape.
  EXPECT_EQ(CanonicalText(Parse(std::string_view("a\0b\tc\nd\x7f" "e", 10))), "a b c d e");
}

// However long the text, the query holds at most kMaxQueryTerms terms: the
// first ones, with a bracket the cut leaves open read as text.
TEST(SearchQueryTest, OnlyTheFirstTermsOfALongTextAreRead) {
  // `first` receives the same words and separators as `text` but stops after kMaxQueryTerms words,
  // so both must parse to the same query.
  std::string text, first;
  for (std::size_t i = 0; i < 8000; ++i) {
    const std::string word(1, static_cast<char>('a' + i % 26));
    text += word + (i % 3 == 0 ? " OR " : " ");
    if (i < kMaxQueryTerms) first += word + (i % 3 == 0 ? " OR " : " ");
  }
  const std::string canonical = CanonicalText(Parse(text));
  EXPECT_EQ(canonical, CanonicalText(Parse(first)));
  // Ties the size to the term limit and not to the 8000 typed words; eight bytes per term are
  // ample for one letter and a separator.
  EXPECT_LT(canonical.size(), 8 * kMaxQueryTerms);
  // "z" uses up one term, so only w1 to w(kMaxQueryTerms - 1) still fit. The closing bracket lies
  // behind the cut, which leaves the opening one without a partner.
  std::string bracketed = "z (", kept = "z ";
  for (std::size_t i = 1; i < kMaxQueryTerms + 6; ++i) {
    bracketed += "w" + std::to_string(i) + " ";
    if (i < kMaxQueryTerms) kept += "w" + std::to_string(i) + " ";
  }
  EXPECT_EQ(CanonicalText(Parse(bracketed + ") tail")), CanonicalText(Parse(kept))) << "the open bracket is text";
  std::string phrases;
  for (std::size_t i = 0; i < kMaxQueryTerms + 5; ++i) phrases += "\"p" + std::to_string(i) + " q\" ";
  // Phrases count as one term each and are numbered from 0, so the phrase numbered kMaxQueryTerms
  // is the first that must be missing.
  EXPECT_EQ(CanonicalText(Parse(phrases + "(open")).find("p" + std::to_string(kMaxQueryTerms)), std::string::npos);
}

TEST(SearchQueryTest, ColumnTextAppliesToItsColumnAndJoinsAfterTheMainText) {
  // The order of the list is the order of the text: main terms first, then the columns. Each query
  // keeps the field it was parsed with, and the minus is written before the field, as in
  // `-@13:draft`.
  QueryNode joined = JoinQueries({Parse("invoice \"march 2004\""), Parse("mp3= OR wav=", 12), Parse("-draft", 13)});
  const std::string text = CanonicalText(joined);
  EXPECT_EQ(text, "invoice \"march 2004\" @12:mp3= OR @12:wav= -@13:draft");
  EXPECT_EQ(CanonicalText(Parse(text)), text);
  // Reading the text back must give the same search expression as well, not only the same text.
  EXPECT_EQ(BuildMatch(Parse(text), Columns).include, BuildMatch(joined, Columns).include);
}

// A plan has two expressions because NOT in FTS5 needs something on its left: a search made of
// exclusions alone has an empty `include` and fills `exclude`. `nothing` says that no item can
// match, which an empty `include` does not mean.
struct MatchCase {
  const char* typed;
  const char* include;
  const char* exclude;
  bool nothing;
};

// Quotes inside a term are doubled, so `x""y` is written with four. Excluded terms are joined by
// OR, since having one of them is enough to drop an item. An unknown field matches nothing: `@5:x`
// sets `nothing`, `@5:x OR y` is left with y, and `-@5:x` excludes nothing.
TEST(SearchQueryTest, MatchExpressionsQuoteEveryTerm) {
  const MatchCase cases[] = {
      {"", "", "", false},
      {"invoice", "\"invoice\" *", "", false},
      {"files=", "\"files\"", "", false},
      {"\"march 2004\"", "\"march 2004\"", "", false},
      {"inv \"march 20", "(\"inv\" * AND \"march 20\" *)", "", false},
      {"a OR b c", "((\"a\" * OR \"b\" *) AND \"c\" *)", "", false},
      {"-draft", "", "\"draft\" *", false},
      {"report -draft -old", "\"report\" *", "(\"draft\" * OR \"old\" *)", false},
      {"@12:x", "{\"f12\"} : \"x\" *", "", false},
      {"@14:x", "{\"f12\" \"f13\"} : \"x\" *", "", false},
      {"@5:x", "", "", true},
      {"@5:x OR y", "\"y\" *", "", false},
      {"-@5:x", "", "", false},
      {"a -@5:x", "\"a\" *", "", false},
      {"(a -b) OR c", "((\"a\" * NOT \"b\" *) OR \"c\" *)", "", false},
      {"(-a) OR c", "\"c\" *", "", false},
      {"a -(b c)", "\"a\" *", "(\"b\" * AND \"c\" *)", false},
      {"a\" OR NEAR(", "(\"a\"\"\" * OR \"NEAR(\" *)", "", false},
      {"x\"\"y", "\"x\"\"\"\"y\" *", "", false},
  };
  for (const MatchCase& c : cases) {
    const MatchPlan plan = BuildMatch(Parse(c.typed), Columns);
    EXPECT_EQ(plan.include, c.include) << "typed: " << c.typed;
    EXPECT_EQ(plan.exclude, c.exclude) << "typed: " << c.typed;
    EXPECT_EQ(plan.nothing, c.nothing) << "typed: " << c.typed;
  }
}

// Every typed text gives MATCH expressions that FTS5 reads without error and
// that find what the words say.
TEST(SearchQueryTest, HostileTextIsSearchedAsWordsByFts5) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  // Row 1 has "near", "a" and "table", row 2 has "drop", "table", "items", "or" and "not". So `ta`
  // counts 2, while the typed word OR counts 1, from row 2.
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE VIRTUAL TABLE t USING fts5(f12, f13);"
                         "INSERT INTO t(rowid, f12, f13) VALUES (1, 'near a table', 'x');"
                         "INSERT INTO t(rowid, f12, f13) VALUES (2, 'drop table items', 'or not');",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  struct Case {
    const char* typed;
    int rows;  // rows matching the include expression
  } cases[] = {
      {"a\" OR NEAR(", 1},  {"NEAR(a b, 3)", 0}, {"'; DROP TABLE items; --", 1}, {"OR", 1},
      {"NOT", 1},           {"AND", 0},          {"tab*", 2},                    {"@12:x", 0},
      {"@13:x", 1},         {"@14:x", 1},         {"\"a table", 1},    {"{f12} : near", 0},            {"\"near\"\"a\"", 1},
      {"^near", 1},         {"near + a", 1},     {"ta", 2},
  };
  for (const Case& c : cases) {
    const MatchPlan plan = BuildMatch(Parse(c.typed), Columns);
    // Every case here has a term to look for, so an empty expression would mean that the words
    // were lost.
    ASSERT_FALSE(plan.include.empty()) << c.typed;
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM t WHERE t MATCH ?", -1, &st, nullptr), SQLITE_OK);
    // As a bound parameter the expression cannot affect the SQL around it, but FTS5 still parses
    // it as a query. That happens while stepping, so a syntax error appears at sqlite3_step and
    // not at prepare.
    sqlite3_bind_text(st, 1, plan.include.c_str(), -1, SQLITE_TRANSIENT);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW) << c.typed << " -> " << plan.include << ": " << sqlite3_errmsg(db);
    EXPECT_EQ(sqlite3_column_int(st, 0), c.rows) << c.typed << " -> " << plan.include;
    // Each statement is finalized before the next case, because sqlite3_close refuses to close a
    // connection with open statements.
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
}

// Repeats are recognised by exact spelling: the second "Invoice" is dropped while "invoice" in
// lower case stays. The excluded draft is left out, and alternatives in brackets are taken in
// reading order.
TEST(SearchQueryTest, FindItemsAreTheKeptTermsOnceWithRepeatingSlots) {
  const QueryNode q = JoinQueries({Parse("Invoice \"march 2004\" -draft (a OR invoice) b c d e Invoice"), Parse("x=", 12)});
  const std::vector<FindItem> items = CollectFindItems(q);
  struct Want {
    TermKind kind;
    const char* text;
    int field;
  } want[] = {{TermKind::kPrefix, "Invoice", -1}, {TermKind::kWhole, "march 2004", -1}, {TermKind::kPrefix, "a", -1},
              {TermKind::kPrefix, "invoice", -1}, {TermKind::kPrefix, "b", -1},          {TermKind::kPrefix, "c", -1},
              {TermKind::kPrefix, "d", -1},       {TermKind::kPrefix, "e", -1},          {TermKind::kWhole, "x", 12}};
  ASSERT_EQ(items.size(), std::size(want));
  for (std::size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].kind, want[i].kind) << i;
    EXPECT_EQ(items[i].text, want[i].text) << i;
    EXPECT_EQ(items[i].field, want[i].field) << i;
    // Five slots repeat, so e at index 7 gets slot 2 and x at index 8 gets slot 3.
    EXPECT_EQ(items[i].colorSlot, static_cast<int>(i % 5)) << i;
  }
}

// A complete escape such as %20 is kept, whereas a lone or cut-off percent sign is text and
// becomes %25, so `%2` gives `%252`. Other characters are escaped byte by byte in UTF-8. Terms
// bound to a field are left out, even when typed in the main text as `@12:y`.
TEST(SearchQueryTest, WebQueryHoldsTheMainTermsEscaped) {
  const struct {
    const char* typed;
    const char* column;
    const char* web;
  } cases[] = {
      {"invoice%20march", "", "invoice%20march"},
      {"%22march%202004%22", "", "%22march%202004%22"},
      {"invoice \"march 2004\" -draft", "x", "invoice%20%22march%202004%22%20-draft"},
      {"100% caf\xc3\xa9 a&b=c+d", "", "100%25%20caf%C3%A9%20a%26b%3Dc%2Bd"},
      {"%2", "", "%252"},
      {"", "x", ""},
      {"@12:y", "", ""},
  };
  for (const auto& c : cases) {
    const QueryNode q = JoinQueries({Parse(c.typed), Parse(c.column, 12)});
    EXPECT_EQ(ExportWebQuery(q), c.web) << c.typed;
  }
}

}  // namespace
}  // namespace ondo::indexlib
