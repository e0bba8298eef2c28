#include "core/settings/options.h"

#include <gtest/gtest.h>

#include "core/settings/adminini.h"
#include "core/tempfiles.h"
#include "core/text/versiontexts.h"
#include "platform/folders.h"
#include "platform/registry.h"
#include "tests/support/test_env.h"

namespace ondo {
namespace {

class OptionsTest : public ::testing::Test {
 protected:
  void SetUp() override { SetStateIni(&ini_); }
  void TearDown() override {
    SetStateIni(nullptr);
    LoadOptionalFeatures();
    ResetPublisherPaths();
  }
  TAdminIni ini_{platform::JoinPath(test::TestRoot(), "state.ini")};
};

TEST_F(OptionsTest, FeaturesAreOffUnlessSwitchedOnOneByOneOrAllTogether) {
  const char* names[] = {"LargeCopies", "DragAndDrop", "CalendarTab", "JournalTab", "NotesTab", "TasksTab", "BCM"};
  LoadOptionalFeatures();
  for (const char* name : names) EXPECT_FALSE(OptionalFeatureOn(name)) << name;

  ini_.WriteInteger("OptionalFeatures", "NotesTab", 1);
  LoadOptionalFeatures();
  EXPECT_TRUE(OptionalFeatureOn("notestab"));
  EXPECT_FALSE(OptionalFeatureOn("BCM"));

  ini_.WriteInteger("OptionalFeatures", "Master35Features", 1);
  ini_.WriteInteger("OptionalFeatures", "DragAndDrop", 0);
  LoadOptionalFeatures();
  for (const char* name : names) EXPECT_EQ(OptionalFeatureOn(name), std::string(name) != "DragAndDrop") << name;
  EXPECT_FALSE(OptionalFeatureOn("NoSuchFeature"));
  EXPECT_FALSE(ReadOptionalFeature("DragAndDrop"));
  EXPECT_TRUE(ReadOptionalFeature("AnythingElse"));
}

TEST_F(OptionsTest, HighlightColorsComeFromSettingsWithDefaults) {
  EXPECT_EQ(HighlightColor(-1), 0x0000FFFFu);
  EXPECT_EQ(HighlightColor(0), 0x003399FFu);
  EXPECT_EQ(HighlightColor(7), 0x0066CC66u);
  EXPECT_EQ(HighlightColor(4), 0x0033CCFFu);
  EXPECT_EQ(HighlightColor(5), 0x003399FFu);
  EXPECT_EQ(HighlightColorRgb(0), 0x00FF9933u);
  ini_.WriteString("Colors", "Highlight2", "$00123456");
  ini_.WriteString("Colors", "Highlight3", "not a colour");
  EXPECT_EQ(HighlightColor(1), 0x00123456u);
  EXPECT_EQ(HighlightColorRgb(1), 0x00563412u);
  EXPECT_EQ(HighlightColor(2), 0x0066CC66u);
  SetStateIni(nullptr);
  EXPECT_EQ(HighlightColor(3), 0x003399FFu);
}

TEST_F(OptionsTest, PublisherPathsKeepOnlyOuterFoldersAndTheTempFolder) {
  const std::string root = "\\Software\\" + ProductDisplayName() + "\\Publishers";
  auto publish = [&](const std::string& publisher, const std::string& name, const std::string& folder) {
    platform::TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(root + "\\" + publisher + "\\Databases", true));
    reg.WriteString(name, folder);
  };
  publish("Mail", "a", "/data/Mail/Inner");
  publish("Mail", "b", "/data/Mail");
  publish("Notes", "x", "/data/Notes/");
  publish("Notes", "y", "/data/Notes/Sub/Deeper");
  LoadPublisherPaths(true);
  publish("Late", "z", "/late");
  LoadPublisherPaths(true);

  const std::string temp = ProductTempFolder();
  ASSERT_FALSE(temp.empty());
  const struct {
    std::string path;
    bool expected;
  } cases[] = {
      {temp + "preview.html", true}, {"/data/Mail/Inner/db.sqlite", true}, {"/data/Mail/x", true},
      {"/data/Mail", true},          {"/data/Notes/Sub/Deeper/f", true},   {"/data/MailBox/x", false},
      {"/data/mail/x", false},       {"/late/x", false},                   {"/other", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsPublisherPath(c.path), c.expected) << c.path;
}

}  // namespace
}  // namespace ondo
