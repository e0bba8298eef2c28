/*
 * Checks how a TSearchState turns into the text of a saved search file and back. A state gets its
 * folder and file name first, SaveToFile then writes the XML under them, and LoadFromFile reads it
 * into a second state that is compared with the first, by value and by bytes. Other tests feed
 * hand-written XML straight to the reader to fix its defaults and the errors it raises. The tabs
 * that column names are looked up in, the folder and the random source come from the shared
 * fixture.
 */
#include "search/saved/savedsearch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QProcess>
#include <filesystem>

#include "core/logs/assertion.h"
#include "core/settings/buildidentity.h"
#include "core/text/crc32.h"
#include "core/text/numbers.h"
#include "tests/search/savedsearch_fixture.h"

namespace ondo::test {
namespace {

namespace fs = std::filesystem;

// A state of the Email tab as the program makes one.
std::unique_ptr<TSearchState> EmailState(SavedSearchTest& test) {
  // The arguments are the UID, the icon and the version, in that order.
  auto state = std::make_unique<TSearchState>(77, 3, 3);
  state->TabName = "Email";
  // The text holds a character reference as plain letters: it must come back as these letters and
  // not as a less-than sign.
  state->Search = "a &#60; b";
  state->ListPaneWidth = 400;
  state->ListPaneHeight = 300;
  state->HeaderRows = 2;
  state->ViewSplitMode = 1;
  (void)test;
  return state;
}

// The expected bytes, with CR LF ends and tab indents. The ampersand of the search text is written
// as a reference of its own, so "&#60;" becomes "&#38;#60;", and the two UTF-8 bytes of an
// accented letter become one reference, "&#233;". The Sort with an empty Column is the key that no
// column shows.
constexpr const char* kEmailStateText =
    "<?xml version=\"1.0\"?>\r\n"
    "<SearchState Version=\"1\" TabName=\"Email\">\r\n"
    "\t<Type>user</Type>\r\n"
    "\t<Search>a &#38;#60; b</Search>\r\n"
    "\t<SearchUID>77</SearchUID>\r\n"
    "\t<SearchVersion>3</SearchVersion>\r\n"
    "\t<IconIndex>3</IconIndex>\r\n"
    "\t<ListPaneWidthV2>400</ListPaneWidthV2>\r\n"
    "\t<ListPaneHeight>300</ListPaneHeight>\r\n"
    "\t<NumRows>2</NumRows>\r\n"
    "\t<UseColumnData>true</UseColumnData>\r\n"
    "\t<UseSplitterData>true</UseSplitterData>\r\n"
    "\t<UseSearchTermData>true</UseSearchTermData>\r\n"
    "\t<ViewSplitMode>1</ViewSplitMode>\r\n"
    "\t<MainSplitterCollapsed>false</MainSplitterCollapsed>\r\n"
    "\t<ColState Name=\"Subject\">\r\n"
    "\t\t<Search>red &#233;t&#233;</Search>\r\n"
    "\t\t<Width>120</Width>\r\n"
    "\t\t<ColIndex>1</ColIndex>\r\n"
    "\t\t<RowIndex>0</RowIndex>\r\n"
    "\t\t<Visible>true</Visible>\r\n"
    "\t</ColState>\r\n"
    "\t<SortOrder>\r\n"
    "\t\t<Sort Column=\"Date\" Direction=\"Backward\"></Sort>\r\n"
    "\t\t<Sort Column=\"\" Direction=\"Forward\"></Sort>\r\n"
    "\t</SortOrder>\r\n"
    "</SearchState>\r\n";

// Looks at each line feed and wants a carriage return before it: "a\r\nb\n" fails at the second
// one. A line feed at position 0 is tested first, so that pos - 1 cannot wrap round. Empty text
// and text without a closing line feed fail as well.
bool EveryLineEndsInCrLf(const std::string& text) {
  for (std::size_t pos = text.find('\n'); pos != std::string::npos; pos = text.find('\n', pos + 1))
    if (pos == 0 || text[pos - 1] != '\r') return false;
  return !text.empty() && text.back() == '\n';
}

TEST_F(SavedSearchTest, TheWriterProducesTheFileLayoutAndAReadBackWritesTheSameBytes) {
  auto state = EmailState(*this);
  AddColumn(*state, "Subject", "red \xC3\xA9t\xC3\xA9", true, 1, 0, 120);
  TSortSpec sort;
  sort.AddKey(kDateField4, true);
  sort.AddKey(99, false);  // no column shows it
  state->SetSortSpec(sort);
  state->SetFolder(folder_);
  // The ending is given in small letters on purpose: the file must still appear as "Red
  // mail.Ondo", the path read below.
  state->SetFileName("Red mail.ondo");
  state->SaveToFile();

  const std::string path = platform::JoinPath(folder_, "Red mail.Ondo");
  const std::string text = Read(path);
  EXPECT_EQ(text, kEmailStateText);
  EXPECT_TRUE(XmlLintAccepts(path));
  EXPECT_TRUE(EveryLineEndsInCrLf(text));

  TSearchState back;
  back.SetFolder(folder_);
  back.SetFileName("Red mail.Ondo");
  ASSERT_TRUE(back.LoadFromFile());
  EXPECT_EQ(back.Search, "a &#60; b") << "a reference in a text comes back as written";
  EXPECT_EQ(back.GetColState(0)->Search, "red \xC3\xA9t\xC3\xA9");
  EXPECT_EQ(back.GetColState(0)->ColumnPosition, 1);
  EXPECT_EQ(back.SortSpec().Count(), 1) << "the key without a column finds none when read";
  // Compared before key 99 is put back: the loaded state has one sort key and the written one two,
  // and they still count as the same search.
  EXPECT_TRUE(back.IsSameSearch(*state));
  // The key was lost in reading, so it has to be added again before the bytes can match. WriteXml
  // leaves out the XML declaration, which is why the test puts it in front.
  back.SortSpec().AddKey(99, false);
  EXPECT_EQ(std::string("<?xml version=\"1.0\"?>\r\n") + back.WriteXml(), text);
}

TEST_F(SavedSearchTest, AServerSearchRoundTripsItsStructureWithTabsAndAmpersands) {
  TSearchState state(5, 14, 2);
  state.TabName = kServerTabName;
  TXMLServerSearch& server = state.ServerPart();
  server.IsServerSearch = true;
  server.StructureNames = "A&B\tC";
  server.StructureExamples = "String\t0";
  server.Location = "search.example";
  server.Port = "8118";
  server.Origin = "Mine & yours";
  server.SSL = true;
  server.OriginKind = 2;
  server.Template = "<b><!--FIELD_$A&B$_TEXT--></b>";
  server.PathColumn = "C";
  AddColumn(state, "A&B", "", true);
  state.SortSpec().AddKey(0, false);
  state.SetFolder(folder_);
  state.SetBaseName("Mine");
  state.SaveToFile();

  const std::string text = Read(state.GetFilePath());
  // The structure texts are escaped twice. The ampersand first becomes "&#38;" and then
  // "&#38;#38;"; the tab becomes "&#9;" and then "&#38;#9;". That way the tab between two names is
  // not lost to the reader's trimming of white space.
  EXPECT_NE(text.find("\t\t<StructureNames>A&#38;#38;B&#38;#9;C</StructureNames>\r\n"), std::string::npos);
  EXPECT_NE(text.find("\t\t<DBSSL>Enabled</DBSSL>\r\n"), std::string::npos);
  EXPECT_EQ(text.find("DBCommand"), std::string::npos) << "the default command is not written";
  EXPECT_TRUE(XmlLintAccepts(state.GetFilePath()));

  TSearchState back;
  back.SetFolder(folder_);
  back.SetBaseName("Mine");
  ASSERT_TRUE(back.LoadFromFile());
  EXPECT_EQ(back.ServerPart().StructureNames, "A&B\tC");
  EXPECT_EQ(back.ServerPart().StructureExamples, "String\t0");
  EXPECT_EQ(back.ServerPart().Origin, "Mine & yours");
  // The file has no command element here, so this value comes from the reader's default. Changing
  // the default would change the meaning of files already saved with it.
  EXPECT_EQ(back.ServerPart().Command, kDefaultServerCommand);
  EXPECT_EQ(back.ServerPart().Template, server.Template);
  EXPECT_TRUE(back.IsCompatible(state));
  // Equal bytes also show that the column survived the reading; the reader drops the columns of a
  // state whose tab does not exist.
  EXPECT_EQ(std::string("<?xml version=\"1.0\"?>\r\n") + back.WriteXml(), text);
}

// A hand-written file of an older program: extra white space, words in other
// cases, the old elements, Version 2, no SearchUID.
constexpr const char* kOldFile =
    "<?xml version=\"1.0\"?>\r\n"
    "<SearchState   Version=\"2\"  TabName=\"ServerSearch7:Mine\">\n"
    "  <Type>  Factory </Type>\n"
    "  <Search>\n     big    red\t car  \n  </Search>\n"
    "  <IsFactory>true</IsFactory>\n"
    "  <ListPaneSize> 250 </ListPaneSize>\n"
    "  <SplitterIsLeftRight>false</SplitterIsLeftRight>\n"
    "  <NumRows>1</NumRows>\n"
    "  <Unknown><Deeper>7</Deeper></Unknown>\n"
    "  <ServerSearch>\n"
    "    <DBLocation>  far.example </DBLocation>\n"
    "    <DBPort></DBPort>\n"
    "    <DBSSL>enabled</DBSSL>\n"
    "    <DBCommand>other.cgi</DBCommand>\n"
    "  </ServerSearch>\n"
    "  <ColState Name=\"A&amp;B\">\n"
    "    <Search>   </Search>\n"
    "    <Sort>0</Sort>\n"
    "    <Width>90</Width><ColIndex>0</ColIndex><RowIndex>0</RowIndex>\n"
    "    <Visible>True</Visible>\n"
    "  </ColState>\n"
    "  <ColState Name=\"C\">\n"
    "    <Search/>\n"
    "    <Sort>2</Sort>\n"
    "    <Width>40</Width><ColIndex>1</ColIndex><RowIndex>0</RowIndex>\n"
    "    <Visible>true</Visible>\n"
    "  </ColState>\n"
    "  <ColState Name=\"Gone\"><Width>1</Width><ColIndex>2</ColIndex><RowIndex>0</RowIndex>"
    "<Visible>true</Visible></ColState>\n"
    "</SearchState>\n";

TEST_F(SavedSearchTest, AnOldHandWrittenFileLoadsToTheExpectedValues) {
  Write("Old.Ondo", kOldFile);
  TSearchState state;
  state.SetFolder(folder_);
  state.SetFileName("Old.Ondo");
  ASSERT_TRUE(state.LoadFromFile());
  EXPECT_EQ(state.Type, kFactorySearch);
  // Runs of spaces, tabs and line ends shrink to one space and the ends are trimmed: "\n     big
  // red\t car  \n" gives "big red car".
  EXPECT_EQ(state.Search, "big red car");
  // The single old ListPaneSize fills both the width and the height, and SplitterIsLeftRight
  // "false" becomes split mode 1.
  EXPECT_EQ(state.ListPaneWidth, 250);
  EXPECT_EQ(state.ListPaneHeight, 250);
  EXPECT_EQ(state.ViewSplitMode, 1);
  EXPECT_EQ(state.SearchVersion, 1u);
  // Without a SearchUID the CRC of the whole file text serves as one, so any edit to such a file
  // gives it another UID.
  EXPECT_EQ(state.SearchUID, StringCrc32(kOldFile));
  EXPECT_EQ(state.IconIndex, 5) << "no stored icon: the icon scan of a tab of no known kind";
  const TXMLServerSearch& server = state.ServerPart();
  EXPECT_TRUE(server.IsServerSearch);
  EXPECT_EQ(server.Location, "far.example");
  EXPECT_EQ(server.Port, "80") << "an empty value keeps the default";
  // "enabled" in small letters is accepted here, while the "True" of a column's Visible below is
  // not: the two words are compared by different rules.
  EXPECT_TRUE(server.SSL);
  EXPECT_EQ(server.Command, "other.cgi");
  EXPECT_EQ(server.Root, "/Ondo");
  ASSERT_EQ(state.ColStateCount(), 3);
  EXPECT_EQ(state.GetColState(0)->Name, "A&B");
  EXPECT_EQ(state.GetColState(0)->Search, "") << "a blank content is no content";
  EXPECT_FALSE(state.GetColState(0)->Visible) << "only \"true\" is true";
  EXPECT_EQ(state.GetColState(1)->Search, "");
  EXPECT_EQ(state.GetColState(1)->ColumnPosition, 1);
  // The column "Gone" stays in the list, but with position -1, although the file gives it ColIndex
  // 2 and Visible true.
  EXPECT_EQ(state.GetColState(2)->ColumnPosition, -1);
  // The file has no SortOrder element. The old Sort values, 0 under "A&B" and 2 under "C", come to
  // one key: field 1, backward.
  ASSERT_EQ(state.SortSpec().Count(), 1) << "the old Sort child gives the default key";
  EXPECT_EQ(state.SortSpec().GetSortInfo(0)->FieldNumber(), 1);
  EXPECT_TRUE(state.SortSpec().GetSortInfo(0)->Backward());

  TSearchState again;
  again.SetFolder(folder_);
  again.SetFileName("Old.Ondo");
  ASSERT_TRUE(again.LoadFromFile());
  EXPECT_EQ(again.SearchUID, state.SearchUID) << "the same text always gives the same UID";
}

TEST_F(SavedSearchTest, TheDefaultSortKeyAndTheDroppedPartsOfAStateWithoutItsTab) {
  TSearchState state;
  state.ReadXml("<SearchState Version=\"1\" TabName=\"Email\"><NumRows>1</NumRows></SearchState>");
  ASSERT_EQ(state.SortSpec().Count(), 1);
  EXPECT_EQ(state.SortSpec().GetSortInfo(0)->FieldNumber(), kFromField) << "the tab's first column, ascending";
  EXPECT_FALSE(state.SortSpec().GetSortInfo(0)->Backward());
  const std::string text =
      "<SearchState Version=\"1\" TabName=\"Email\"><NumRows>1</NumRows></SearchState>";
  // The text passed in has no declaration, and the CRC is taken with one added, line end included.
  // Leaving it out would give the same search a different UID when read from a file.
  EXPECT_EQ(state.SearchUID, StringCrc32("<?xml version=\"1.0\"?>\r\n" + text)) << "the declaration is put in front";

  // The same object is read into again, so the sort key of the first read must be gone afterwards
  // and not linger beside the new tab name.
  state.ReadXml(
      "<SearchState Version=\"1\" TabName=\"Nowhere\"><ColState Name=\"x\"><Width>1</Width></ColState>"
      "<SortOrder><Sort Column=\"x\" Direction=\"Backward\"></Sort></SortOrder></SearchState>");
  EXPECT_EQ(state.ColStateCount(), 0);
  EXPECT_EQ(state.SortSpec().Count(), 0);
  EXPECT_EQ(state.WriteXml().find("SortOrder"), std::string::npos) << "no sort order for a missing tab";
}

TEST_F(SavedSearchTest, AMissingOrBadVersionIsRefusedWithTheTextFound) {
  const struct {
    const char* tag;
    const char* message;
  } cases[] = {{"<SearchState Version=\"0\">", "0"},
               {"<SearchState Version=\"x\">", "x"},
               {"<SearchState TabName=\"Email\">", ""}};
  // Each case gets a fresh state, and ADD_FAILURE is used instead of FAIL so that the remaining
  // cases still run after one goes wrong.
  for (const auto& c : cases) {
    TSearchState state;
    try {
      state.ReadXml(std::string(c.tag) + "</SearchState>");
      ADD_FAILURE() << c.tag;
    } catch (const EInvalidSavedSearchesVersion& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

TEST_F(SavedSearchTest, BadValuesFailAsInternalChecksLocallyAndAsOneFailureFromAPeer) {
  // The first two texts carry a valid IconIndex, so it is the empty width or the word "two" that
  // fails. The third has nothing wrong but its icon, -2.
  const std::string emptyWidth =
      "<SearchState Version=\"1\" TabName=\"Email\"><IconIndex>3</IconIndex>"
      "<ColState Name=\"From\"><Width></Width></ColState></SearchState>";
  const std::string badNumber =
      "<SearchState Version=\"1\" TabName=\"Email\"><IconIndex>3</IconIndex><NumRows>two</NumRows></SearchState>";
  const std::string noIcon = "<SearchState Version=\"1\" TabName=\"Email\"><IconIndex>-2</IconIndex></SearchState>";
  TSearchReadOptions peer;
  // With peerText set, the three different errors below arrive as one type, so a caller reading a
  // peer's text has one exception to catch.
  peer.peerText = true;
  peer.createServerTab = false;
  for (const std::string& text : {emptyWidth, badNumber, noIcon}) {
    TSearchState state;
    EXPECT_THROW(state.ReadXmlText(text, peer), EInvalidSearchText) << text;
  }
  TSearchState state;
  EXPECT_THROW(state.ReadXmlText(emptyWidth), AssertionFailure);
  EXPECT_THROW(state.ReadXmlText(badNumber), EConvertError);
  EXPECT_THROW(state.ReadXmlText(noIcon), AssertionFailure);
}

TEST_F(SavedSearchTest, FileNamesAreCheckedAndSpeltDotOndo) {
  TSearchState state;
  state.SetFileName("Mail.ONDO");
  EXPECT_EQ(state.FileName(), "Mail.Ondo");
  EXPECT_EQ(state.GetBaseName(), "Mail");
  state.SetBaseName("Caf\xC3\xA9");
  EXPECT_EQ(state.FileName(), "Caf\xC3\xA9.Ondo");
  // What the names fail on: no ending, an empty base name, a leading dot, a forbidden character,
  // and an ending that only begins like ".ondo" or is another one.
  for (const char* bad : {"", ".ondo", ".hidden.ondo", "a/b.ondo", "a:b.ondo", "a?.ondo", "a|b.ondo", "a\"b.ondo",
                          "mail.ondob", "mail.txt"})
    EXPECT_THROW(state.SetFileName(bad), EInvalidStateName) << bad;
  EXPECT_EQ(state.FileName(), "Caf\xC3\xA9.Ondo") << "a refused name changes nothing";
  // A tab, the control byte 1 and bytes outside ASCII are all allowed in a name.
  EXPECT_TRUE(IsValidSearchName("a\tb\x01\xC3\xA9"));
  EXPECT_FALSE(IsValidSearchName("a*b"));
  EXPECT_FALSE(IsValidSearchName("a\\b"));
}

TEST_F(SavedSearchTest, SavingReplacesAReadOnlyFileAndLeavesNoSecondSpelling) {
  const std::string old = Write("Mail.ondo", kEmailStateText);
  TSearchState state;
  state.SetFolder(folder_);
  // The state spells its own name "Mail.Ondo", yet the file on disk is "Mail.ondo", so on a
  // case-sensitive file system the load has to look past the exact spelling.
  state.SetFileName("Mail.ondo");
  ASSERT_TRUE(state.LoadFromFile()) << "the old spelling is found";
  EXPECT_EQ(state.SearchUID, 77u);

  state.Search = "new";
  state.SaveToFile();
  // If the old spelling stayed beside the new file, the folder would show one search twice.
  EXPECT_FALSE(fs::exists(old));
  const std::string path = platform::JoinPath(folder_, "Mail.Ondo");
  ASSERT_TRUE(fs::exists(path));

  // An ordinary user cannot open a file of mode 0444 for writing, so a plain write into it would
  // fail. The save must succeed all the same and leave the file with the same bits.
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  state.Search = "newer";
  state.SaveToFile();
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0444u) << "the permission bits are kept";
  TSearchState back;
  back.SetFolder(folder_);
  back.SetFileName("Mail.Ondo");
  ASSERT_TRUE(back.LoadFromFile());
  EXPECT_EQ(back.Search, "newer");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1) << "no temp file stays";

  TSearchState none;
  none.SetFolder(folder_);
  none.SetFileName("Missing.Ondo");
  none.Search = "kept";
  // A missing file is an ordinary result, false with the state untouched, whereas saving without a
  // folder is treated as a programming error and raises.
  EXPECT_FALSE(none.LoadFromFile());
  EXPECT_EQ(none.Search, "kept");
  TSearchState noFolder;
  EXPECT_THROW(noFolder.SaveToFile(), AssertionFailure);
}

TEST_F(SavedSearchTest, AnImSearchOfTheOtherTabsIconGetsTheServerIconInThePortalEdition) {
  Write("Chat.Ondo", "<SearchState Version=\"1\" TabName=\"im\"></SearchState>");
  for (const int edition : {kEditionStandard, kEditionPortal}) {
    BuildFlags flags;
    flags.edition = edition;
    // The edition is process-wide and decides the icon while the file is loaded, so it is set
    // before the load and put back to the default after the loop.
    ApplyBuildFlags(flags);
    TSearchState state;
    state.SetFolder(folder_);
    state.SetBaseName("Chat");
    ASSERT_TRUE(state.LoadFromFile());
    EXPECT_EQ(state.IconIndex, edition == kEditionPortal ? 10 : 5) << edition;
  }
  ApplyBuildFlags(BuildFlags{});
}

TEST_F(SavedSearchTest, ACloneIsTheSameSearchWithTheSameIdentity) {
  auto state = EmailState(*this);
  AddColumn(*state, "Subject", "red", true, 1);
  state->SortSpec().AddKey(kSubjectField, true);
  state->SetFolder(folder_);
  state->SetFileName("x.ondo");
  const auto clone = state->Clone();
  EXPECT_EQ(clone->SearchUID, 77u);
  EXPECT_EQ(clone->SearchVersion, 3u);
  EXPECT_EQ(clone->IconIndex, 3);
  // A clone points at the same file as its source, so saving either one writes to the same place.
  EXPECT_EQ(clone->GetFilePath(), state->GetFilePath());
  EXPECT_TRUE(clone->IsSameSearch(*state));
  EXPECT_EQ(clone->WriteXml(), state->WriteXml());
}

TEST_F(SavedSearchTest, NewStatesDrawTheirUidFromTheRandomSource) {
  TSearchState drawn;
  // 4242 is what the fixture's random source hands out. Giving a UID to the constructor, as below,
  // bypasses the draw.
  EXPECT_EQ(drawn.SearchUID, 4242u);
  EXPECT_EQ(drawn.SearchVersion, 1u);
  EXPECT_EQ(drawn.IconIndex, -1);
  TSearchState given(9, 2, 5);
  EXPECT_EQ(given.SearchUID, 9u);
  EXPECT_EQ(given.SearchVersion, 5u);
  EXPECT_EQ(given.IconIndex, 2);
}

}  // namespace
}  // namespace ondo::test
