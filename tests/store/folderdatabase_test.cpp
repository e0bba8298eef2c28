#include "store/folderdatabase.h"

#include <filesystem>

#include "platform/folders.h"
#include "store/alldatabase.h"
#include "tests/store/index_test_util.h"

namespace ondo::test {
namespace {

namespace fs = std::filesystem;

class FolderDatabaseTest : public IndexLibraryTest {
 protected:
  std::unique_ptr<TAllDatabase> Open() {
    auto db = std::make_unique<TAllDatabase>(100, "All", "all", Folder());
    // As a source does: the database is loaded first (a first load of no
    // file is a reset, which discards the list), then its folder list.
    db->Load();
    db->LoadFolderProps();
    return db;
  }
};

TEST_F(FolderDatabaseTest, PropertiesSurviveARestart) {
  {
    auto db = Open();
    TFolderProps& inbox = db->GetFolderProps("P", "Inbox");
    inbox = {true, 12, -3, 0x0123456789ABCDEFull};
    db->GetFolderProps("P", "Inbox|Sub").count = 5;
    db->GetFolderProps("Q", "Sent").lastScan = 7;
    EXPECT_EQ(&db->GetFolderProps("p", "INBOX"), &inbox);  // letter case does not matter
    db->SaveFolderProps();
  }
  Restart();
  auto db = Open();
  EXPECT_EQ(db->ListFolders("P"), (std::vector<std::string>{"Inbox", "Inbox|Sub"}));
  EXPECT_EQ(db->ListSubFolders("P", "Inbox"), (std::vector<std::string>{"Sub"}));
  const TFolderProps& inbox = db->GetFolderProps("P", "Inbox");
  EXPECT_FALSE(inbox.seen);
  EXPECT_EQ(inbox.count, 12);
  EXPECT_EQ(inbox.extra, -3);
  EXPECT_EQ(inbox.lastScan, 0x0123456789ABCDEFull);
  EXPECT_EQ(db->GetFolderProps("Q", "Sent").lastScan, 7u);
  // The words file's per-entry value is 0.
  const std::string words = ReadTestFile(db->PropsPath());
  EXPECT_EQ(words.substr(0, 4), std::string(4, '\0'));
  EXPECT_EQ(fs::file_size(db->ObjectPath()), 3u * 16);
}

// Profiles and folders are compared as the keys are: letter case aside.
TEST_F(FolderDatabaseTest, FolderListsIgnoreLetterCase) {
  auto db = Open();
  db->GetFolderProps("Profile", "Inbox");
  db->GetFolderProps("Profile", "Inbox|Sub");
  db->GetFolderProps("Profile", "Inboxes");
  db->GetFolderProps("Other", "Inbox");
  EXPECT_EQ(db->ListFolders("pROFILE"), (std::vector<std::string>{"Inbox", "Inboxes", "Inbox|Sub"}));
  EXPECT_EQ(db->ListSubFolders("profile", "INBOX"), (std::vector<std::string>{"Sub"}));
}

TEST_F(FolderDatabaseTest, ShortObjectFileZeroesTheFoldersItDoesNotReach) {
  {
    auto db = Open();
    db->GetFolderProps("P", "A").count = 1;
    db->GetFolderProps("P", "B").count = 2;
  }
  fs::resize_file(platform::JoinPath(Folder(), "allfprop-obj.dat"), 16);
  Restart();
  auto db = Open();
  EXPECT_EQ(db->GetFolderProps("P", "A").count, 1);
  EXPECT_EQ(db->GetFolderProps("P", "B").count, 0);
}

TEST_F(FolderDatabaseTest, ProfilesAreSeparatedAndUnloadedListsRefuse) {
  auto db = std::make_unique<TAllDatabase>(100, "All", "all", Folder());
  db->DiscardFolderProps();
  EXPECT_EQ(ErrorOf([&] { db->GetFolderProps("P", "A"); }), "No FolderProps");
  db->LoadFolderProps();
  db->GetFolderProps("P", "A");
  db->GetFolderProps("P2", "B");
  EXPECT_EQ(db->ListFolders("P"), (std::vector<std::string>{"A"}));
  db->RemoveFolderProps("P", "a");
  EXPECT_TRUE(db->ListFolders("P").empty());
}

TEST_F(FolderDatabaseTest, UnseenPassRemovesFoldersNotMet) {
  auto db = Open();
  db->GetFolderProps("P", "A");
  db->GetFolderProps("P", "B");
  db->GetFolderProps("Q", "C");
  EXPECT_TRUE(db->MarkUnseenByField(nullptr, "", -1));
  db->GetFolderProps("P", "B").seen = true;
  db->DeleteUnseenByField(nullptr, "", -1);
  EXPECT_EQ(db->ListFolders("P"), (std::vector<std::string>{"B"}));
  EXPECT_TRUE(db->ListFolders("Q").empty());
}

TEST_F(FolderDatabaseTest, ResetDeletesExactlyTheDatabasesOwnFiles) {
  auto db = Open();
  db->GetFolderProps("P", "A");
  db->SaveFolderProps();
  const std::vector<std::string> removed = {"allfprop.dat", "allfprop-offs.dat", "allfprop-obj.dat", "allinc.ini"};
  const std::vector<std::string> kept = {"all-email-inc.ini", "otherfprop.dat", "allfprop", "usage.log"};
  WriteTestFile(platform::JoinPath(Folder(), "allinc.ini"), "x");
  for (const auto& name : kept) WriteTestFile(platform::JoinPath(Folder(), name), "x");
  db->OnReset();
  for (const auto& name : removed) EXPECT_FALSE(fs::exists(platform::JoinPath(Folder(), name))) << name;
  for (const auto& name : kept) EXPECT_TRUE(fs::exists(platform::JoinPath(Folder(), name))) << name;
}

// An object file another program holds for a moment (here: a folder in its
// place, which no open succeeds on) is opened again after a wait; one held
// for good leaves every folder at zero without raising.
TEST_F(FolderDatabaseTest, ObjectFileIsOpenedWithRetriesWhileHeld) {
  std::string objects;
  {
    auto db = Open();
    db->GetFolderProps("P", "A").count = 4;
    db->SaveFolderProps();
    objects = ReadTestFile(db->ObjectPath());
  }
  for (const bool released : {true, false}) {
    Restart();
    auto db = std::make_unique<TAllDatabase>(100, "All", "all", Folder());
    const std::string path = db->ObjectPath();
    fs::remove_all(path);
    fs::create_directory(path);
    std::vector<int> sleeps;
    db->SetRetrySleep([&](int ms) {
      sleeps.push_back(ms);
      if (released && sleeps.size() == 2) {
        fs::remove_all(path);
        WriteTestFile(path, objects);
      }
    });
    db->DiscardFolderProps();
    db->LoadFolderProps();
    EXPECT_EQ(db->GetFolderProps("P", "A").count, released ? 4 : 0) << released;
    if (released) {
      EXPECT_EQ(sleeps, (std::vector<int>{100, 100})) << released;
    } else {
      EXPECT_GT(sleeps.size(), 2u);  // it kept trying until the budget was spent
    }
  }
}

}  // namespace
}  // namespace ondo::test
