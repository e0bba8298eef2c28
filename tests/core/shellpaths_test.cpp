/*
 * Checks how %NAME% references in a text are replaced and which path belongs to a shell folder id,
 * with variables set by the test and the platform's folder functions as the measure.
 */
#include "core/shellpaths.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/folders.h"
#include "tests/support/test_env.h"

namespace ondo {
namespace {

TEST(ExpandEnvironmentVars, ExpandsInOnePassFromLeftToRight) {
  setenv("ONDO_A", "alpha", 1);
  setenv("ONDO_LOOP", "%ONDO_LOOP%", 1);
  setenv("ONDO_PCT", "50%", 1);
  setenv("ONDO_EMPTY", "", 1);
  unsetenv("ONDO_UNSET");
  // Replaced text isn't read again: %ONDO_PCT%%ONDO_A% gives 50%alpha, where the percent sign from
  // the value opens no new name. An unset, empty or wrongly cased name stays as written and turns
  // the result false, while the names around it are still replaced.
  const struct {
    const char* text;
    bool ok;
    const char* expanded;
  } cases[] = {
      {"plain", true, "plain"},
      {"", true, ""},
      {"%ONDO_A%", true, "alpha"},
      {"x%ONDO_A%y%ONDO_A%z", true, "xalphayalphaz"},
      {"%ONDO_LOOP%", true, "%ONDO_LOOP%"},
      {"%ONDO_PCT%%ONDO_A%", true, "50%alpha"},
      {"100%", true, "100%"},
      {"%ONDO_A%%", true, "alpha%"},
      {"a%b", true, "a%b"},
      {"%ONDO_A% then %ONDO_UNSET% and %ONDO_A%", false, "alpha then %ONDO_UNSET% and %ONDO_A%"},
      {"%ONDO_EMPTY%", false, "%ONDO_EMPTY%"},
      {"%%", false, "%%"},
      {"%ondo_a%", false, "%ondo_a%"},
  };
  for (const auto& c : cases) {
    // The old text shows that the output is overwritten on failure too.
    std::string out = "old";
    EXPECT_EQ(ExpandEnvironmentVars(c.text, &out), c.ok) << c.text;
    EXPECT_EQ(out, c.expanded) << c.text;
  }
}

TEST(SpecialFolderPath, GivesUserFoldersAndNoneForVirtualOnes) {
  EXPECT_EQ(SpecialFolderPath(kShellLocalAppData), platform::DataRoot());
  EXPECT_EQ(SpecialFolderPath(kShellAppData), platform::ConfigHome());
  EXPECT_EQ(SpecialFolderPath(kShellProfile), platform::HomeFolder());
  EXPECT_EQ(SpecialFolderPath(kShellStartup), platform::JoinPath(platform::ConfigHome(), "autostart"));
  EXPECT_NE(SpecialFolderPath(kShellPersonal), "::");
  // The answer "::" marks an id without a path in the file system.
  for (int id : std::initializer_list<int>{kShellDrives, kShellRecycleBin, kShellControls, kShellPrinters, kShellNetwork, 0x7777})
    EXPECT_EQ(SpecialFolderPath(id), "::") << id;
  EXPECT_EQ(LongPathName("/Some/Mixed Case/path"), "/Some/Mixed Case/path");
}

}  // namespace
}  // namespace ondo
