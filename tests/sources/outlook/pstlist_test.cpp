#include "sources/outlook/pstlist.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/settings/adminini.h"
#include "platform/folders.h"
#include "store/datafolder.h"
#include "tests/support/test_env.h"

namespace ondo::test {
namespace {

class PstListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(StoreDataFolder());
    ini_ = std::make_unique<TAdminIni>(platform::JoinPath(StoreDataFolder(), "state.ini"));
    SetStateIni(ini_.get());
  }
  void TearDown() override {
    SetStateIni(nullptr);
    ini_.reset();
  }
  std::string Entry(int i) { return ini_->ReadString(PstOptionsSection(), IndexedKeyName(i, "Name"), "<none>"); }
  std::string LegacyFile() { return platform::JoinPath(StoreDataFolder(), "ol-pstfiles.txt"); }

  std::unique_ptr<TAdminIni> ini_;
};

TEST_F(PstListTest, LegacyFileMigratedOnceWithoutDuplicates) {
  std::ofstream(LegacyFile()) << "/home/u/b.pst\r\n/home/u/A.pst\n/home/u/b.pst\n/home/u/a.PST\n";
  const auto list = LoadPstFileList();
  ASSERT_TRUE(list);
  EXPECT_EQ(*list, (PstList{"/home/u/A.pst", "/home/u/b.pst"}));
  EXPECT_FALSE(std::filesystem::exists(LegacyFile()));
  EXPECT_EQ(Entry(0), "/home/u/A.pst");
  EXPECT_EQ(Entry(1), "/home/u/b.pst");
  EXPECT_EQ(Entry(2), "<none>");
  // A file that comes back later is not read: the settings have entries.
  std::ofstream(LegacyFile()) << "/home/u/c.pst\n";
  EXPECT_EQ(*LoadPstFileList(), (PstList{"/home/u/A.pst", "/home/u/b.pst"}));
  EXPECT_TRUE(std::filesystem::exists(LegacyFile()));
}

TEST_F(PstListTest, MigrateWithoutFilesLeavesOneEmptyEntry) {
  EXPECT_FALSE(LoadPstFileList());
  MigratePstFileList();
  EXPECT_EQ(Entry(0), "");
  EXPECT_EQ(Entry(1), "<none>");
  EXPECT_FALSE(LoadPstFileList());
}

TEST_F(PstListTest, RemoveIgnoresCase) {
  SavePstFileList({"/m/One.pst", "/m/two.pst"});
  RemovePSTFile("/M/ONE.PST");
  EXPECT_EQ(*LoadPstFileList(), PstList{"/m/two.pst"});
  EXPECT_EQ(Entry(1), "<none>");
}

TEST_F(PstListTest, ProfileNamesOfPaths) {
  const std::string shortName = GetPstProfileName("/m/Mail.pst");
  EXPECT_EQ(shortName.rfind("Ondo Profile ", 0), 0u);
  EXPECT_EQ(shortName.substr(21), " (Mail.pst)");
  EXPECT_EQ(shortName.substr(13, 8).find_first_not_of("0123456789ABCDEF"), std::string::npos);
  // 24 characters around the file name: 40 fit, 46 do not.
  const std::string forty(36, 'f'), fortySix(42, 'g');
  EXPECT_EQ(GetPstProfileName("/m/" + forty + ".pst").size(), 64u);
  EXPECT_EQ(GetPstProfileName("/m/" + forty + ".pst").substr(23), forty + ".pst)");
  const std::string cut = GetPstProfileName("/m/" + fortySix + ".pst");
  EXPECT_EQ(cut.size(), 64u);
  EXPECT_EQ(cut.substr(23), "..." + fortySix.substr(9) + ".pst)");
  // A tail never starts inside a character.
  std::string accents;
  for (int i = 0; i < 30; ++i) accents += "é";
  const std::string utf8 = GetPstProfileName("/m/" + accents + ".pst");
  EXPECT_LE(utf8.size(), 64u);
  EXPECT_EQ(utf8.substr(23, 5), "...\xC3\xA9");
  // The CRC is over the path as written.
  EXPECT_NE(GetPstProfileName("/m/Mail.pst"), GetPstProfileName("/m/MAIL.pst"));
}

TEST_F(PstListTest, PstPathsInAnyCase) {
  for (const auto& [path, pst] : {std::pair{"/m/a.pst", true}, std::pair{"/m/A.PST", true},
                                  std::pair{"/m/a.Pst.bak", true}, std::pair{"/m/apst", false},
                                  std::pair{"Outlook", false}})
    EXPECT_EQ(IsPstPath(path), pst) << path;
  SavePstFileList({"/m/Upper.PST", "/m/lower.pst"});
  EXPECT_EQ(FindPstFileOfProfile(GetPstProfileName("/m/Upper.PST")), "/m/Upper.PST");
  EXPECT_EQ(FindPstFileOfProfile(GetPstProfileName("/m/lower.pst")), "/m/lower.pst");
  EXPECT_EQ(FindPstFileOfProfile("Outlook"), "");
}

}  // namespace
}  // namespace ondo::test
