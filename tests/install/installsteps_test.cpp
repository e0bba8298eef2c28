// The install code's pieces without an installer: where the default
// installation lives, the answers given in advance, replacing files that
// may be running, the install utilities and the installation's registration.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "install/installanswers.h"
#include "install/installflow.h"
#include "install/installfiles.h"
#include "install/installpaths.h"
#include "install/installutils.h"
#include "install/payloadinstall.h"
#include "install/payloadwriter.h"
#include "core/graphicsmodule.h"
#include "platform/registry.h"
#include "tests/support/test_env.h"

namespace fs = std::filesystem;

namespace {

std::string Folder(const std::string& name) {
  const std::string folder = ondo::test::TestRoot() + "/steps/" + name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

void Write(const std::string& path, const std::string& data) { std::ofstream(path, std::ios::binary) << data; }

TEST(InstallPaths, TheDefaultInstallationFollowsTheSettingTheUserAndHome) {
  const struct {
    std::string forced;
    bool root;
    std::string prefix;
  } cases[] = {
      {"", false, "/home/u/.local"},
      {"", true, "/usr/local"},
      {"/opt/o/", false, "/opt/o"},
      {"/opt/o", true, "/opt/o"},
  };
  for (const auto& c : cases) EXPECT_EQ(ondo::DefaultInstallPrefix(c.forced, c.root, "/home/u"), c.prefix) << c.forced;
  EXPECT_EQ(ondo::ProgramFolderOfPrefix("/usr/local"), "/usr/local/lib/ondo");
  EXPECT_EQ(ondo::PrefixOfProgramFolder("/usr/local/lib/ondo/"), "/usr/local");
  EXPECT_EQ(ondo::PrefixOfProgramFolder("/opt/ondo"), "");
}

TEST(InstallPaths, TheMachineRegistryFollowsTheInstallationPointedAt) {
  const char* forced = std::getenv("ONDO_REGISTRY_DIR");
  const std::string kept = forced ? forced : "";
  unsetenv("ONDO_REGISTRY_DIR");
  ondo::UseInstallationRegistry("/x/prefix/lib/ondo");
  EXPECT_EQ(ondo::platform::RegistryHivePath(ondo::platform::HKEY_LOCAL_MACHINE), "/x/prefix/etc/ondo/machine.reg");
  EXPECT_EQ(ondo::platform::RegistryHivePath(ondo::platform::HKEY_CLASSES_ROOT), "/x/prefix/etc/ondo/classes.reg");
  ondo::UseInstallationRegistry("");
  EXPECT_NE(ondo::platform::RegistryHivePath(ondo::platform::HKEY_LOCAL_MACHINE), "/x/prefix/etc/ondo/machine.reg");
  if (!kept.empty()) setenv("ONDO_REGISTRY_DIR", kept.c_str(), 1);
}

TEST(InstallAnswers, ReadsThePairsAndLeavesTheRestUnanswered) {
  const ondo::TInstallAnswers answers = ondo::ParseInstallAnswers("folder=/a b/lib/ondo;Restart=NOW;runafter=off;junk;x=y");
  EXPECT_EQ(answers.folder, "/a b/lib/ondo");
  EXPECT_EQ(answers.restartNow, true);
  EXPECT_EQ(answers.runAfter, false);
  EXPECT_FALSE(answers.downgrade.has_value());
  EXPECT_FALSE(ondo::ParseInstallAnswers("downgrade=maybe").downgrade.has_value());
  EXPECT_EQ(ondo::ParseInstallAnswers("downgrade=no").downgrade, false);
}

TEST(InstallConflicts, VersionsCompareAsVersionTextsNotAsNumbers) {
  const struct {
    const char* installed;
    const char* build;
    bool newer;
  } cases[] = {
      {"2001a", "2000", true}, {"2001a", "2001", true}, {"2001", "2001a", false}, {"9999", "1852io", true},
      {"0", "1852io", false},  {"", "1852", false},     {"1852io", "1852io", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ondo::InstalledVersionIsNewer(c.installed, c.build), c.newer) << c.installed << " " << c.build;
}

// The graphics module is found as an entry of its own or inside a ".zip"
// entry, and copied into the temporary folder.
TEST(InstallGraphics, TheModuleComesFromAnEntryOrFromInsideAZipEntry) {
  const std::string folder = Folder("graphics");
  const std::string module = ondo::GraphicsModuleFileName();
  Write(folder + "/" + module, "module bytes");
  ASSERT_EQ(std::system(("cd '" + folder + "' && zip -q inner.zip '" + module + "'").c_str()), 0);
  Write(folder + "/other", "other");
  const struct {
    const char* what;
    std::vector<std::string> names;
    std::vector<std::string> files;
    std::string found;
  } cases[] = {
      {"entry", {"a.txt", module}, {folder + "/other", folder + "/" + module}, "module bytes"},
      {"inside a zip", {"install.zip"}, {folder + "/inner.zip"}, "module bytes"},
      {"missing", {"a.txt"}, {folder + "/other"}, ""},
  };
  for (const auto& c : cases) {
    std::string error;
    ASSERT_TRUE(ondo::WriteAppendedPayload(folder + "/other", folder + "/setup", c.names, c.files, error)) << error;
    const std::string path = ondo::LoadGraphicsDllFromPayload(folder + "/setup");
    EXPECT_EQ(path.empty() ? std::string() : ondo::test::ReadAll(path), c.found) << c.what;
    ondo::ReleasePayloadGraphics();
    if (!path.empty()) {
      EXPECT_FALSE(fs::exists(path)) << c.what;
    }
  }
  ondo::UseInstallationRegistry("");
}

TEST(InstallFiles, ProgramsAndLibrariesRunTheRestIsData) {
  EXPECT_EQ(ondo::InstallFileMode("ondo"), 0755u);
  EXPECT_EQ(ondo::InstallFileMode("libondolib.so"), 0755u);
  EXPECT_EQ(ondo::InstallFileMode("Stellent/Filters/HTMLExport"), 0755u);
  EXPECT_EQ(ondo::InstallFileMode("languages.ini"), 0644u);
  EXPECT_EQ(ondo::InstallFileMode("HTMLExport"), 0644u);
}

TEST(ReplaceFile, AFileInUseKeepsItsOldContentWhileTheNewOneTakesItsName) {
  const std::string folder = Folder("replace");
  const std::string target = folder + "/ondo-textextractor";
  Write(target, "old program");
  std::ifstream running(target, std::ios::binary);  // a running program's open image
  Write(folder + "/source", "new program and its payload");
  std::string error;
  ASSERT_TRUE(ondo::ReplaceFile(folder + "/source", 11, target, 0755, error)) << error;
  EXPECT_EQ(ondo::test::ReadAll(target), "new program");
  std::string old((std::istreambuf_iterator<char>(running)), std::istreambuf_iterator<char>());
  EXPECT_EQ(old, "old program");
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0755u);
  // Nothing is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
}

TEST(InstallUtilities, DeleteFileOnRebootDeletesNowAndLeavesAFolderThatIsNotEmpty) {
  const std::string folder = Folder("reboot");
  Write(folder + "/file", "x");
  fs::create_directories(folder + "/empty");
  fs::create_directories(folder + "/full");
  Write(folder + "/full/kept", "x");
  for (const char* name : {"file", "empty", "full", "missing"}) ondo::DeleteFileOnReboot(folder + "/" + name);
  EXPECT_FALSE(fs::exists(folder + "/file"));
  EXPECT_FALSE(fs::exists(folder + "/empty"));
  EXPECT_TRUE(fs::exists(folder + "/full/kept"));
}

TEST(InstallUtilities, PathToPidlGivesTheCleanedAbsolutePath) {
  const std::string folder = Folder("pidl");
  std::string resolved;
  EXPECT_TRUE(ondo::PathToPidl(folder + "/./a/../", resolved));
  EXPECT_EQ(resolved, fs::path(folder).lexically_normal().string());
  EXPECT_FALSE(ondo::PathToPidl(folder + "/missing", resolved));
  EXPECT_FALSE(ondo::PathToPidl("", resolved));
}

class PruneRegistryKey : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = Folder("prune");
    setenv("ONDO_REGISTRY_DIR", folder_.c_str(), 1);
    ondo::platform::TRegistry reg;
    reg.SetRootKey(ondo::platform::HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey("\\Software\\Prune", true));
    reg.WriteString("Keep", "1");
    reg.WriteString("Drop", "2");
    ASSERT_TRUE(reg.OpenKey("\\Software\\Prune\\Sub", true));
    reg.WriteString("Other", "3");
    ASSERT_TRUE(reg.OpenKey("\\Software\\Prune\\Sub2", true));
    reg.WriteString("keep", "4");
  }
  void TearDown() override { unsetenv("ONDO_REGISTRY_DIR"); }
  std::string folder_;
};

TEST_F(PruneRegistryKey, AnEmptyKeepListWithRecursionLeavesNothing) {
  EXPECT_EQ(ondo::PruneRegistryKey(ondo::platform::HKEY_CURRENT_USER, "\\Software\\Prune", {}, true, true), 0);
  ondo::platform::TRegistry reg;
  reg.SetRootKey(ondo::platform::HKEY_CURRENT_USER);
  ASSERT_TRUE(reg.OpenKey("\\Software\\Prune", false));
  EXPECT_TRUE(reg.GetValueNames().empty());
  EXPECT_TRUE(reg.GetKeyNames().empty());
}

TEST_F(PruneRegistryKey, KeptNamesMatchInAnyCaseAndAMissingKeyAnswersZero) {
  EXPECT_EQ(ondo::PruneRegistryKey(ondo::platform::HKEY_CURRENT_USER, "\\Software\\Prune", {"KEEP"}, true, true), 1);
  ondo::platform::TRegistry reg;
  reg.SetRootKey(ondo::platform::HKEY_CURRENT_USER);
  ASSERT_TRUE(reg.OpenKey("\\Software\\Prune", false));
  EXPECT_EQ(reg.GetValueNames(), std::vector<std::string>{"Keep"});
  EXPECT_EQ(reg.GetKeyNames(), std::vector<std::string>{"Sub2"});
  EXPECT_EQ(ondo::PruneRegistryKey(ondo::platform::HKEY_CURRENT_USER, "\\Software\\Missing", {}, true, true), 0);
}

}  // namespace
