/*
 * Checks how version texts compare, how product names follow the edition, and what version is
 * reported for a file. The name tests change build flags that the whole process shares, so each
 * block holds a scope object that puts the old flags back before the next edition is tried.
 */
#include "core/text/versiontexts.h"

#include <gtest/gtest.h>

#include "core/settings/buildidentity.h"
#include "platform/folders.h"
#include "tests/support/test_env.h"

namespace ondo {
namespace {

class EditionScope {
 public:
  // Changes the edition in a copy of the current flags, so the other flags stay in force and the
  // destructor can restore the full set.
  explicit EditionScope(int edition) : saved_(CurrentBuildFlags()) {
    BuildFlags flags = saved_;
    flags.edition = edition;
    ApplyBuildFlags(flags);
  }
  ~EditionScope() { ApplyBuildFlags(saved_); }

 private:
  BuildFlags saved_;
};

TEST(CompareVersionTexts, NumbersFirstThenTheRestWithoutCase) {
  // A leading number is compared by value, so "10" beats "9", and a missing number counts as 0,
  // which makes "abc" equal "0abc". The twenty-digit entry is too large for 64 bits and must still
  // rank above "1".
  const struct {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"1847", "1847", 0}, {"10", "9", 1},       {"9", "10", -1},   {"1852is", "1852IS", 0},
      {"1852is", "1852", 1}, {"1852a", "1852b", -1}, {"", "0", 0},    {"abc", "0abc", 0},
      {"306", "245", 1},   {"1773", "", 1},      {"99999999999999999999", "1", 1},
  };
  for (const auto& c : cases) {
    int r = CompareVersionTexts(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
  }
}

TEST(ProductNames, DisplayNameAndProductWordFollowTheEdition) {
  {
    EditionScope standard(kEditionStandard);
    EXPECT_EQ(ProductDisplayName(), "Ondo Desktop Search");
    EXPECT_EQ(ReplaceProductWord("Choose Ondo Installation Folder"), "Choose Ondo Installation Folder");
  }
  {
    EditionScope server(kEditionWorkgroupServer);
    const std::string name = EditionNamesFor(kEditionWorkgroupServer).productName;
    EXPECT_EQ(ProductDisplayName(), "Ondo Desktop Search");
    EXPECT_EQ(ReplaceProductWord("Ondo Tray Icon"), name + " Tray Icon");
    // Text that already holds the edition's name comes back unchanged, so a second pass does not
    // double it.
    EXPECT_EQ(ReplaceProductWord("About " + name), "About " + name);
    EXPECT_EQ(ReplaceProductWord("Ondo and Ondo"), name + " and " + name);
    EXPECT_EQ(ReplaceProductWord("ondo"), "ondo");
  }
  {
    EditionScope portal(kEditionPortal);
    const std::string name = EditionNamesFor(kEditionPortal).productName;
    EXPECT_EQ(ProductDisplayName(), name);
    EXPECT_EQ(ReplaceProductWord("Ondo"), name);
  }
}

TEST(FileVersionOf, OwnFilesCarryTheBuildVersionOthersAreUnknown) {
  const std::string own = platform::ProgramPath();
  EXPECT_EQ(FileVersionOf(own), RawVersionText());
  EXPECT_EQ(ProductVersionOf(own), RawVersionText());
  EXPECT_EQ(FileVersionOf(platform::JoinPath(test::TestRoot(), "none.dll")), "Unknown");
  EXPECT_EQ(FileVersionOf("/etc/hostname"), "Unknown");
}

}  // namespace
}  // namespace ondo
