// The shipped standard and sample searches: installed by version or when the
// tree was rebuilt, clashing user searches renamed, the factory copies of
// the standard package's names replaced, the workgroup-server and portal
// editions, and every free name taken.
#include "mainwindow/searches/searchpackages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/logs/crashreport.h"
#include "core/settings/buildidentity.h"
#include "search/saved/factorysearches.h"
#include "search/saved/searchstatefile.h"
#include "tests/search/searchtree_fixture.h"

namespace ondo::test {
namespace {

namespace fs = std::filesystem;

// Installs the shipped searches into a real folder and compares three results: the nodes in the
// saved tree, the .Ondo files on disk and the versions stored in the ini. SetUp prepares the tabs
// and columns the packages refer to and fills facts_ with the folders; tests needing another
// edition, mode or folder change a copy of it. RefreshFactorySearches copies from the program
// folder to the saved folder, while InstallShippedPackages also works on the tree and takes a flag
// that forces the installation whatever the stored versions. A version is stored only once its
// package is done, so a failed one is due again at the next start.
class SearchPackagesTest : public SearchTreeTest {
 protected:
  // The base SetUp runs first because the folder and trees used here belong to the base fixture.
  // All four tabs get the same column list, so a shipped search finds its captions on whichever of
  // them it names.
  void SetUp() override {
    SearchTreeTest::SetUp();
    ClearTabTable(0);
    // The captions the shipped searches name, on the tabs they name.
    const std::initializer_list<Column> all = {
        {"Source", 0, kColumnText},      {"Name", 2, kColumnText},      {"Type", 1, kColumnText},
        {"Date/Time", 4, kColumnDateTime}, {"Size", 5, kColumnNumber},  {"Path", 3, kColumnText},
        {"From", 15, kColumnText},       {"To", 16, kColumnText},       {"Subject", 14, kColumnText},
        {"Folder Name", 9, kColumnText}, {"Attachments", 19, kColumnText}, {"File As", 31, kColumnText},
        {"Company", 48, kColumnText},    {"Job Title", 49, kColumnText}, {"Work Phone", 37, kColumnText},
        {"Mobile Phone", 39, kColumnText}, {"Categories", 24, kColumnText}};
    const std::pair<const char*, int32_t> tabs[] = {{"Files", 0}, {"Email", 2}, {"Attachment", 3}, {"Contact", 4}};
    for (const auto& [name, id] : tabs) AddTab(name, id, all);
    SetCurrentTabInfo(0, TabInfoAt(0, 0));
    facts_.savedFolder = folder_;
    facts_.programFolder = platform::JoinPath(TestRoot(), "program");
    fs::create_directories(facts_.programFolder);
  }

  // Directory iteration has no fixed order, so the names are sorted to allow comparison with
  // literal lists. Files with another extension are skipped, and the folder must exist, as the
  // iterator throws otherwise.
  std::vector<std::string> FilesInFolder() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      if (entry.path().extension() == ".Ondo") names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  // Finds nodes below folders too, such as a sample two levels down, and gives nullptr when there
  // is none; tests use that to show that no renamed copy was made.
  TTreeNode* Node(const std::string& name) const { return saved_->FindNode(TSearchLocator(name, true, ""), false); }
  // Reads the type from the file rather than from the node, so it proves what was written. The
  // file must exist and load, as the result is dereferenced at once.
  uint8_t TypeOnDisk(const std::string& name) const {
    return LoadSearchStateFile(platform::JoinPath(folder_, name + ".Ondo"))->Type;
  }

  TPackageFacts facts_;
};

TEST_F(SearchPackagesTest, FirstStartInstallsBothPackagesAndStoresTheVersions) {
  EXPECT_TRUE(InstallShippedPackages(*ini_, *saved_, true, facts_));
  const std::vector<std::string> files = FilesInFolder();
  // The count covers both packages together; five of these files are the standard searches checked
  // by name below.
  EXPECT_EQ(files.size(), 15u);
  for (const char* standard : {"Documents", "Inbox", "Music", "Pictures", "Sent Items"}) {
    ASSERT_NE(Node(standard), nullptr) << standard;
    EXPECT_EQ(Node(standard)->Parent(), nullptr) << "at the top level";
    EXPECT_EQ(TypeOnDisk(standard), kStandardSearch);
  }
  TTreeNode* sample = Node("Inbox - Multi-Line");
  ASSERT_NE(sample, nullptr);
  ASSERT_NE(sample->Parent(), nullptr);
  EXPECT_EQ(sample->Parent()->Caption(), "Multi-Line");
  EXPECT_EQ(sample->Parent()->Parent()->Caption(), "Sample Searches");
  EXPECT_EQ(TypeOnDisk("Contacts - Multi-Line"), kSampleSearch);
  const auto contacts = LoadSearchStateFile(platform::JoinPath(folder_, "Contacts - Multi-Line.Ondo"));
  EXPECT_EQ(contacts->HeaderRows, 2);
  ASSERT_NE(contacts->FindColState("Source"), nullptr);
  // This sample carries its condition in a column that is hidden, so the filter has to survive
  // loading even though no visible column shows it.
  EXPECT_EQ(contacts->FindColState("Source")->Search, "contacts=");
  EXPECT_FALSE(contacts->FindColState("Source")->Visible);
  EXPECT_EQ(ini_->ReadString("General", "StandardSearchesVer", ""), "1685");
  EXPECT_EQ(ini_->ReadString("General", "SampleSearchesVer", ""), "1685");

  // The second start: versions current, tree read: nothing again, no "...2".
  const size_t nodes = saved_->Tree().Nodes().size();
  // With the flag false and both versions current the call changes nothing and says so by
  // returning false.
  EXPECT_FALSE(InstallShippedPackages(*ini_, *saved_, false, facts_));
  EXPECT_EQ(saved_->Tree().Nodes().size(), nodes);
  EXPECT_EQ(FilesInFolder(), files);
  // A rebuilt tree brings them back whatever the versions.
  fs::remove(platform::JoinPath(folder_, "Inbox.Ondo"));
  EXPECT_TRUE(InstallShippedPackages(*ini_, *saved_, true, facts_));
  EXPECT_TRUE(fs::exists(platform::JoinPath(folder_, "Inbox.Ondo")));
  // The Inbox node from the first installation was still in the tree, yet no second name appears:
  // a standard search is replaced by its successor, and only a user's search is moved aside.
  EXPECT_EQ(Node("Inbox2"), nullptr);
}

TEST_F(SearchPackagesTest, AUserSearchOfAPackageNameIsRenamedAndKept) {
  AddSearch(nullptr, "Inbox");
  AddSearch(nullptr, "Sent Items");
  AddSearch(nullptr, "Sent Items2");  // taken: the next free name is 3
  InstallShippedPackages(*ini_, *saved_, true, facts_);
  ASSERT_NE(Node("Inbox2"), nullptr);
  EXPECT_EQ(TypeOnDisk("Inbox2"), kUserSearch);
  // The renamed file keeps the user's own search text, so the shipped Inbox has taken over the
  // name but not the content.
  EXPECT_EQ(LoadSearchStateFile(platform::JoinPath(folder_, "Inbox2.Ondo"))->Search, "text of Inbox");
  EXPECT_EQ(TypeOnDisk("Inbox"), kStandardSearch);
  ASSERT_NE(Node("Sent Items3"), nullptr);
  EXPECT_EQ(TypeOnDisk("Sent Items3"), kUserSearch);
}

TEST_F(SearchPackagesTest, TheStandardPackageOwnsDocumentsMusicAndPictures) {
  // The factory copies of the program folder go in, but not the three names.
  for (const char* name : {"Documents", "Email"}) {
    TSearchState state(11, 4, 1);
    // Comparing with a std::string compares characters; two plain char pointers would compare
    // addresses.
    state.TabName = name == std::string("Email") ? "Email" : "Files";
    state.SetFolder(facts_.programFolder);
    state.SetBaseName(name);
    state.SaveToFile();
  }
  // This step gets no tree and works on files alone. Email arrives in the saved folder, while
  // Documents is held back for the standard package.
  RefreshFactorySearches(*ini_, facts_);
  EXPECT_TRUE(fs::exists(platform::JoinPath(folder_, "Email.Ondo")));
  EXPECT_FALSE(fs::exists(platform::JoinPath(folder_, "Documents.Ondo")));
  EXPECT_EQ(ini_->ReadString("General", "FactorySearchesVer", ""), "1852is");

  // A factory "Documents" from an older start is replaced, not renamed.
  AddSearch(nullptr, "Documents", kFactorySearch);
  InstallShippedPackages(*ini_, *saved_, true, facts_);
  EXPECT_EQ(Node("Documents2"), nullptr);
  ASSERT_NE(Node("Documents"), nullptr);
  EXPECT_EQ(TypeOnDisk("Documents"), kStandardSearch);
  // The node's data must change along with the file, or the tree would go on treating the search
  // as a factory one.
  EXPECT_EQ(Node("Documents")->data->type, kStandardSearch);
  // A start in administration mode refreshes no factory search.
  fs::remove(platform::JoinPath(folder_, "Email.Ondo"));
  TPackageFacts admin = facts_;
  admin.adminMode = true;
  EXPECT_FALSE(RefreshFactorySearches(*ini_, admin));
  EXPECT_FALSE(fs::exists(platform::JoinPath(folder_, "Email.Ondo")));
}

TEST_F(SearchPackagesTest, EditionsShipTheirOwnPackages) {
  TPackageFacts server = facts_;
  server.edition = kEditionWorkgroupServer;
  EXPECT_TRUE(InstallShippedPackages(*ini_, *saved_, true, server));
  // This edition gets the three file searches but no mail searches, and with no sample package no
  // sample version is written either.
  EXPECT_EQ(FilesInFolder(), (std::vector<std::string>{"Documents.Ondo", "Music.Ondo", "Pictures.Ondo"}));
  EXPECT_EQ(Node("Inbox"), nullptr);
  EXPECT_EQ(ini_->ReadString("General", "SampleSearchesVer", ""), "");
}

TEST_F(SearchPackagesTest, ThePortalsStandardPackageIsEmptyButItsVersionIsStored) {
  TPackageFacts portal = facts_;
  portal.edition = kEditionPortal;
  EXPECT_TRUE(InstallShippedPackages(*ini_, *saved_, true, portal));
  // Storing the version of an empty package makes it count as current, so later starts need not
  // handle it again. The call still returns true, as the samples went in.
  EXPECT_EQ(ini_->ReadString("General", "StandardSearchesVer", ""), "1852is");
  EXPECT_EQ(Node("Inbox"), nullptr);
  EXPECT_NE(Node("Inbox - Multi-Line"), nullptr);
}

TEST_F(SearchPackagesTest, AFolderThatCannotBeWrittenIsReportedAndTheStartGoesOn) {
  // A file where the folder should be: nothing can be written below it.
  const std::string blocked = platform::JoinPath(TestRoot(), "blocked");
  std::ofstream(blocked) << "not a folder";
  TPackageFacts facts = facts_;
  facts.savedFolder = platform::JoinPath(blocked, "saved searches");
  // A factory search has to exist in the program folder, so that the refresh has something to copy
  // and meets the blocked target.
  TSearchState factory(11, 4, 1);
  factory.TabName = "Email";
  factory.SetFolder(facts.programFolder);
  factory.SetBaseName("Email");
  factory.SaveToFile();
  EXPECT_FALSE(RefreshFactorySearches(*ini_, facts));
  EXPECT_EQ(ini_->ReadString("General", "FactorySearchesVer", ""), "") << "tried again next time";
  EXPECT_FALSE(InstallShippedPackages(*ini_, *saved_, true, facts));
  EXPECT_EQ(ini_->ReadString("General", "StandardSearchesVer", ""), "");
  EXPECT_NE(UsageLog().find("InstallSearchesPackage (NON CRASH)"), std::string::npos);
}

TEST_F(SearchPackagesTest, EveryFreeNameTakenEndsThePackageAsANonCrash) {
  // A thousand searches: the tree check after every change would dominate.
  ini_->WriteBool("General", "CheckTrees", false);
  ResetTreeCheckSetting();
  AddSearch(nullptr, "Documents");
  // Suffixes start at 2, so the plain name and 2 to 999 make 999 searches. With those taken the
  // installer gives up instead of trying 1000.
  for (int n = 2; n <= 999; ++n) AddSearch(nullptr, "Documents" + std::to_string(n));
  TSearchesInstaller standard = StandardSearchesInstaller(kEditionStandard);
  // Called directly, the clash reaches the caller as an exception; InstallShippedPackages below
  // turns the same clash into a log entry and a false result.
  EXPECT_THROW(InstallSearchesPackage(*saved_, standard, {}, kStandardSearch, folder_, true), ESearchesPackageClash);
  EXPECT_EQ(TypeOnDisk("Documents"), kUserSearch) << "nothing was copied";
  // At start-up: reported, and the start goes on without that package.
  EXPECT_FALSE(InstallShippedPackages(*ini_, *saved_, true, facts_));
  EXPECT_EQ(ini_->ReadString("General", "StandardSearchesVer", ""), "");
  EXPECT_NE(UsageLog().find("error installing seaches package named \"standardSearchesInstaller\""),
            std::string::npos);
}

}  // namespace
}  // namespace ondo::test
