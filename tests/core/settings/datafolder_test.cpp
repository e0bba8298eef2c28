#include "core/settings/datafolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/processstate.h"
#include "core/settings/productregistry.h"
#include "core/settings/safeini.h"
#include "platform/eventlog.h"
#include "platform/folders.h"
#include "tests/support/test_env.h"

namespace ondo {
namespace {
namespace fs = std::filesystem;
using platform::JoinPath;

using test::ReadAll;

void Write(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path) << text;
}

class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProcessIdentity identity = Identity();
    identity.baseName = "Ondo Desktop Search";
    SetIdentity(identity);
    // An installed copy of this build: no newer version, no legacy move.
    WriteProductRegString("Ver", "2001a", false);
    defaultFolder_ = JoinPath(platform::DataRoot(), "Ondo Desktop Search");
  }
  std::string Path(const std::string& relative) const { return JoinPath(test::TestRoot(), relative); }
  std::string defaultFolder_;
};

TEST_F(DataFolderTest, DefaultAndStoredFolder) {
  EXPECT_EQ(ResolveDataFolder("/opt/ondo"), defaultFolder_);
  EXPECT_TRUE(fs::is_directory(defaultFolder_));
  WriteProductRegString("dataPath", Path("mine/"), true);
  EXPECT_EQ(ResolveDataFolder("/opt/ondo"), Path("mine"));
  EXPECT_TRUE(fs::is_directory(Path("mine")));
}

TEST_F(DataFolderTest, PendingPathMovesFilesAndRewritesTabPaths) {
  fs::create_directories(defaultFolder_);
  Write(JoinPath(defaultFolder_, "state.ini"),
        "[Tabs]\nNumTabs=2\nTab0File=" + defaultFolder_ + "/tabs/mail.db\nTab1File=/elsewhere/x.db\n");
  Write(JoinPath(defaultFolder_, "tabs/mail.db"), "index");
  WriteProductRegString("newDataPath", Path("moved"), true);

  EXPECT_EQ(ResolveDataFolder("/opt/ondo"), Path("moved"));
  EXPECT_EQ(ReadAll(Path("moved/tabs/mail.db")), "index");
  EXPECT_FALSE(fs::exists(JoinPath(defaultFolder_, "state.ini")));
  TSafeIni ini(Path("moved/state.ini"));
  EXPECT_EQ(ini.ReadString("Tabs", "Tab0File", ""), Path("moved/tabs/mail.db"));
  EXPECT_EQ(ini.ReadString("Tabs", "Tab1File", ""), "/elsewhere/x.db");
  EXPECT_EQ(ReadProductRegString("dataPath", "", true), Path("moved"));
  EXPECT_EQ(ReadProductRegString("newDataPath", "<none>", true), "<none>");
}

// A relocation never overwrites what the target holds, and a failed one
// leaves the index where it was and says where the files are.
TEST_F(DataFolderTest, FailedRelocationKeepsEveryFile) {
  fs::create_directories(defaultFolder_);
  Write(JoinPath(defaultFolder_, "all.db"), "mine");
  Write(Path("busy/all.db"), "theirs");
  WriteProductRegString("newDataPath", Path("busy"), true);

  EXPECT_EQ(ResolveDataFolder("/opt/ondo"), defaultFolder_);
  EXPECT_EQ(ReadAll(JoinPath(defaultFolder_, "all.db")), "mine");
  EXPECT_EQ(ReadAll(Path("busy/all.db")), "theirs");
  EXPECT_EQ(ReadProductRegString("newDataPath", "<none>", true), "<none>");
  EXPECT_EQ(ReadProductRegString("dataPath", "<none>", true), "<none>");
  EXPECT_NE(ReadAll(platform::EventLogPath()).find("Sorry, could not relocate index folders to \"" + Path("busy")),
            std::string::npos);
}

TEST_F(DataFolderTest, MoveIndexFilesTargets) {
  struct Case {
    const char* what;
    std::string target;
    TMoveResult result;
  };
  const std::string from = Path("from");
  const Case cases[] = {
      {"new folder", Path("new/deeper"), TMoveResult::Moved},
      {"empty folder", Path("empty"), TMoveResult::Moved},
      {"folder with a file", Path("full"), TMoveResult::NotMoved},
      {"inside the source", Path("from/sub"), TMoveResult::NotMoved},
      {"the source itself", from, TMoveResult::NotMoved},
      {"a file", Path("file"), TMoveResult::NotMoved},
  };
  fs::create_directories(Path("empty"));
  Write(Path("full/other"), "x");
  Write(Path("file"), "x");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write(JoinPath(from, "a.db"), "a");
    Write(JoinPath(from, "sub/b.db"), "b");
    EXPECT_EQ(MoveIndexFiles(from, c.target), c.result);
    if (c.result == TMoveResult::Moved) {
      EXPECT_EQ(ReadAll(JoinPath(c.target, "sub/b.db")), "b");
      EXPECT_TRUE(fs::is_empty(from));
    } else {
      EXPECT_EQ(ReadAll(JoinPath(from, "a.db")), "a");
    }
  }
  EXPECT_EQ(MoveIndexFiles(Path("missing"), Path("t")), TMoveResult::NotMoved);
}

TEST_F(DataFolderTest, TabPathsRewrittenOnlyInsideTheOldFolder) {
  Write(Path("ini/state.ini"), "[Tabs]\nNumTabs=3\nTab0File=/data/Ondo/a.db\nTab1File=/data/Ondo2/b.db\n"
                               "Tab2File=/data/Ondo/deep/c.db\nTab3File=/data/Ondo/not-counted.db\n");
  RewriteTabFilePaths("/data/Ondo/", Path("new"), Path("ini"));
  TSafeIni ini(Path("ini/state.ini"));
  EXPECT_EQ(ini.ReadString("Tabs", "Tab0File", ""), Path("new/a.db"));
  EXPECT_EQ(ini.ReadString("Tabs", "Tab1File", ""), "/data/Ondo2/b.db");
  EXPECT_EQ(ini.ReadString("Tabs", "Tab2File", ""), Path("new/deep/c.db"));
  EXPECT_TRUE(fs::is_directory(Path("new/deep")));
  EXPECT_EQ(ini.ReadString("Tabs", "Tab3File", ""), "/data/Ondo/not-counted.db");
}

TEST_F(DataFolderTest, TestDataIsResetAndLeftoversDeleted) {
  ProcessIdentity identity = Identity();
  identity.baseName = "VNTestData";
  SetIdentity(identity);
  WriteProductRegString("dataPath", Path("elsewhere"), true);
  const std::string folder = JoinPath(platform::DataRoot(), "VNTestData");
  Write(JoinPath(folder, "state.ini"), "[General]\nx=1\n");
  EXPECT_EQ(ResetTestData("/opt/ondo"), folder);
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_TRUE(fs::is_empty(folder));
  EXPECT_EQ(ReadProductRegString("dataPath", "<none>", true), "<none>");

  for (const char* name : {"alltab1.db", "alltab.x", "alltab", "other.db"}) Write(JoinPath(folder, name), "x");
  DeleteAllTabLeftovers(folder);
  EXPECT_FALSE(fs::exists(JoinPath(folder, "alltab1.db")));
  EXPECT_FALSE(fs::exists(JoinPath(folder, "alltab.x")));
  EXPECT_TRUE(fs::exists(JoinPath(folder, "other.db")));
}

TEST_F(DataFolderTest, NewerInstalledVersionKeepsThePendingMove) {
  WriteProductRegString("Ver", "9999", false);
  WriteProductRegString("newDataPath", Path("moved"), true);
  EXPECT_EQ(ResolveDataFolder("/opt/ondo"), defaultFolder_);
  EXPECT_EQ(ReadProductRegString("newDataPath", "", true), Path("moved"));
}

TEST_F(DataFolderTest, UninstallEntryAndInstalledProduct) {
  EXPECT_FALSE(UninstallEntryExists("Ondo"));
  WriteRegString(std::string(kUninstallKeyPath) + "Ondo", "UninstallString", "x", false);
  EXPECT_TRUE(UninstallEntryExists("Ondo"));
  EXPECT_FALSE(UninstallEntryExists("Other"));
  WriteRegString(std::string(kUninstallKeyPath) + "Ondo Desktop Search", "UninstallString", "x", false);
  EXPECT_TRUE(UninstallEntryExists("Other")) << "the base name's entry counts too";

  EXPECT_FALSE(ProductInstalledAs("Tellan Desktop Search"));
  WriteRegString("\\Software\\Tellan Desktop Search", "ExeLoc", "/opt/t", false);
  EXPECT_TRUE(ProductInstalledAs("Tellan Desktop Search"));
}

TEST_F(DataFolderTest, BaseNameSeededFromTheDisplayName) {
  WriteProductRegString("ExeLoc", "/opt/ondo/ondo", false);
  WriteProductRegString("LogID", "L1", false);
  ProcessIdentity identity = Identity();
  identity.baseName = "Side";
  SetIdentity(identity);
  WriteProductRegString("LogID", "mine", false);
  SeedBaseNameRegistry();
  EXPECT_EQ(ReadProductRegString("ExeLoc", "", false), "/opt/ondo/ondo");
  EXPECT_EQ(ReadProductRegString("Ver", "", false), "2001a");
  EXPECT_EQ(ReadProductRegString("LogID", "", false), "mine");
  platform::TRegistry reg(platform::KEY_READ);
  reg.SetRootKey(platform::HKEY_LOCAL_MACHINE);
  EXPECT_TRUE(reg.KeyExists("\\Software\\Side\\Admin"));
  EXPECT_TRUE(reg.KeyExists("\\Software\\Side\\AdminLocks"));
}

}  // namespace
}  // namespace ondo

namespace ondo {
namespace {

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// Index files of an earlier copy are narrowed, and what this process makes
// afterwards is private from the start.
TEST(DataFolderPrivacy, TheFolderAndEverythingInItBecomeThisUsersOnly) {
  const std::string data = JoinPath(test::TestRoot(), "data");
  Write(JoinPath(data, "All.db"), "index");
  Write(JoinPath(data, "saved searches/one.Ondo"), "x");
  const std::string outside = JoinPath(test::TestRoot(), "outside.txt");
  Write(outside, "not ours to narrow");
  ::chmod(outside.c_str(), 0644);
  fs::create_symlink(outside, JoinPath(data, "link"));
  ::chmod(data.c_str(), 0755);
  ::chmod(JoinPath(data, "All.db").c_str(), 0644);
  ::chmod(JoinPath(data, "saved searches").c_str(), 0775);
  const mode_t mask = ::umask(022);
  EXPECT_TRUE(MakeDataFolderPrivate(data));
  EXPECT_EQ(ModeOf(data), 0700u);
  EXPECT_EQ(ModeOf(JoinPath(data, "All.db")), 0600u);
  EXPECT_EQ(ModeOf(JoinPath(data, "saved searches")), 0700u);
  EXPECT_EQ(ModeOf(JoinPath(data, "saved searches/one.Ondo")), 0600u);
  EXPECT_EQ(ModeOf(outside), 0644u) << "a link is not followed";
  Write(JoinPath(data, "new.db"), "made later");
  EXPECT_EQ(ModeOf(JoinPath(data, "new.db")), 0600u);
  ::umask(mask);
}

}  // namespace
}  // namespace ondo
