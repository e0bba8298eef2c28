/*
 * Tests how a row's field texts are put into an HTML template and the result written to a file.
 * SetUp defines a user tab from a small text file and adds a row whose values hold markup and
 * quotes. Fill runs a template against that row and returns the written page, so the tests compare
 * whole pages.
 */
#include "store/tabs/previewtemplate.h"

#include <gtest/gtest.h>

#include "store/database.h"
#include "store/tabs/tabdefinition.h"
#include "tests/store/tabtable_test_util.h"

namespace ondo::test {
namespace {

class PreviewTemplateTest : public TabTableTest {
 protected:
  // A user tab of window 0 whose one row holds the values.
  void SetUp() override {
    TabTableTest::SetUp();
    TabInfoPtr tab = AppendTabInfo(0);
    tab->Name = "Goods";
    tab->TabId = tab->DatabaseId = 1001;
    tab->IniKey = "Tab0";
    // The first line of the file names the columns, and placeholders can refer to them by these
    // names.
    ASSERT_TRUE(DefineTabFromFile(*tab, "Tab0", WriteTestFile("goods.txt", "Title\tPrice $\tNote\nx\ty\tz\n"),
                                  nullptr));
    TDatabase* database = FindDatabase(1001);
    // A fatal failure in SetUp keeps the test body from running with a null database or a missing
    // row.
    ASSERT_NE(database, nullptr);
    ASSERT_TRUE(database->Load());
    Writer writer = database->GetWriter();
    ASSERT_TRUE(writer);
    TestItem row({{0, "Tea & Co"}, {1, "<script>alert(1)</script>"}, {2, "\" onmouseover=\"alert(1)"}});
    ASSERT_EQ(database->AddItem(writer, row, false), 0);
    item_ = database->LastAddedItem();
  }

  std::string Fill(const std::string& text, const std::string& base, bool isFile = false) {
    const std::string out = TestPath("page.html");
    EXPECT_TRUE(FillPreviewTemplate(text, out, 1001, isFile, base, 0, item_));
    return ReadTestFile(out);
  }

  int32_t item_ = -1;
};

TEST_F(PreviewTemplateTest, PlaceholdersTakeEscapedFieldTexts) {
  // Field numbers start at 1, so FIELD_1 is column 0. A name stands between two dollar signs and
  // ignores case; in "$Price $$" the middle dollar belongs to the column name. FIELD_9 has no
  // column and stays as written.
  const std::string page = Fill(
      "<html><head><title><!--FIELD_1_TEXT--></title></HEAD><body><p><!--field_1_text--></p>"
      "<p><!--FIELD_$Price $$_TEXT--></p><a title=\"<!--FIELD_3_TEXT-->\"><!--FIELD_$note$_TEXT--></a>"
      "<!--FIELD_9_TEXT--></body></html>",
      "file:///opt/ondo");
  EXPECT_EQ(page,
            "<html><head><title>Tea &amp; Co</title><base href=\"file:///opt/ondo/\"></head><body><p>Tea "
            "&amp; Co</p>"
            "<p>&lt;script&gt;alert(1)&lt;/script&gt;</p>"
            "<a title=\"&quot; onmouseover=&quot;alert(1)\">&quot; onmouseover=&quot;alert(1)</a>"
            "<!--FIELD_9_TEXT--></body></html>");
}

TEST_F(PreviewTemplateTest, BaseAddress) {
  // A slash is added to the base just where it is missing, so this one keeps its single slash.
  EXPECT_EQ(Fill("<head></head>", "http://server:80/ondo/"),
            "<head><base href=\"http://server:80/ondo/\"></head>");
  // The base is escaped too, so its quote can't end the href attribute.
  EXPECT_EQ(Fill("<head></head>", "http://x/\"><script>"),
            "<head><base href=\"http://x/&quot;&gt;&lt;script&gt;/\"></head>");
  EXPECT_EQ(Fill("<p><!--FIELD_1_TEXT--></p>", "file:///opt/ondo"),
            "<p>Tea &amp; Co</p>");  // no head: no base
  EXPECT_EQ(Fill("<head></head>", ""), "<head></head>");
}

TEST_F(PreviewTemplateTest, TemplateFromAFile) {
  EXPECT_EQ(Fill(WriteTestFile("goods.txt.template", "<b><!--FIELD_1_TEXT--></b>\n"), "", true),
            "<b>Tea &amp; Co</b>\n");
  EXPECT_FALSE(
      FillPreviewTemplate(TestPath("missing.template"), TestPath("other.html"), 1001, true, "", 0, item_));
  // A tab that is not there fills nothing.
  WriteTestFile("page.html", "old");
  EXPECT_TRUE(FillPreviewTemplate("<!--FIELD_1_TEXT-->", TestPath("page.html"), 1077, false, "", 0, item_));
  EXPECT_EQ(ReadTestFile(TestPath("page.html")), "<!--FIELD_1_TEXT-->");
}

TEST(ReplaceAllIgnoringCase, EveryOccurrenceOnce) {
  std::string text = "aXbxcX";
  // The replacement contains the text searched for, so the search has to go on behind what it
  // inserted; starting over would never end.
  ReplaceAllIgnoringCase(text, "x", "xx");
  EXPECT_EQ(text, "axxbxxcxx");
  text = "<!--FIELD_5_TEXT--><!--FIELD_57_TEXT-->";
  // The pattern runs to the end of the placeholder, so field 5 does not match inside field 57.
  ReplaceAllIgnoringCase(text, "<!--FIELD_5_TEXT-->", "five");
  EXPECT_EQ(text, "five<!--FIELD_57_TEXT-->");
}

}  // namespace
}  // namespace ondo::test
