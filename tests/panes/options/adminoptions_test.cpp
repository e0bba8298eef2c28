/*
 * Checks the three states an administrator can give to options: how they are spelled and cycled,
 * which control follows another, how they are stored per option row in a sectioned file, and when
 * administrator mode applies. The file tests go through TAdminOptionsFile in both directions,
 * reading a handwritten file and comparing a saved one byte for byte.
 */
#include "panes/options/adminoptions.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tests/panes/options_fixture.h"
#include "tests/support/ordinary_user.h"

namespace ondo {
namespace {

// Words are matched with case, and anything unknown, including an empty word, gives read-write.
TEST(AdminOptions, StateWordsReadBackAndCycle) {
  EXPECT_EQ(AdminStateFromWord("hidden"), kAdminHidden);
  EXPECT_EQ(AdminStateFromWord("readonly"), kAdminReadOnly);
  EXPECT_EQ(AdminStateFromWord("readwrite"), kAdminReadWrite);
  EXPECT_EQ(AdminStateFromWord("Hidden"), kAdminReadWrite) << "anything else";
  EXPECT_EQ(AdminStateFromWord(""), kAdminReadWrite);
  for (int s : {kAdminReadWrite, kAdminReadOnly, kAdminHidden}) EXPECT_EQ(AdminStateFromWord(AdminStateWord(s)), s);
  EXPECT_EQ(NextAdminState(kAdminReadWrite), kAdminReadOnly);
  EXPECT_EQ(NextAdminState(kAdminReadOnly), kAdminHidden);
  EXPECT_EQ(NextAdminState(kAdminHidden), kAdminReadWrite);
}

TEST(AdminOptions, FollowersChainAlong) {
  std::vector<std::string> chain;
  // Stops at the first control without a follower, so the table must not lead back to an earlier
  // name.
  for (std::string f = AdminFollowerOf("CarryOverCheck"); !f.empty(); f = AdminFollowerOf(f)) chain.push_back(f);
  EXPECT_EQ(chain, (std::vector<std::string>{"CarryOverLabel1", "CarryOverClickTypeCombo", "CarryOverLabel2",
                                             "CarryOverLabel3"}));
  EXPECT_EQ(AdminFollowerOf("IgnorePublicCheckBox"), "");
  EXPECT_EQ(AdminFollowerOf("ScanTimePicker"), "ScanManualRadio");
}

class AdminFilesTest : public test::OptionsTest {};

// Sections by row description, missing keys read-write, the hidden rows.
TEST_F(AdminFilesTest, SectionsByDescriptionAndHiddenRows) {
  const std::string path = platform::JoinPath(test::TestRoot(), "adminoptions.ini");
  // A section may be headed by an identifier or by the description text itself; both forms have to
  // find their row.
  std::ofstream(path) << "[IDS_1003]\nnodeState=hidden\n\n[IDS_1011]\nCarryOverCheck=readonly\n\n"
                         "[Set display options]\nShowBannerCheck=hidden\n";
  TAdminOptionsFile file;
  ASSERT_TRUE(file.Load(path));
  const auto rows = DefaultOptionRows();
  // A row is hidden by its own nodeState key. The display row has a hidden control but stays out
  // of this list.
  EXPECT_EQ(AdminHiddenRows(file, rows), (std::vector<int>{kRowEmail}));
  EXPECT_EQ(file.State(rows[kRowSearching], "CarryOverCheck"), kAdminReadOnly);
  EXPECT_EQ(file.State(rows[kRowSearching], "HighlightCheck"), kAdminReadWrite);
  EXPECT_EQ(file.State(rows[kRowDisplay], "ShowBannerCheck"), kAdminHidden);
  EXPECT_EQ(file.State(rows[kRowRoot], "nodeState"), kAdminReadWrite) << "no description";

  TAdminOptionsFile missing;
  // After a failed load the object can still be asked and answers read-write.
  EXPECT_FALSE(missing.Load(path + ".none"));
  EXPECT_EQ(missing.State(rows[kRowSearching], "CarryOverCheck"), kAdminReadWrite);

  TAdminOptionsFile setup;
  setup.SetState(rows[kRowSearching], "HighlightCheck", kAdminHidden);
  setup.SetState(rows[kRowEmail], "nodeState", kAdminHidden);
  const std::string out = platform::JoinPath(DataFolder(), kAdminSetupFile);
  ASSERT_TRUE(setup.Save(out));
  // Sections come out in the order in which their states were set, not in number order, each
  // followed by an empty line.
  EXPECT_EQ(ReadFile(out), "[IDS_1011]\nHighlightCheck=hidden\n\n[IDS_1003]\nnodeState=hidden\n\n");
}

// The switch alone does not make administrator mode: the user must be able
// to write the program folder as well.
TEST_F(AdminFilesTest, AdminModeNeedsTheSwitchAndAWritableProgramFolder) {
  const std::string folder = platform::JoinPath(test::TestRoot(), "program");
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(AdminModeFor(true, folder));
  EXPECT_FALSE(AdminModeFor(false, folder));
  // Removes write permission from the folder. The check runs as an ordinary user because root can
  // write regardless of the mode bits.
  chmod(folder.c_str(), 0555);
  test::RunAsOrdinaryUser([&] { EXPECT_FALSE(AdminModeFor(true, folder)); });
  chmod(folder.c_str(), 0755);
}

}  // namespace
}  // namespace ondo
