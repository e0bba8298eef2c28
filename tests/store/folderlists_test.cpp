#include "store/folderlists.h"

#include <gtest/gtest.h>

#include "store/scannerkeys.h"
#include "tests/store/tabtable_test_util.h"

namespace ondo::test {
namespace {

// The scanner side: four lists per scanner, and what was written back.
class FakeConduit : public TFolderListConduit {
 public:
  void Lock() override { ++locks; }
  void Unlock() override { --locks; }
  FolderList GetFolderList(bool include, int32_t, int32_t, bool sub) override {
    EXPECT_EQ(locks, 1);
    return include ? (sub ? current.includeSub : current.include) : (sub ? current.excludeSub : current.exclude);
  }
  void WriteFolderTexts(int32_t databaseId, int32_t kind, const TFolderLists& lists) override {
    EXPECT_EQ(locks, 1);
    written = lists;
    writtenFor = {databaseId, kind};
  }
  int locks = 0;
  TFolderLists current, written;
  std::pair<int32_t, int32_t> writtenFor{-1, -1};
};

class FolderListTest : public TabTableTest {
 protected:
  void SetUp() override {
    TabTableTest::SetUp();
    BuildBuiltInTabs(0);
    ASSERT_TRUE(platform::EnsurePrivateFolder(platform::DataFolderFor("Ondo")));
    SetFolderListConduit(&conduit_);
  }
  void TearDown() override {
    SetFolderListConduit(nullptr);
    TabTableTest::TearDown();
  }
  void Entry(int i, const char* name, const char* state) {
    const std::string section = FolderOptionsSection(100, 11);
    if (name) ini_.WriteString(section, IndexedKeyName(i, "Name"), name);
    if (state) ini_.WriteString(section, IndexedKeyName(i, "State"), state);
  }
  FakeConduit conduit_;
};

TEST_F(FolderListTest, KeysAndFileNames) {
  EXPECT_EQ(ScannerSettingKey(100, 11), "AllFiles");
  EXPECT_EQ(ScannerSettingKey(100, 12), "AllContactsTellan!");
  EXPECT_EQ(ScannerSettingKey(7, 1), "CalendarOutlook");
  EXPECT_EQ(FolderOptionsSection(100, 1), "GeneralAllOutlookFolderOptions");
  EXPECT_EQ(LotusDbOptionsSection(), "GeneralAllLotusDBOptions");
  EXPECT_EQ(ScannerKindSettingsName(0), "");
  EXPECT_EQ(ScannerKindSettingsName(14), "");
  const std::string data = platform::DataFolderFor("Ondo") + "/";
  EXPECT_EQ(FolderListPath(100, 1, false, false), data + "excludefolderlist-allOutlook.txt");
  EXPECT_EQ(FolderListPath(100, 1, true, false), data + "includefolderlist-allOutlook.txt");
  EXPECT_EQ(FolderListPath(100, 6, true, true), data + "includefoldersublist-allContactsOutlook.txt");
  EXPECT_EQ(FolderListPath(8, 5, false, true), data + "excludefoldersublist-noteLotus.txt");
}

TEST_F(FolderListTest, SettingsEntriesComeBeforeTheFiles) {
  WriteTestFile(FolderListPath(100, 11, true, false), "/z\n/a\n");
  WriteTestFile(FolderListPath(100, 11, false, false), "/x\n");
  Entry(0, "/home/Docs", "1");
  Entry(1, "/home/Docs/tmp", "0");
  Entry(3, "/never", "1");  // after the first missing entry
  EXPECT_EQ(ReadIncludeFolders(100, 11), FolderList{"/home/Docs"});
  EXPECT_EQ(ReadExcludeFolders(100, 11), FolderList{"/home/Docs/tmp"});

  Entry(2, "/home/Music", nullptr);  // a name without a state is excluded
  Entry(3, "/home/B", "1");
  Entry(4, "/home/a", "1");
  EXPECT_EQ(ReadExcludeFolders(100, 11), (FolderList{"/home/Docs/tmp", "/home/Music"}));
  EXPECT_EQ(ReadIncludeFolders(100, 11), (FolderList{"/home/B", "/home/Docs", "/home/a"}));  // never folded

  // Entries without a match give no list; the file is not read either.
  ini_.EraseSection(FolderOptionsSection(100, 11));
  Entry(0, "/only", "0");
  EXPECT_EQ(ReadIncludeFolders(100, 11), std::nullopt);
}

TEST_F(FolderListTest, FilesWhenTheSectionIsEmpty) {
  EXPECT_EQ(ReadIncludeFolders(100, 11), std::nullopt);
  EXPECT_EQ(ReadIncludeSubFolders(100, 1), std::nullopt);
  WriteTestFile(FolderListPath(100, 11, true, false), "/srv/b\r\n/srv/C\n/srv/a\n");
  EXPECT_EQ(ReadIncludeFolders(100, 11), (FolderList{"/srv/C", "/srv/a", "/srv/b"}));
  EXPECT_EQ(ReadExcludeFolders(100, 11), std::nullopt);
  WriteTestFile(FolderListPath(100, 1, false, true), "/Mail/Junk\n");
  EXPECT_EQ(ReadExcludeSubFolders(100, 1), FolderList{"/Mail/Junk"});
  // Only the first entry decides whether the section has entries.
  Entry(0, "", "1");
  EXPECT_EQ(ReadIncludeFolders(100, 11), FolderList{""});
}

TEST_F(FolderListTest, SavingASelectionReplacesTheSettingsEntries) {
  Entry(0, "/old", "1");
  conduit_.current.include = {"/old", "/gone"};
  ASSERT_TRUE(SaveFolderSelection({{"/home", true, true, false}, {"/home/tmp", false, false, true}}, 100, 11));
  EXPECT_EQ(conduit_.locks, 0);
  EXPECT_FALSE(ini_.SectionExists(FolderOptionsSection(100, 11)));
  EXPECT_EQ(ReadTestFile(FolderListPath(100, 11, true, false)), "/home\n");
  EXPECT_EQ(ReadTestFile(FolderListPath(100, 11, false, false)), "/home/tmp\n");
  EXPECT_EQ(ReadIncludeFolders(100, 11), FolderList{"/home"});
  // Other kinds keep no old entries and no sub-lists.
  EXPECT_EQ(conduit_.written.include, FolderList{"/home"});
  EXPECT_EQ(conduit_.written.exclude, FolderList{"/home/tmp"});
  EXPECT_TRUE(conduit_.written.includeSub.empty());
  EXPECT_FALSE(std::ifstream(FolderListPath(100, 11, true, true)).good());
  EXPECT_EQ(conduit_.writtenFor, (std::pair<int32_t, int32_t>{100, 11}));
}

TEST_F(FolderListTest, OutlookKindsKeepOldEntriesTheTreeDidNotShow) {
  conduit_.current.include = {"/Mail/Old", "/Mailbox", "/Shown", "/Notes/Keep"};
  conduit_.current.exclude = {"/Archive/2001", "/Spam"};
  conduit_.current.includeSub = {"/Archive/2001/Q1", "/Projects", "/Mail/Sub"};
  conduit_.current.excludeSub = {"/Projects/Secret", "/Tasks"};
  const std::vector<TFolderNode> tree = {
      {"/Mail", false, false, true},    // its sub-folders are excluded
      {"/Archive", true, true, false},  // its sub-folders are included
      {"/Shown", false, false, false},
      {"/Tasks", true, false, false},
  };
  ASSERT_TRUE(SaveFolderSelection(tree, 100, 1));
  const TFolderLists& w = conduit_.written;
  // "/Mail/Old" lies under the new exclude rule "/Mail"; "/Mailbox" does not.
  EXPECT_EQ(w.include, (FolderList{"/Archive", "/Mailbox", "/Notes/Keep", "/Tasks"}));
  // "/Archive/2001" lies under the new include rule "/Archive".
  EXPECT_EQ(w.exclude, (FolderList{"/Mail", "/Shown", "/Spam"}));
  EXPECT_EQ(w.includeSub, (FolderList{"/Archive", "/Archive/2001/Q1", "/Projects"}));
  // "/Tasks" was shown; "/Projects/Secret" is kept (no new include rule covers it).
  EXPECT_EQ(w.excludeSub, (FolderList{"/Mail", "/Projects/Secret"}));
  EXPECT_EQ(ReadTestFile(FolderListPath(100, 1, true, true)), "/Archive\n/Archive/2001/Q1\n/Projects\n");
  EXPECT_EQ(ReadTestFile(FolderListPath(100, 1, false, true)), "/Mail\n/Projects/Secret\n");
  EXPECT_EQ(ReadExcludeSubFolders(100, 1), w.excludeSub);
}

TEST_F(FolderListTest, CoveringComparesPathsAsTheyAre) {
  conduit_.current.include = {"/mail/Old", "/Mail/Old"};
  ASSERT_TRUE(SaveFolderSelection({{"/Mail", false, false, true}}, 100, 6));
  EXPECT_EQ(conduit_.written.include, FolderList{"/mail/Old"});
}

TEST_F(FolderListTest, ReportsAListFileItCannotWrite) {
  const std::string blocked = FolderListPath(100, 11, false, false);
  ASSERT_TRUE(platform::EnsurePrivateFolder(blocked));  // a folder where the file should be
  std::string error;
  EXPECT_FALSE(SaveFolderSelection({{"/a", true, false, false}, {"/b", false, false, false}}, 100, 11, &error));
  EXPECT_NE(error.find("excludefolderlist-allFiles.txt"), std::string::npos) << error;
  EXPECT_EQ(ReadTestFile(FolderListPath(100, 11, true, false)), "/a\n");
  EXPECT_EQ(conduit_.written.exclude, FolderList{"/b"});
}

TEST_F(FolderListTest, LotusDatabaseOptions) {
  EXPECT_TRUE(LotusDbOptionNames().empty());
  const std::string section = LotusDbOptionsSection();
  ini_.WriteString(section, IndexedKeyName(0, "Name"), "mail/jdoe.nsf");
  ini_.WriteString(section, IndexedKeyName(1, "Name"), "names.nsf");
  ini_.WriteString(section, IndexedKeyName(3, "Name"), "after-a-gap.nsf");
  EXPECT_EQ(LotusDbOptionNames(), (std::vector<std::string>{"mail/jdoe.nsf", "names.nsf"}));
}

}  // namespace
}  // namespace ondo::test
