#include "scanning/files/filetypes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "core/settings/buildidentity.h"
#include "tests/scanning/filesource_fixture.h"

namespace ondo {
namespace {

using Names = std::vector<std::string>;

class FileTypesTest : public test::FileSourceTest {
 protected:
  void SetUp() override {
    FileSourceTest::SetUp();
    ResetContentFormats();
  }
  void TearDown() override {
    ResetContentFormats();
    FileSourceTest::TearDown();
  }
  static std::string Shipped() { return test::BuildPath("lib/ondo/whitelist.xml"); }
  static void ViewerOn(bool on) {
    TFileSourceServices services;
    services.viewerEnabled = [on] { return on; };
    SetFileSourceServices(services);
  }
  static const TContentIndexFormat* Find(const std::string& name) {
    for (const auto& format : ContentFormats().formats) {
      if (format.name == name) return &format;
    }
    return nullptr;
  }
  static std::size_t IndexOf(const std::string& name) { return static_cast<std::size_t>(Find(name) - &ContentFormats().formats[0]); }
  static std::string ConduitText() { return GetScannerVarConduit(false)->GetContentExtensions(); }
  static std::string Write(const std::string& xml) {
    const std::string path = platform::JoinPath(test::TestRoot(), "whitelist.xml");
    std::ofstream(path) << xml;
    return path;
  }
};

// The shipped file: every format of both sections, the filter-pack marks,
// and the OpenDocument and Office Open XML formats among those the program
// reads itself.
TEST_F(FileTypesTest, TheShippedListHoldsEveryFormat) {
  ASSERT_TRUE(LoadContentFormats(Shipped()));
  const auto& formats = ContentFormats().formats;
  Names ownNames, noPack;
  std::set<std::string> groups;
  for (const auto& format : formats) {
    if (!format.viewerFormat) ownNames.push_back(format.name);
    if (!format.filterPack) noPack.push_back(format.name);
    if (!format.group.empty()) groups.insert(format.group);
    EXPECT_TRUE(format.enabled);
  }
  EXPECT_EQ(formats.size(), 149u);
  EXPECT_EQ(groups.size(), 12u);
  EXPECT_EQ(ownNames, (Names{"Comma Separated Values", "Database File", "Internet HyperText Markup Language", "MP3",
                             "Office Open XML Document", "Office Open XML Presentation", "Office Open XML Workbook",
                             "OpenDocument Presentation", "OpenDocument Spreadsheet", "OpenDocument Text",
                             "PKZIP format", "Rich Text Format", "Text"}));
  EXPECT_EQ(noPack.size(), 18u + 6u);
  for (const std::string name : {"Microsoft Word", "Adobe Acrobat Document", "UNIX Compress, UNIX tar",
                                 "LZH Compress, LZA Self Extracting Compress", "Tagged Image File Format"}) {
    ASSERT_NE(Find(name), nullptr) << name;
    EXPECT_FALSE(Find(name)->filterPack) << name;
  }
  ASSERT_NE(Find("Q&A Write"), nullptr);
  EXPECT_EQ(Find("Q&A Write")->group, "Q&A");
  EXPECT_EQ(Find("Text")->extensions, (Names{".TXT", ".TEXT", ".ASC"}));
  EXPECT_EQ(Find("Lotus 1-2-3")->extensions, (Names{".123", ".WG2", ".WK1", ".WK3", ".WK4"}));
  EXPECT_TRUE(Find("Microsoft Word")->viewerFormat);
}

// Formats sort by group name or own name without regard to case; group
// members sort by name within their group.
TEST_F(FileTypesTest, FormatsTakeTheirPlaceByGroupAndName) {
  const struct {
    const char* name;
    const char* group;
  } adds[] = {{"zeta", ""}, {"Word", "Office"}, {"alpha", ""}, {"Excel", "office"}, {"Paint", ""}, {"Zip", "Office"},
              {"Access", "Office"}};
  for (const auto& add : adds) AddContentFormat({add.name, add.group, {}, true, false, false});
  Names order;
  for (const auto& format : ContentFormats().formats) order.push_back(format.name);
  EXPECT_EQ(order, (Names{"alpha", "Access", "Excel", "Word", "Zip", "Paint", "zeta"}));
}

// Without the viewer only the program's own formats are offered; the
// conduit carries each selected extension in lower case followed by "|".
TEST_F(FileTypesTest, TheConduitCarriesTheOfferedExtensionsAndTheCustomOnes) {
  ini->WriteString("General", "CustomWhiteList", ".LOG,.");
  ini->WriteString("General", "DisabledWhiteList", "\"Rich Text Format\",mp3");
  ViewerOn(false);
  LoadContentFormats(Shipped());
  BuildContentExtensionList(true);
  EXPECT_EQ(ConduitText(),
            ".|.asc|.csv|.dbf|.docm|.docx|.dotm|.dotx|.htm|.html|.log|.odp|.ods|.odt|.otp|.ots|.ott|.potx|.ppsx|"
            ".pptm|.pptx|.text|.txt|.xlsm|.xlsx|.xltm|.xltx|.zip|");
  ViewerOn(true);
  BuildContentExtensionList(true);
  const std::string text = ConduitText();
  EXPECT_NE(text.find("|.doc|"), std::string::npos);
  EXPECT_NE(text.find("|.pdf|"), std::string::npos);
  EXPECT_EQ(text.find(".rtf|"), std::string::npos) << "switched off";
}

TEST_F(FileTypesTest, AnExtensionOfTwoFormatsStaysWhileOneIsOn) {
  ViewerOn(true);
  LoadContentFormats(Shipped());
  auto count = [](const std::vector<std::string>& list, const std::string& extension) {
    return std::count(list.begin(), list.end(), extension);
  };
  const auto before = BuildContentExtensionList(false);
  const auto dbf = count(before, ".DBF");
  ASSERT_GE(dbf, 2);
  SetFormatEnabled(IndexOf("Database File"), false);
  EXPECT_EQ(count(*ContentFormats().extensionList, ".DBF"), dbf - 1);
  SetFormatEnabled(IndexOf("DBase"), false);
  EXPECT_EQ(count(*ContentFormats().extensionList, ".DBF"), dbf - 2);
  SetFormatEnabled(IndexOf("DBase"), true);
  EXPECT_EQ(*ContentFormats().extensionList, BuildContentExtensionList(false) ) << "kept sorted";
}

// Typing "doc" selects ".DOC" and switches every format listing it back on;
// the save writes both settings as sorted comma text.
TEST_F(FileTypesTest, CustomExtensionsSwitchTheirFormatsOnAndAreSaved) {
  ViewerOn(true);
  ini->WriteString("General", "DisabledWhiteList", "\"Microsoft Word\",\"Wang Integrated Word Processor\",Visio");
  LoadContentFormats(Shipped());
  EXPECT_FALSE(Find("Microsoft Word")->enabled);
  SetCustomExtensionText(" doc ,\n\n.tar.gz\nwpd0");
  EXPECT_EQ(ContentFormats().custom, (Names{".DOC", ".TAR.GZ", ".WPD0"}));
  EXPECT_TRUE(Find("Microsoft Word")->enabled);
  EXPECT_TRUE(Find("Wang Integrated Word Processor")->enabled);
  EXPECT_FALSE(Find("Visio")->enabled);
  SaveContentFormats();
  ResetContentFormats();
  const std::string text = IniText();
  EXPECT_NE(text.find("CustomWhiteList=.DOC,.TAR.GZ,.WPD0\n"), std::string::npos) << text;
  EXPECT_NE(text.find("DisabledWhiteList=Visio\n"), std::string::npos) << text;
  LoadContentFormats(Shipped());
  EXPECT_FALSE(Find("Visio")->enabled);
  EXPECT_TRUE(Find("Microsoft Word")->enabled);
}

// A missing or malformed file leaves no format, but the settings are read.
TEST_F(FileTypesTest, ABrokenFileLeavesTheFormatListEmpty) {
  ini->WriteString("General", "CustomWhiteList", ".ABC");
  const std::string broken[] = {
      "<WhiteList><Formats><Format Name=\"A\"><Extensions>AAA</Extensions></Format>"
      "<Format Name=\"B\"><Extensions><b/></Extensions></Format></Formats></WhiteList>",
      "<WhiteList><Formats><Format Name=\"A\"><Extensions>AAA</Extensions></Format></Formats>",
      "not xml at all"};
  const std::string folder = test::TestRoot();
  for (const auto& xml : broken) {
    ResetContentFormats();
    EXPECT_FALSE(LoadContentFormats(Write(xml))) << xml;
    EXPECT_TRUE(ContentFormats().formats.empty()) << xml;
    EXPECT_EQ(ContentFormats().custom, Names{".ABC"});
  }
  ResetContentFormats();
  EXPECT_FALSE(LoadContentFormats(platform::JoinPath(folder, "missing.xml")));
  EXPECT_EQ(BuildContentExtensionList(true), Names{".ABC"});
}

TEST_F(FileTypesTest, AttributeReferencesAndMixedSeparatorsAreRead) {
  ASSERT_TRUE(LoadContentFormats(
      Write("<WhiteList><StellentFormats><FormatGroup Name=\"Q&#38;A\"><Format Name=\"Q&#38;A Write\" FilterPack=\"0\">"
            "<Extensions>qw, Qx\n  qy</Extensions></Format></FormatGroup></StellentFormats>"
            "<Formats><Format Name=\"T\"><Extensions>t</Extensions></Format></Formats></WhiteList>")));
  const auto& formats = ContentFormats().formats;
  ASSERT_EQ(formats.size(), 2u);
  EXPECT_EQ(formats[0].name, "Q&A Write");
  EXPECT_EQ(formats[0].group, "Q&A");
  EXPECT_EQ(formats[0].extensions, (Names{".QW", ".QX", ".QY"}));
  EXPECT_TRUE(formats[0].viewerFormat);
  EXPECT_FALSE(formats[0].filterPack);
  EXPECT_FALSE(formats[1].viewerFormat);
}

// In the portal edition a filter-pack format needs the filter pack.
TEST_F(FileTypesTest, ThePortalEditionOffersFilterPackFormatsOnlyWithThePack) {
  const BuildFlags saved = CurrentBuildFlags();
  BuildFlags portal = saved;
  portal.edition = kEditionPortal;
  TFileSourceServices services;
  services.filterPackInstalled = [] { return false; };
  SetFileSourceServices(services);
  const TContentIndexFormat packed{"P", "", {".P"}, true, true, true};
  const TContentIndexFormat plain{"Q", "", {".Q"}, true, true, false};
  EXPECT_TRUE(IsFormatOffered(packed));
  ApplyBuildFlags(portal);
  EXPECT_FALSE(IsFormatOffered(packed));
  EXPECT_TRUE(IsFormatOffered(plain));
  ApplyBuildFlags(saved);
}

TEST(CommaText, RoundTripsNamesWithBlanksCommasAndQuotes) {
  const Names items = {"Text", "UNIX Compress, UNIX tar", "vCard, vCalendar", "say \"hi\"", ".DOC"};
  const std::string text = CommaText(items);
  EXPECT_EQ(text, "Text,\"UNIX Compress, UNIX tar\",\"vCard, vCalendar\",\"say \"\"hi\"\"\",.DOC");
  EXPECT_EQ(SplitCommaText(text), items);
  EXPECT_EQ(SplitCommaText(" a b ,c"), (Names{"a", "b", "c"}));
  EXPECT_EQ(SplitCommaText(""), Names{});
}

}  // namespace
}  // namespace ondo
