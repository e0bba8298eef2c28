#include <gtest/gtest.h>

#include <filesystem>

#include "search/saved/savedsearch.h"
#include "search/tree/searchicons.h"
#include "tests/search/savedsearch_fixture.h"

namespace ondo::test {
namespace {

namespace fs = std::filesystem;

TEST_F(SavedSearchTest, ConvertingToAServerSearchNamesPlaceholdersAndSortKeysByColumn) {
  TSearchState state(1, 3, 1);
  state.TabName = "Email";
  state.Search = "main";
  AddColumn(state, "From", "bob", true, 0);
  AddColumn(state, "Subject", "red", true, 1);
  AddColumn(state, "Size", "", false, 2);
  AddColumn(state, "Date", "", true, 3);
  AddColumn(state, "Source", "email=", false, 5);  // kept: it shows the path field
  AddColumn(state, "Type", "", false, 4);
  state.SortSpec().AddKey(kDateField4, true);
  state.SortSpec().AddKey(kSizeField, true);
  state.SortSpec().AddKey(kFromField, false);
  state.SetFileName("Recent.Ondo");
  const int32_t tabs = TabTableLength(0);

  state.ConvertToServerSearch("", 0, "", "", true, 1,
                              "<p><!--FIELD_3_TEXT--> <!--field_6_Text--> <!--FIELD_5_TEXT--></p>", "Published",
                              kSourceField, kFromField, 99, /*createTab=*/false);

  EXPECT_EQ(TabTableLength(0), tabs) << "with tab creation off the tab table is unchanged";
  EXPECT_EQ(state.TabName, "ServerSearch4242:Published");
  EXPECT_EQ(state.FileName(), "Published.Ondo");
  EXPECT_EQ(state.Search, "");
  EXPECT_EQ(state.IconIndex, 14) << "Email's server icon";
  const TXMLServerSearch& server = state.ServerPart();
  EXPECT_TRUE(server.IsServerSearch);
  EXPECT_EQ(server.Origin, "Recent");
  EXPECT_EQ(server.Location, kLocalServerHost);
  EXPECT_EQ(server.Port, "80");
  EXPECT_EQ(server.Root, "/Ondo");
  EXPECT_EQ(server.Command, kDefaultServerCommand);
  EXPECT_TRUE(server.SSL);
  EXPECT_EQ(server.OriginKind, 1);
  EXPECT_EQ(server.PathColumn, "Source");
  EXPECT_EQ(server.NameColumn, "From");
  EXPECT_EQ(server.FlagsColumn, "");
  EXPECT_EQ(server.Template, "<p><!--FIELD_$Subject$_TEXT--> <!--FIELD_INVALID_6_Text--> <!--FIELD_$Date$_TEXT--></p>");
  EXPECT_EQ(server.StructureNames, "From\tSubject\tDate\tSource");
  EXPECT_EQ(server.StructureExamples, "String\tString\t2000-01-01 12:00:00\tString");

  EXPECT_EQ(Names(state), (std::vector<std::string>{"From", "Subject", "Date", "Source"}));
  for (int32_t i = 0; i < state.ColStateCount(); ++i) EXPECT_EQ(state.GetColState(i)->Search, "");
  EXPECT_EQ(state.GetColState(2)->ColIndex, 2) << "a visible column after the removed one moves left";
  EXPECT_EQ(state.GetColState(3)->ColIndex, 0) << "an invisible one goes to 0";

  const TSortSpec& sort = state.SortSpec();
  ASSERT_EQ(sort.Count(), 3);
  EXPECT_EQ(sort.GetSortInfo(0)->FieldNumber(), 2) << "the Date column's position";
  EXPECT_TRUE(sort.GetSortInfo(0)->Backward());
  EXPECT_EQ(sort.GetSortInfo(1)->FieldNumber(), 0) << "Size was dropped";
  EXPECT_FALSE(sort.GetSortInfo(1)->Backward());
  EXPECT_EQ(sort.GetSortInfo(2)->FieldNumber(), 0);

  TSearchState lost;
  lost.TabName = "Nowhere";
  lost.SetFileName("x.Ondo");
  EXPECT_THROW(lost.ConvertToServerSearch("", 0, "", "", false, 0, "", "", -1, -1, -1, false), std::runtime_error);
  EXPECT_FALSE(lost.IsServerSearch());
  EXPECT_THROW(lost.SetupServerSearchFromTab(), std::runtime_error);
}

TEST_F(SavedSearchTest, CompatibleStatesShareTabColumnsAndServer) {
  auto make = [this](const std::string& main, const std::string& from, const std::string& subject) {
    auto state = std::make_unique<TSearchState>(1);
    state->TabName = "Email";
    state->Search = main;
    AddColumn(*state, "From", from, true);
    AddColumn(*state, "Subject", subject, true);
    return state;
  };
  const auto base = make("tea", "ann", "");
  const auto extra = make("cake", "", "news");
  auto target = make("", "", "");
  EXPECT_TRUE(target->IsCompatible(*base));
  EXPECT_FALSE(target->IsSameSearch(*base));
  ASSERT_TRUE(target->MergeSearchTerms(*extra, *base));
  EXPECT_EQ(target->Search, "tea cake");
  EXPECT_EQ(target->GetColState(0)->Search, "ann");
  EXPECT_EQ(target->GetColState(1)->Search, "news");
  ASSERT_TRUE(target->RemoveSearchTerms(*extra));
  EXPECT_EQ(target->Search, "tea");
  EXPECT_EQ(target->GetColState(1)->Search, "");
  ASSERT_TRUE(target->TakeSearchTermsFrom(*extra));
  EXPECT_TRUE(target->IsSameSearch(*extra));

  auto other = make("x", "", "");
  other->TabName = "Files";
  EXPECT_FALSE(target->TakeSearchTermsFrom(*other));
  EXPECT_EQ(target->Search, "cake") << "incompatible: nothing changes";

  // Server parts: the structure compared as a set of names, each with its example.
  auto serverA = make("", "", "");
  auto serverB = make("", "", "");
  serverA->ServerPart().IsServerSearch = serverB->ServerPart().IsServerSearch = true;
  serverA->ServerPart().StructureNames = "From\tSubject";
  serverA->ServerPart().StructureExamples = "String\t0";
  serverB->ServerPart().StructureNames = "subject\tFROM";
  serverB->ServerPart().StructureExamples = "0\tString";
  EXPECT_TRUE(serverA->IsCompatible(*serverB));
  serverB->ServerPart().StructureExamples = "String\t0";
  EXPECT_FALSE(serverA->IsCompatible(*serverB));
  EXPECT_TRUE(serverA->IsSameSearch(*serverB)) << "the same search ignores the server parts";
  EXPECT_FALSE(serverA->IsCompatible(*target)) << "one server part, one none";
}

TEST(RemoveTermsTest, TakesOutAPartThatStandsOnItsOwn) {
  const struct {
    const char *text, *part, *result;
  } cases[] = {
      {"big red car", "red", "big car"},
      {"bigred car", "red", "bigred car"},
      {"big redcar", "red", "big redcar"},
      {"big RED car", "red", "big car"},
      {"  red  ", "red", ""},
      {"red", "RED", ""},
      {"big red", "red", "big"},
      {"red  car ", "red", "car"},
      {"(red) car", "red", "  car"},
      {"a (red)", "red", "a  "},
      {"a (red) (b)", "red", "a   (b)"},
      {"Caf\xC3\xA9 au lait", "CAFE", "au lait"},
      {"cafe\xCC\x81 noir", "caf\xC3\xA9", "noir"},
      {"\xC3\x89t\xC3\xA9 x", "\xC3\xA9t\xC3\xA9", "x"},
      {"x", "", "x"},
      {"x", "y", "x"},
      {"", "y", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(RemoveTerms(c.text, c.part), c.result) << c.text << " - " << c.part;
}

TEST_F(SavedSearchTest, UpgradingASourceSearchRenamesAddsAndRenumbersColumns) {
  TSearchState state(1);
  state.TabName = "Files";
  AddColumn(state, "FILENAME", "a", true, 2, 1);
  AddColumn(state, "File Type", "", true, 5, 1);
  AddColumn(state, "Bogus", "", true, 0, 0);
  AddColumn(state, "Size", "", true, 1, 3);
  ASSERT_TRUE(UpgradeSourceSearch(state));
  EXPECT_EQ(Names(state), (std::vector<std::string>{"Name", "Type", "Size", "Source", "Path", "Date"}));
  const struct {
    int32_t row, col;
    bool visible;
  } expected[] = {{1, 1, true}, {1, 2, true}, {2, 1, true}, {0, 0, false}, {0, 1, false}, {0, 3, false}};
  for (int32_t i = 0; i < state.ColStateCount(); ++i) {
    const TColSearchState& column = *state.GetColState(i);
    EXPECT_EQ(column.RowIndex, expected[i].row) << column.Name;
    EXPECT_EQ(column.ColIndex, expected[i].col) << column.Name;
    EXPECT_EQ(column.Visible, expected[i].visible) << column.Name;
  }
  EXPECT_EQ(state.FindColState("Source")->Search, "files=");
  EXPECT_EQ(state.FindColState("Source")->ColumnPosition, 5);
  EXPECT_FALSE(UpgradeSourceSearch(state)) << "nothing left to change";

  // Adding the Source column alone is no change.
  TSearchState mail(1);
  mail.TabName = "Email";
  for (const char* name : {"From", "Subject", "Date", "Size", "Type"}) AddColumn(mail, name, "", true);
  EXPECT_FALSE(UpgradeSourceSearch(mail));
  ASSERT_NE(mail.FindColState("Source"), nullptr);
  EXPECT_EQ(mail.FindColState("Source")->Search, "email=");

  TSearchState server(1);
  server.TabName = "Email";
  server.ServerPart().IsServerSearch = true;
  EXPECT_FALSE(UpgradeSourceSearch(server));
  EXPECT_EQ(server.ColStateCount(), 0);
  TSearchState lost(1);
  lost.TabName = "Nowhere";
  EXPECT_FALSE(UpgradeSourceSearch(lost));
}

TEST_F(SavedSearchTest, TheIconOfAFileComesFromAQuickScanOfItsLines) {
  auto file = [this](const std::string& name, const std::string& tab, const std::string& body) {
    return Write(name, "<?xml version=\"1.0\"?>\r\n<SearchState Version=\"1\" TabName=\"" + tab + "\">\r\n" + body +
                           "</SearchState>\r\n");
  };
  auto column = [](const std::string& name, const std::string& search) {
    return "\t<ColState Name=\"" + name + "\">\r\n\t\t<Search>" + search + "</Search>\r\n\t</ColState>\r\n";
  };
  fs::create_directories(platform::JoinPath(folder_, "Dir.Ondo"));
  const struct {
    std::string path;
    int32_t icon;
  } cases[] = {
      {file("ALL - x.Ondo", "Email", ""), 0},
      {file("Music.Ondo", "Mine", column("Source", "files=")), 8},
      {file("Pictures - 2006.Ondo", "Files", ""), 9},
      {file("Docs.Ondo", "Files", ""), 4},
      {file("Mail.Ondo", "Email", ""), 3},
      {file("People.Ondo", "Mine", column("Source", "contacts=")), 2},
      {file("Att.Ondo", "Mine", column("Type", "Attached")), 1},
      {file("NotAtt.Ondo", "Email", column("Type", "-attached")), 3},
      {file("Stored.Ondo", "Email", "\t<IconIndex>7</IconIndex>\r\n"), 7},
      {file("Unset.Ondo", "Email", "\t<IconIndex>-1</IconIndex>\r\n"), 3},
      {file("Sales.Ondo", "Sales", ""), 5},
      {platform::JoinPath(folder_, "Missing.Ondo"), 5},
      {platform::JoinPath(folder_, "All.Ondo"), 0},
      {platform::JoinPath(folder_, "Dir.Ondo"), 5},
  };
  for (const auto& c : cases) EXPECT_EQ(IconIndexOfFile(c.path), c.icon) << c.path;

  const auto info = SearchInfoFromFile(platform::JoinPath(folder_, "Music.Ondo"));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->baseName, "MUSIC");
  EXPECT_EQ(info->kind, "FILES");
  EXPECT_EQ(info->iconIndex, -1);
  EXPECT_FALSE(SearchInfoFromFile(platform::JoinPath(folder_, "Missing.Ondo")));
}

TEST(ServerIconIndexTest, MapsLocalIconsToTheirServerForms) {
  const int32_t local[] = {0, 1, 2, 3, 4, 5, 8, 9, 10, 11, -1};
  const int32_t server[] = {11, 12, 13, 14, 15, 10, 16, 17, 10, 10, 10};
  for (std::size_t i = 0; i < std::size(local); ++i) EXPECT_EQ(ServerIconIndex(local[i]), server[i]) << local[i];
}

}  // namespace
}  // namespace ondo::test
