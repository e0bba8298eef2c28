#include "search/saved/savedsearchtab.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/startmodes.h"
#include "core/logs/usagelog.h"
#include "scanning/scanlinks.h"
#include "scanning/threadroles.h"
#include "scanning/tabs/usertabs.h"
#include "scanning/varconduit.h"
#include "search/saved/searchrandom.h"
#include "store/tabs/columntable.h"
#include "store/datafolder.h"
#include "store/tabs/tabdata.h"
#include "tests/search/serversearch_fixture.h"

namespace ondo::test {
namespace {

namespace fs = std::filesystem;

// The program's tab table with its built-in tabs and user tabs, and the
// program's user-tab host (the server-search fixture's), with random
// numbers fixed.
class ServerTabTest : public ServerSearchFixture {
 protected:
  void SetUp() override {
    ServerSearchFixture::SetUp();
    folder_ = savedSearches;
    SetSearchRandomSource([](uint32_t) { return 31u; });
  }

  std::string folder_;
};

constexpr const char* kPublished =
    "<SearchState Version=\"1\" TabName=\"ServerSearch9:Reports\">\r\n"
    "\t<IconIndex>15</IconIndex>\r\n"
    "\t<ServerSearch>\r\n"
    "\t\t<StructureNames>Name&#38;#9;Size&#38;#9;Path</StructureNames>\r\n"
    "\t\t<StructureExamples>String&#38;#9;0&#38;#9;String</StructureExamples>\r\n"
    "\t\t<DBLocation>far.example</DBLocation>\r\n"
    "\t\t<DBPort>8118</DBPort>\r\n"
    "\t\t<DBRoot>/Ondo</DBRoot>\r\n"
    "\t\t<DBCommand>other.cgi</DBCommand>\r\n"
    "\t\t<DBOrigin>Reports</DBOrigin>\r\n"
    "\t\t<DBSSL>Enabled</DBSSL>\r\n"
    "\t\t<DBOriginKind>1</DBOriginKind>\r\n"
    "\t\t<DBTemplate>&#60;b&#62;&#60;!--FIELD_$Name$_TEXT--&#62;</DBTemplate>\r\n"
    "\t\t<Path>Path</Path>\r\n"
    "\t\t<Name>Name</Name>\r\n"
    "\t\t<Flags></Flags>\r\n"
    "\t</ServerSearch>\r\n"
    "\t<ColState Name=\"Name\">\r\n\t\t<Width>200</Width>\r\n\t</ColState>\r\n"
    "\t<ColState Name=\"Size\">\r\n\t\t<Width>50</Width>\r\n\t</ColState>\r\n"
    "</SearchState>\r\n";

TEST_F(ServerTabTest, AServerSearchCreatesItsTabUnlessToldNotTo) {
  const int32_t tabs = TabTableLength(0);
  TSearchReadOptions noTab;
  noTab.createServerTab = false;
  TSearchState quiet;
  quiet.ReadXmlText(kPublished, noTab);
  EXPECT_EQ(TabTableLength(0), tabs);
  EXPECT_EQ(quiet.ColStateCount(), 0) << "no tab: the columns are dropped";

  TSearchState state;
  state.SetFolder(folder_);
  state.SetBaseName("Reports");
  state.ReadXmlText(kPublished);
  ASSERT_EQ(TabTableLength(0), tabs + 1);
  const TabInfoPtr tab = state.FindTab();
  ASSERT_TRUE(tab);
  EXPECT_EQ(tab->Kind, kServerSearchTab);
  EXPECT_EQ(tab->Name, "ServerSearch9:Reports");
  ASSERT_EQ(tab->ColumnCount(), 3);
  EXPECT_EQ(ColumnCaption(1, *tab), "Size");
  ASSERT_TRUE(tab->TabData);
  EXPECT_EQ(tab->TabData->Location, "far.example");
  EXPECT_EQ(tab->TabData->Port, "8118");
  EXPECT_EQ(tab->TabData->Flags[1], 1) << "the origin kind is the search kind";
  EXPECT_EQ(ColumnCaptionOfField(tab->PathField, *tab), "Path");

  // The state read again finds the tab: its columns stay, and the tab's
  // settings give back the server part.
  TSearchState again;
  again.ReadXmlText(kPublished);
  EXPECT_EQ(TabTableLength(0), tabs + 1);
  ASSERT_EQ(again.ColStateCount(), 2);
  const TXMLServerSearch read = again.ServerPart();
  again.ServerPart().Reset();
  again.SetupServerSearchFromTab();
  const TXMLServerSearch& set = again.ServerPart();
  EXPECT_TRUE(set.IsServerSearch);
  EXPECT_EQ(set.StructureNames, "Name\tSize") << "rebuilt from the column states";
  EXPECT_EQ(set.StructureExamples, "String\t0");
  EXPECT_EQ(set.Location, read.Location);
  EXPECT_EQ(set.Port, read.Port);
  EXPECT_EQ(set.Root, read.Root);
  EXPECT_EQ(set.Command, "other.cgi");
  EXPECT_EQ(set.Origin, "Reports");
  EXPECT_TRUE(set.SSL);
  EXPECT_EQ(set.OriginKind, 1);
  EXPECT_EQ(set.Template, "<b><!--FIELD_$Name$_TEXT-->");
  EXPECT_EQ(set.PathColumn, "Path");
  EXPECT_EQ(set.NameColumn, "Name");
  EXPECT_EQ(set.FlagsColumn, "");
}

TEST_F(ServerTabTest, ConvertingASavedSearchCreatesTheServerTabAndALocalTabIsNoServerSearch) {
  TSearchState state(1, 3, 1);
  state.TabName = "Email";
  state.SetFolder(folder_);
  state.SetBaseName("Mail");
  state.SetupServerSearchFromTab();
  EXPECT_FALSE(state.IsServerSearch()) << "a local tab";

  const TabInfoPtr email = state.FindTab();
  ASSERT_TRUE(email);
  for (int32_t i = 0; i < 3; ++i) {
    auto column = std::make_unique<TColSearchState>();
    column->Name = ColumnCaption(i, *email);
    ASSERT_TRUE(state.AddColState(column));
  }
  const int32_t tabs = TabTableLength(0);
  state.ConvertToServerSearch("host", 8118, "", "", false, 2, "", "", -1, -1, -1);
  EXPECT_EQ(state.TabName, "ServerSearch31:Mail");
  ASSERT_EQ(TabTableLength(0), tabs + 1);
  const TabInfoPtr tab = state.FindTab();
  ASSERT_TRUE(tab);
  EXPECT_EQ(tab->ColumnCount(), 3);
  EXPECT_EQ(tab->TabData->Location, "host");
}

TEST_F(ServerTabTest, TheProgramsHostReadsSavedSearchDefinitionsFromTheFiles) {
  fs::create_directories(folder_);
  const std::string path = platform::JoinPath(folder_, "Reports.Ondo");
  TSearchState state;
  state.SetFolder(folder_);
  state.SetBaseName("Reports");
  TSearchReadOptions noTab;
  noTab.createServerTab = false;
  state.ReadXmlText(kPublished, noTab);
  state.SaveToFile();

  TSavedSearchTabFields fields;
  ASSERT_TRUE(UserTabHost().ReadSavedSearch(path, fields));
  EXPECT_EQ(fields.name, "ServerSearch9:Reports");
  EXPECT_EQ(fields.captions, "Name\tSize\tPath");
  EXPECT_EQ(fields.sampleRow, "String\t0\tString");
  EXPECT_EQ(fields.location, "far.example");
  EXPECT_EQ(fields.serverTexts[kServerTextCommand], "other.cgi");
  EXPECT_EQ(fields.serverTexts[kServerTextRoot], "/Ondo");
  EXPECT_EQ(fields.flags[0], 1);
  EXPECT_EQ(fields.pathField, "Path");
  EXPECT_EQ(TabIdByName(0, fields.name), -1) << "reading a definition creates no tab";
  EXPECT_FALSE(UserTabHost().ReadSavedSearch(platform::JoinPath(folder_, "Missing.Ondo"), fields));
  EXPECT_FALSE(UserTabHost().ReadSavedSearch(platform::JoinPath(folder_, "bad:name.Ondo"), fields));
}

}  // namespace
}  // namespace ondo::test
