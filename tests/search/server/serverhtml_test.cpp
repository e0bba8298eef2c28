// The server's page texts: escapes, blanked tags, the message page, and hit
// highlighting over the real index library.
#include "search/server/serverhtml.h"
#include "tests/search/search_fixture.h"

namespace ondo::test {
namespace {

// Checks the page text helpers on fixed strings, then runs HighlightHitsInHtml on a small page
// with the search fixture's database and a term set for it. The helpers are plain string
// functions, so their test needs no fixture.
TEST(ServerHtmlTest, EscapesForPagesAndScripts) {
  EXPECT_EQ(HtmlEscapeText("a&b<c>\"d\"\r\n"), "a&amp;b&lt;c&gt;&quot;d&quot;\n");
  // The < becomes \x3C so that a </script> inside a string cannot end the script block around it.
  // The carriage return is kept as an escape here, whereas HtmlEscapeText drops it.
  EXPECT_EQ(JsEscapeText("a\\b\"c</script>\r\n"), "a\\\\b\\\"c\\x3C/script>\\r\\n");
  // Each tag character turns into one space, three for <b> and four for </b>, so the text keeps
  // its offsets.
  EXPECT_EQ(BlankOutTags("x<b>y</b>é<i>"), "x   y    é   ");
  EXPECT_EQ(MessagePageBody("", "Sorry, this file is too large to preview."),
            "<html><body><p>Sorry, this file is too large to preview.</body></html>");
  // The path is percent-encoded in the link but HTML-escaped in the visible text.
  EXPECT_EQ(MessagePageBody("/home/a b/x\"><script>.pdf", "m<"),
            "<html><body><p><a href=\"file:////home/a%20b/x%22%3E%3Cscript%3E.pdf\">/home/a b/x&quot;&gt;&lt;script&gt;.pdf"
            "</a><p>m&lt;</body></html>");
  EXPECT_EQ(HitAnchor(7), "<a name=\"_ondo_m_000007\">");
}

using ServerHighlightTest = SearchTest;

TEST_F(ServerHighlightTest, TwoHitsGetNumberedAnchorsAndNoneLiesInATag) {
  TUserSearch search;
  TSearchTerms& terms = search.SelectTab(db_->GetId());
  terms.SetTerm("wombat", -1);
  const std::string text = "<p title=\"wombat\">A wombat met a café wombat.</p>";
  // The word occurs three times, but the one in the title attribute is not counted, so the
  // numbering ends at 2.
  const std::string marked = HighlightHitsInHtml(text, terms, db_.get(), kBodyField);
  const std::size_t first = marked.find("_ondo_m_000001");
  const std::size_t second = marked.find("_ondo_m_000002");
  ASSERT_NE(first, std::string::npos) << marked;
  ASSERT_NE(second, std::string::npos) << marked;
  EXPECT_LT(first, second);
  EXPECT_EQ(marked.find("_ondo_m_000003"), std::string::npos) << marked;
  EXPECT_EQ(marked.find("_ondo_m_000000"), std::string::npos);
  EXPECT_EQ(marked.substr(0, 18), "<p title=\"wombat\">");  // the attribute is left alone
  EXPECT_NE(marked.find("\">wombat</a></span> met"), std::string::npos) << marked;
  EXPECT_NE(marked.find("\">wombat</a></span>.</p>"), std::string::npos) << marked;  // after a two-byte letter
  // Without a database the text comes back unchanged.
  EXPECT_EQ(HighlightHitsInHtml(text, terms, nullptr, kBodyField), text);
}

}  // namespace
}  // namespace ondo::test
