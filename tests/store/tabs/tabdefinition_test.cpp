#include "store/tabs/tabdefinition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/tabs/genericdatabase.h"
#include "store/tabs/tabdata.h"
#include "tests/store/recordinghost.h"
#include "tests/store/tabtable_test_util.h"

namespace ondo::test {
namespace {

class TabDefinitionTest : public TabTableTest {
 protected:
  void SetUp() override {
    TabTableTest::SetUp();
    SetUserTabHost(&host_);
    tab_.Name = "Sales";
    tab_.TabId = tab_.DatabaseId = 1001;
    tab_.IniKey = "Tab0";
  }
  void TearDown() override {
    SetUserTabHost(nullptr);
    TabTableTest::TearDown();
  }

  // A data file of the captions and the rows, one a line.
  static std::string DataFile(const std::string& name, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return WriteTestFile(name, text);
  }
  int Int(const std::string& key) { return ini_.ReadInteger("Tabs", "Tab0" + key, -99); }
  bool Bool(const std::string& key) { return ini_.ReadBool("Tabs", "Tab0" + key, false); }

  TRecordingHost host_;
  TTabInfo tab_;
};

TEST(TabDefinition, NumberClassesOfValues) {
  const std::pair<const char*, int> cases[] = {
      {"", 4},    {"   ", 4}, {"12", 3}, {" 12 ", 3}, {"-12", 3}, {"1.5", 2}, {"1.2.3", 1}, {"0123", 0},
      {"0.5", 2}, {"0", 3},   {"-", 0},  {".", 0},    {"12a", 0}, {"1 2", 0}, {"-0123", 0},
  };
  for (const auto& [value, want] : cases) EXPECT_EQ(NumberClass(value), want) << '"' << value << '"';
}

TEST(TabDefinition, SavedSearchBesideATableFile) {
  const std::pair<const char*, const char*> cases[] = {
      {"/d/sales.table", "/d/sales.ondo"},
      {"/d/SALES.TABLE", "/d/SALES.ondo"},
      {"/d/x.tables/sales.table", "/d/x.tables/sales.ondo"},
      {"/d/x.table/sales.txt", ""},
      {"/d/x.tables/sales.tablets", ""},
      {"/d/.table", ""},
  };
  for (const auto& [file, want] : cases) EXPECT_EQ(SavedSearchBesideTable(file), want) << file;
  EXPECT_TRUE(HasSavedSearchExtension("/d/Recent.Ondo"));
  EXPECT_FALSE(HasSavedSearchExtension("/d/x.ondo/sales.table"));
}

TEST_F(TabDefinitionTest, SampledColumnsGiveTypesKindsAndAlignment) {
  std::vector<std::string> lines = {"Count\tRatio\tWhen\tCode\tDelta\tEmpty\tLong",
                                    "12\t1.5\t2004-01-02 10:00\t0123\t-12\t\t" + std::string(70000, 'x')};
  while (lines.size() < 299) lines.push_back("7\t2.25\t2004-02-03 11:00\t12\t-3\t\tshort");
  lines.push_back("");  // line 300 ends the sample
  while (lines.size() < 600) lines.push_back("text\ttext\ttext\ttext\ttext\ttext\ttext");
  const std::string file = DataFile("sales.table", lines);
  ASSERT_TRUE(DefineTabFromFile(tab_, "Tab0", file, nullptr));

  EXPECT_EQ(ini_.ReadString("Tabs", "Tab0File", ""), file);
  EXPECT_EQ(ini_.ReadString("Tabs", "Tab0Name", ""), "Sales");
  EXPECT_EQ(Int("ID"), 1001);
  ASSERT_EQ(Int("NumCols"), 7);
  struct Want {
    int type;
    uint8_t kind;
    bool right, big;
  } const want[] = {{3, kColumnNumber, true, false},    {4, kColumnText, true, false},
                    {2, kColumnDateTime, false, false}, {1, kColumnText, false, false},
                    {3, kColumnNumber, true, false},    {3, kColumnNumber, true, false},
                    {0, kColumnText, false, true}};
  for (int i = 0; i < 7; ++i) {
    const std::string c = "Column" + std::to_string(i);
    SCOPED_TRACE(c);
    EXPECT_EQ(Int(c + "FieldDataType"), want[i].type);
    EXPECT_EQ(ini_.ReadString("Tabs", "Tab0" + c + "FieldName", ""), std::to_string(i));
    EXPECT_EQ(Bool(c + "Date"), want[i].kind == kColumnDateTime);
    EXPECT_EQ(Bool(c + "Comma"), want[i].kind == kColumnNumber);
    EXPECT_EQ(Bool(c + "RightAlign"), want[i].right);
    EXPECT_EQ(Bool(c + "IsBig"), want[i].big);
    EXPECT_EQ(Bool(c + "InCols"), !want[i].big);
    EXPECT_TRUE(Bool(c + "Search"));
    EXPECT_EQ(tab_.Columns[i].Kind, want[i].kind);
    EXPECT_EQ(tab_.Columns[i].Width, 100);
  }
  EXPECT_EQ(tab_.Columns[2].Caption, "When");
  EXPECT_EQ(tab_.Kind, kTableTab);
  EXPECT_EQ(tab_.UniqueField, -1);  // no ".ini" companion
  ASSERT_TRUE(tab_.TabData);
  EXPECT_EQ(tab_.TabData->RowValues.size(), 7u);

  // The database's fields: the columns and "cols", in the data folder.
  auto* database = dynamic_cast<TGenericDatabase*>(FindDatabase(1001));
  ASSERT_NE(database, nullptr);
  ASSERT_EQ(database->FieldInfos.size(), 8u);
  EXPECT_EQ(database->FieldInfos[7].FieldName, "cols");
  EXPECT_TRUE(database->Load());
  EXPECT_EQ(database->GetFieldList(), "0\n1\n2\n3\n4\n5\n6\ncols\n");
  EXPECT_EQ(database->GetCaption(), "Sales");
}

TEST_F(TabDefinitionTest, SamplingStopsAfterTheFiveHundredthLine) {
  for (const auto& [badLine, want] : {std::pair{500, 1}, std::pair{501, 3}}) {
    std::vector<std::string> lines = {"Number"};
    while (static_cast<int>(lines.size()) < 600)
      lines.push_back(static_cast<int>(lines.size()) + 1 == badLine ? "abc" : "1");
    ASSERT_TRUE(DefineTabFromFile(tab_, "Tab0", DataFile("n.txt", lines), nullptr));
    EXPECT_EQ(Int("Column0FieldDataType"), want) << "text at line " << badLine;
  }
}

TEST_F(TabDefinitionTest, CompanionFilesGiveKindPositionsAndTemplate) {
  const std::string file = DataFile("feed.txt", {"Id\tFlags\tName", "1\t011\tx"});
  WriteTestFile("feed.txt.ini",
                "[INet]\nDBLocation=feeds.example\nDBPort=4100\nUniqueField=0\nFlags=1\nName=2\nUrlField=2\n");
  WriteTestFile("feed.txt.template", "<p><!--FIELD_3_TEXT--></p>");
  ASSERT_TRUE(DefineTabFromFile(tab_, "Tab0", file, nullptr));
  EXPECT_EQ(tab_.Kind, kSocketTab);
  EXPECT_EQ(tab_.UniqueField, 0);
  EXPECT_EQ(tab_.FlagsField, 1);
  EXPECT_EQ(tab_.NameField, 2);
  EXPECT_EQ(tab_.PathField, -1);
  EXPECT_EQ(tab_.UrlField, 2);
  EXPECT_EQ(tab_.PageUrlField, 0);
  EXPECT_EQ(tab_.Columns[1].Kind, kColumnFileFlags);  // "011" is text, in the flags position
  EXPECT_EQ(tab_.TabData->Location, "feeds.example");
  EXPECT_EQ(tab_.TabData->Port, "4100");
  EXPECT_EQ(tab_.TabData->Template, "<p><!--FIELD_3_TEXT--></p>");
  EXPECT_EQ(Int("NumCols"), 3);  // socket tabs are kept in the settings

  WriteTestFile("feed.txt.ini", "[INet]\nServerSearch=1\n");
  ini_.EraseSection("Tabs");
  ASSERT_TRUE(DefineTabFromFile(tab_, "Tab0", file, nullptr));
  EXPECT_EQ(tab_.Kind, kServerSearchTab);
  EXPECT_EQ(tab_.UrlField, 0) << "no address field named";
  EXPECT_EQ(Int("NumCols"), -99);  // never stored under "Tab" + n
}

TEST_F(TabDefinitionTest, SavedSearchDefinesAServerSearchTab) {
  TSavedSearchTabFields search;
  search.name = "Remote files";
  search.captions = "Name\tPath\tSize\tFlags";
  search.sampleRow = "a\t/x\t12\t001";
  search.location = "server.example";
  search.port = "8080";
  search.serverTexts[2] = "/ondo";
  search.flags[1] = kInternetSearchKind;
  search.templateText = "<b><!--FIELD_1_TEXT--></b>";
  search.pathField = "Path";
  search.nameField = "Name";
  search.flagsField = "Flags";
  ASSERT_TRUE(DefineTabFromFile(tab_, "TabServerSearch1001", "", &search));
  EXPECT_EQ(tab_.Kind, kServerSearchTab);
  EXPECT_EQ(tab_.ColumnCount(), 4);
  EXPECT_EQ(tab_.PathField, 1);
  EXPECT_EQ(tab_.NameField, 0);
  EXPECT_EQ(tab_.FlagsField, 3);
  EXPECT_EQ(tab_.UniqueField, 0);  // an Internet search: the name identifies a row
  EXPECT_EQ(tab_.Columns[2].Kind, kColumnNumber);
  EXPECT_EQ(tab_.TabData->Location, "server.example");
  EXPECT_EQ(tab_.TabData->ServerTexts[2], "/ondo");
  EXPECT_EQ(tab_.TabData->Template, search.templateText);
  EXPECT_TRUE(tab_.TabData->DisableScanner);
  EXPECT_TRUE(host_.Called("CreateServerSearchDatabase 1001"));
  EXPECT_FALSE(ini_.SectionExists("Tabs"));
}

TEST_F(TabDefinitionTest, MissingDataFileLeavesTheTab) {
  tab_.Columns.resize(2);
  tab_.Columns[1].Caption = "Kept";
  EXPECT_FALSE(DefineTabFromFile(tab_, "Tab0", TestPath("none.txt"), nullptr));
  EXPECT_EQ(tab_.ColumnCount(), 2);
  EXPECT_EQ(tab_.Columns[1].Caption, "Kept");
  EXPECT_FALSE(ini_.SectionExists("Tabs"));
  EXPECT_EQ(FindDatabase(1001), nullptr);
}

TEST_F(TabDefinitionTest, SettingsGiveBackTheSameDefinition) {
  const std::string file = DataFile(
      "sales.table", {"Count\tWhen\tNote\tBody", "12\t2004-01-02 10:00\tx\t" + std::string(70000, 'b')});
  ASSERT_TRUE(DefineTabFromFile(tab_, "Tab0", file, nullptr));
  ini_.WriteString("Tabs", "Tab0Column2FieldName", "note");  // not digits: the position instead
  TTabInfo again;
  again.TabId = again.DatabaseId = 1001;
  again.IniKey = "Tab0";
  LoadUserTabFromSettings(0, again, 0);
  ASSERT_EQ(again.ColumnCount(), tab_.ColumnCount());
  for (int i = 0; i < again.ColumnCount(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(again.Columns[i].Caption, tab_.Columns[i].Caption);
    EXPECT_EQ(again.Columns[i].Kind, tab_.Columns[i].Kind);
    EXPECT_EQ(again.Columns[i].RightAlign, tab_.Columns[i].RightAlign);
    EXPECT_EQ(again.Columns[i].FieldId, i);
  }
  EXPECT_EQ(again.TabData->DataFile, file);
  auto* database = dynamic_cast<TGenericDatabase*>(FindDatabase(1001));
  ASSERT_NE(database, nullptr);
  EXPECT_EQ(database->FieldInfos[2].FieldName, "2");
  EXPECT_TRUE(database->FieldInfos[3].Big);
  EXPECT_FALSE(database->FieldInfos[3].InColumns);
  EXPECT_EQ(database->FieldInfos[1].DataType, kGenericTypeDate);
}

}  // namespace
}  // namespace ondo::test
