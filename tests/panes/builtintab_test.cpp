/*
 * Sets up a program folder with five fixture files, a data folder path and a settings store, then
 * checks when the tab is made from them and when the call declines. The callback handed in by
 * Ensure records each table file reported, so a test can tell a tab made once from one made again.
 */
#include "panes/builtintab.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/settings/adminini.h"
#include "tests/store/store_test_util.h"

namespace ondo::test {
namespace {

class KelmiraTabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetStateIni(&ini_);
    program_ = TestPath("program");
    data_ = TestPath("data");
    std::filesystem::create_directories(program_);
    for (const char* file : {"kelmira.table", "kelmira.table.selected.bmp", "kelmira.table.unselected.bmp",
                             "kelmira.table.ini", "kelmira.table.template"}) {
      // Each file holds its own name after "fixture ", so a copy in the data folder can be traced
      // to its source by content.
      WriteTestFile(program_ + "/" + file, std::string("fixture ") + file);
    }
  }
  // The pointer is withdrawn here, before the ini_ member it points to is destroyed.
  void TearDown() override { SetStateIni(nullptr); }
  bool Ensure(const std::string& channel) {
    return EnsureKelmiraTab(channel, program_, data_, [this](const std::string& file) { added_.push_back(file); });
  }

  TAdminIni ini_{TestPath("state.ini")};
  std::string program_, data_;
  std::vector<std::string> added_;
};

TEST_F(KelmiraTabTest, OnlyThatChannelMakesTheTabOnce) {
  EXPECT_FALSE(Ensure("internal"));
  EXPECT_TRUE(added_.empty());
  EXPECT_FALSE(std::filesystem::exists(data_ + "/Tabs/Kelmira"));
  ASSERT_TRUE(Ensure("kelmira"));
  ASSERT_EQ(added_, std::vector<std::string>{data_ + "/Tabs/Kelmira/kelmira.table"});
  EXPECT_EQ(ReadTestFile(data_ + "/Tabs/Kelmira/kelmira.table.template"), "fixture kelmira.table.template");
  // A user tab of that name already: nothing more.
  ini_.WriteInteger("Tabs", "NumTabs", 2);
  ini_.WriteString("Tabs", "Tab0Name", "Sales");
  ini_.WriteString("Tabs", "Tab1Name", "Kelmira");
  EXPECT_FALSE(Ensure("KELMIRA"));
  EXPECT_EQ(added_.size(), 1u);
}

}  // namespace
}  // namespace ondo::test
