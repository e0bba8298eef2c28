#include "store/alldatabase.h"

#include "core/text/crc32.h"
#include "tests/store/index_test_util.h"

namespace ondo::test {
namespace {

using AllDatabaseTest = IndexLibraryTest;

TEST_F(AllDatabaseTest, DefinesTheEightyThreeFields) {
  TAllDatabase db(100, "All", "all", Folder());
  std::string expected;
  for (const TAllFieldDef& f : kAllFields) expected += std::string(f.name) + "\n";
  const std::string list = db.GetFieldList();
  EXPECT_EQ(list, expected);
  EXPECT_NE(list.find("\ncomp\n\nfrom\n"), std::string::npos);  // 14, the composite, has no name
  EXPECT_NE(list.find("\nscanner\ncols\n"), std::string::npos);
  TestItem item({{76, "RE: "}, {77, "hello"}});
  ASSERT_EQ(db.AddItem(db.GetWriter(), item, false), kTaken);
  EXPECT_EQ(db.GetFieldText(14, 0), "RE: hello");
}

TEST_F(AllDatabaseTest, PreviewDispatchIsCaseSensitive) {
  TAllDatabase db(100, "All", "all", Folder());
  std::vector<std::string> written;
  SetAllPreviewWriters({[&](int32_t) { written.push_back("email"); }, [&](int32_t) { written.push_back("contact"); },
                        [&](int32_t) { written.push_back("im"); }});
  for (const char* kind : {"Email", "Contacts", "IM", "email", "Files"}) EXPECT_EQ(db.GetPreviewHtml(0, kind), "");
  SetAllPreviewWriters({});
  EXPECT_EQ(written, (std::vector<std::string>{"email", "contact", "im"}));
}

TEST(SourceKindTest, SourceIdsAndKindTests) {
  std::vector<std::string> lines;
  SetEmailScanLogWriter([&](int level, const std::string& line) { lines.push_back(std::to_string(level) + line); });
  EXPECT_EQ(ComputeSourceId("", "", ""), 1u);
  EXPECT_EQ(ComputeSourceId("same", "same", ""), 1u);
  EXPECT_EQ(ComputeSourceId("a", "", ""), StringCrc32("a"));
  SetEmailScanLogWriter(nullptr);
  EXPECT_EQ(lines, (std::vector<std::string>{"1ERROR: Source ID = 0", "1ERROR: Source ID = 0"}));
  struct Kind {
    int kind;
    bool email, contact, outlook;
  };
  for (const Kind k : {Kind{1, true, false, true}, Kind{5, true, false, false}, Kind{6, false, true, true},
                       Kind{11, false, false, false}, Kind{12, false, true, false}, Kind{13, false, false, false}}) {
    EXPECT_EQ(IsEmailScannerKind(k.kind), k.email) << k.kind;
    EXPECT_EQ(IsContactScannerKind(k.kind), k.contact) << k.kind;
    EXPECT_EQ(IsOutlookScannerKind(k.kind), k.outlook) << k.kind;
  }
  EXPECT_STREQ(kSourceKindKeys[12], "IMTellan!");
  EXPECT_STREQ(kSourceKindNames[5], "Outlook");
}

}  // namespace
}  // namespace ondo::test
