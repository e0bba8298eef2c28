#include "scanning/files/indexedfolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/registry.h"
#include "tests/scanning/filesource_fixture.h"

namespace ondo {
namespace {

using Entries = std::vector<TIndexedFolderEntry>;

class IndexedFoldersTest : public test::FileSourceTest {
 protected:
  static Entries List(const TScannerVarConduitWrapper& view) {
    Entries entries;
    for (int i = 0; i < view.IndexedFolderCount(); ++i) {
      entries.push_back({view.GetIndexedFolder(i), view.GetIndexedFolderState(i)});
    }
    return entries;
  }
  static void Fill(TScannerVarConduitWrapper& view, const Entries& entries) {
    if (view.IndexedFoldersMissing()) view.CreateIndexedFolders();
    view.ClearIndexedFolders();
    view.AddIndexedFolders(entries);
  }
  void Store(const std::string& section, int n, const std::string& name, int state) {
    ini->WriteString(section, IndexedKeyName(n, "Name"), name);
    ini->WriteInteger(section, IndexedKeyName(n, "State"), state);
  }
  static std::uint32_t Parent(int index) { return static_cast<std::uint32_t>(index + 1) << kFolderParentShift; }
};

TEST(IndexedFolderForms, StatesAndPathsConvertBothWays) {
  const struct {
    std::uint32_t state;
    std::int32_t stored;
  } states[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {5, 4}};
  for (const auto& c : states) {
    EXPECT_EQ(FolderStateToIni(c.state), c.stored) << c.state;
    EXPECT_EQ(FolderStateFromIni(c.stored), c.state) << c.stored;
  }
  const struct {
    std::string list, stored;
  } paths[] = {{"/", "/"}, {"/data/", "/data"}, {"/Data/Mixed Case/", "/Data/Mixed Case"}};
  for (const auto& c : paths) {
    EXPECT_EQ(FolderPathForIni(c.list), c.stored);
    EXPECT_EQ(NormalizeFolderPath(c.stored), c.list);
  }
  EXPECT_EQ(NormalizeFolderPath("/data/"), "/data/") << "never doubled";
}

// Local and network folders go to their own sections as numbered entries,
// "everything" is stored as 4, and the list reads back as it was.
TEST_F(IndexedFoldersTest, SaveAndLoadRoundTripThroughBothSections) {
  auto view = GetScannerVarConduit(true);
  Fill(*view, {{"/", 2}, {"/home/me/Docs/", 5}, {"/mnt/share/docs/", 3}, {"/mnt/share/local/x/", 1}});
  SaveIndexedFolders(*view);
  const std::string text = IniText();
  EXPECT_NE(text.find("[LocalFilesIndexingOptions]\n000000.Name=/\n000000.State=2\n"
                      "000001.Name=/home/me/Docs\n000001.State=4\n000002.Name=/mnt/share/local/x\n"
                      "000002.State=1\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("[NetworkFilesIndexingOptions]\n000000.Name=/mnt/share/docs\n000000.State=3\n"),
            std::string::npos)
      << text;
  view->ClearIndexedFolders();
  EXPECT_TRUE(LoadIndexedFolders(*view));
  EXPECT_EQ(List(*view), (Entries{{"/", 2 | kFolderListedBelowBit},
                                  {"/home/me/Docs/", 5 | Parent(0)},
                                  {"/mnt/share/docs/", 3 | Parent(0)},
                                  {"/mnt/share/local/x/", 1 | Parent(0)}}));
  EXPECT_TRUE(AnyNetworkFolder(*view));
}

TEST_F(IndexedFoldersTest, AnEmptyListSavesAnEmptyFirstEntryInEachSection) {
  auto view = GetScannerVarConduit(true);
  Store(kLocalFoldersSection, 1, "/stale", 1);
  Fill(*view, {});
  SaveIndexedFolders(*view);
  const std::string text = IniText();
  EXPECT_NE(text.find("[LocalFilesIndexingOptions]\n000000.Name=\n000000.State=0\n\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[NetworkFilesIndexingOptions]\n000000.Name=\n000000.State=0\n"), std::string::npos) << text;
  EXPECT_FALSE(LoadIndexedFolders(*view));
}

// Reading stops at the first empty name; a repeated path is merged into
// its first entry; paths that differ in case stay apart.
TEST_F(IndexedFoldersTest, LoadingStopsAtAnEmptyNameAndMergesRepeatedPaths) {
  Store(kLocalFoldersSection, 0, "/Data", 2);
  Store(kLocalFoldersSection, 1, "/data/", 3);
  Store(kLocalFoldersSection, 2, "/Data/", 1);
  Store(kLocalFoldersSection, 3, "", 0);
  Store(kLocalFoldersSection, 4, "/after/the/gap", 1);
  Store(kNetworkFoldersSection, 0, "/mnt/share", 0x25);  // only the low four bits count
  auto view = GetScannerVarConduit(true);
  EXPECT_TRUE(LoadIndexedFolders(*view));
  EXPECT_EQ(List(*view), (Entries{{"/Data/", 2}, {"/data/", 3}, {"/mnt/share/", 5}}));
}

TEST_F(IndexedFoldersTest, HierarchyRecordsTheNearestListedFolderAbove) {
  auto view = GetScannerVarConduit(true);
  Fill(*view, {{"/a/b/c/d/", 2}, {"/a/", 1}, {"/a/b/c/", 3}, {"/a/bc/", 5}, {"/z/", 1}});
  SortIndexedFolders(*view);
  ASSERT_EQ(List(*view), (Entries{{"/a/", 1 | kFolderListedBelowBit},
                                  {"/a/b/c/", 3 | kFolderListedBelowBit | Parent(0)},
                                  {"/a/b/c/d/", 2 | Parent(1)},
                                  {"/a/bc/", 5 | Parent(0)},
                                  {"/z/", 1}}));
  const struct {
    int index;
    std::uint32_t state;
    bool below;
    int parent, root;
  } cases[] = {{0, 1, true, -1, -1}, {1, 3, true, 0, 0}, {2, 2, false, 1, 0}, {3, 5, false, 0, 0},
               {4, 1, false, -1, -1}, {9, 0, false, -1, -1}};
  for (const auto& c : cases) {
    EXPECT_EQ(FolderState(*view, c.index), c.state) << c.index;
    EXPECT_EQ(FolderHasListedDescendant(*view, c.index), c.below) << c.index;
    EXPECT_EQ(FolderParentIndex(*view, c.index), c.parent) << c.index;
    EXPECT_EQ(FolderRootIndex(*view, c.index), c.root) << c.index;
  }
  EXPECT_TRUE(IsListedFolder(*view, "/a/b/c/"));
  EXPECT_FALSE(IsListedFolder(*view, "/A/b/c/"));
  EXPECT_FALSE(AnyNetworkFolder(*view));
}

TEST_F(IndexedFoldersTest, AMissingListAnswersNothing) {
  auto view = GetScannerVarConduit(true);
  EXPECT_EQ(FolderState(*view, 0), 0u);
  EXPECT_FALSE(FolderHasListedDescendant(*view, 0));
  EXPECT_EQ(FolderParentIndex(*view, 0), -1);
  EXPECT_EQ(FolderRootIndex(*view, 0), -1);
  EXPECT_FALSE(AnyNetworkFolder(*view));
  EXPECT_FALSE(IsListedFolder(*view, "/"));
}

TEST_F(IndexedFoldersTest, AnEmptyConfigurationExcludesTheTemporarySystemAndCacheFolders) {
  auto view = GetScannerVarConduit(true);
  EnsureIndexedFolders(*view);
  Entries expected;
  for (const auto& folder : DefaultExcludedFolders()) expected.push_back({folder, 0});
  std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
  Entries states = List(*view);
  ASSERT_EQ(states.size(), expected.size());
  for (std::size_t i = 0; i < states.size(); ++i) {
    EXPECT_EQ(states[i].path, expected[i].path);
    EXPECT_EQ(states[i].state & kFolderStateBits, 1u) << states[i].path;
  }
  const std::string home = NormalizeFolderPath(platform::JoinPath(platform::HomeFolder(), ".cache"));
  for (const std::string folder : {"/tmp/", "/var/tmp/", "/usr/", "/etc/", "/var/", "/boot/", "/opt/", "/bin/",
                                   "/sbin/", "/proc/", "/sys/", "/dev/", "/run/", "/snap/"}) {
    EXPECT_TRUE(IsListedFolder(*view, folder)) << folder;
  }
  EXPECT_TRUE(IsListedFolder(*view, home));
  std::error_code error;
  if (std::filesystem::is_directory("/lib", error)) {
    EXPECT_TRUE(IsListedFolder(*view, "/lib/"));
  }
  EXPECT_EQ(FolderParentIndex(*view, view->FindIndexedFolder("/var/tmp/").second),
            view->FindIndexedFolder("/var/").second);
  // A second call keeps the list it has.
  view->ClearIndexedFolders();
  EnsureIndexedFolders(*view);
  EXPECT_EQ(view->IndexedFolderCount(), 0);
}

TEST_F(IndexedFoldersTest, StoredFoldersWinOverTheDefaults) {
  Store(kLocalFoldersSection, 0, "/home/me/Private", 1);
  auto view = GetScannerVarConduit(true);
  EnsureIndexedFolders(*view);
  EXPECT_EQ(List(*view), (Entries{{"/home/me/Private/", 1}}));
}

// The older list: a state word a path (0 and missing words become 3); it is
// saved as settings at once.
TEST_F(IndexedFoldersTest, TheOlderListIsTakenOverAndSaved) {
  const std::string folder = StoreDataFolder();
  std::ofstream(platform::JoinPath(folder, kLegacyFolderListFile)) << "/srv/b/\n/srv/a/\n/srv/c/\n";
  const unsigned char words[] = {5, 0, 0, 0, 0, 0, 0, 0};
  std::ofstream(platform::JoinPath(folder, kLegacyFolderStateFile), std::ios::binary)
      .write(reinterpret_cast<const char*>(words), sizeof words);
  auto view = GetScannerVarConduit(true);
  EnsureIndexedFolders(*view);
  EXPECT_EQ(List(*view), (Entries{{"/srv/a/", 3}, {"/srv/b/", 5}, {"/srv/c/", 3}}));
  EXPECT_NE(IniText().find("000000.Name=/srv/b\n000000.State=4\n000001.Name=/srv/a\n000001.State=3\n"),
            std::string::npos);
}

TEST_F(IndexedFoldersTest, AnOlderListNeedsBothFiles) {
  std::ofstream(platform::JoinPath(StoreDataFolder(), kLegacyFolderListFile)) << "/srv/a/\n";
  auto view = GetScannerVarConduit(true);
  view->CreateIndexedFolders();
  EXPECT_FALSE(MigrateLegacyFolderList(*view));
}

// In strict mode the user's own local entries join the administrator's.
TEST_F(IndexedFoldersTest, StrictModeAddsTheUsersOwnEntries) {
  platform::TRegistry reg;
  reg.SetRootKey(platform::HKEY_CURRENT_USER);
  ASSERT_TRUE(reg.OpenKey(AdminKeyPath(kLocalFoldersSection), true));
  reg.WriteString(IndexedKeyName(0, "Name"), "/policy");
  reg.WriteInteger(IndexedKeyName(0, "State"), 1);
  reg.CloseKey();
  Store(kLocalFoldersSection, 0, "/mine", 2);
  auto view = GetScannerVarConduit(true);
  LoadIndexedFolders(*view);
  EXPECT_EQ(List(*view), (Entries{{"/policy/", 1}}));
  TFileSourceServices services;
  services.adminOption = [](const std::string& section, const std::string& key, bool def) {
    return section == "Options" && key == "StrictMode" ? true : def;
  };
  SetFileSourceServices(services);
  LoadIndexedFolders(*view);
  EXPECT_EQ(List(*view), (Entries{{"/mine/", 2}, {"/policy/", 1}}));
}

}  // namespace
}  // namespace ondo
