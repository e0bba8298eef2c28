#include "platform/folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/eventlog.h"
#include "tests/support/test_env.h"

namespace fs = std::filesystem;
using namespace ondo::platform;

TEST(JoinPath, OneSlashBetweenPieces) {
  struct Case { const char* head; const char* tail; const char* want; } cases[] = {
      {"/a", "b", "/a/b"},   {"/a/", "b", "/a/b"}, {"/a", "/b", "/a/b"}, {"/a//", "//b/c", "/a/b/c"},
      {"", "b", "b"},        {"/a", "", "/a"},      {"/", "b", "/b"},
  };
  for (auto& c : cases) EXPECT_EQ(JoinPath(c.head, c.tail), c.want) << c.head << " + " << c.tail;
}

TEST(Folders, FollowTheEnvironment) {
  EXPECT_EQ(DataFolderFor("Ondo"), std::string(std::getenv("XDG_DATA_HOME")) + "/Ondo");
  EXPECT_EQ(ConfigHome(), std::getenv("XDG_CONFIG_HOME"));
  EXPECT_EQ(RuntimeFolder(), std::string(std::getenv("XDG_RUNTIME_DIR")) + "/ondo");
  EXPECT_EQ(UserTempFolder(), std::string(std::getenv("TMPDIR")) + "/ondo-" + std::to_string(getuid()));
  EXPECT_FALSE(ProgramFolder().empty());
  EXPECT_TRUE(fs::exists(JoinPath(ProgramFolder(), fs::path(ProgramPath()).filename())));
}

TEST(Folders, PrivateFoldersAreCreated0700AndNarrowed) {
  std::string temp = UserTempFolder();
  ASSERT_FALSE(temp.empty());
  struct stat st {};
  ASSERT_EQ(stat(temp.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  chmod(temp.c_str(), 0777);
  EXPECT_EQ(UserTempFolder(), temp);
  ASSERT_EQ(stat(temp.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(Folders, RefusesASymlinkOrAFile) {
  std::string tmp = std::getenv("TMPDIR");
  std::string target = tmp + "/elsewhere";
  fs::create_directories(target);
  fs::create_directory_symlink(target, tmp + "/ondo-" + std::to_string(getuid()));
  std::string error;
  EXPECT_EQ(UserTempFolder(&error), "");
  EXPECT_NE(error.find("not a folder"), std::string::npos) << error;

  std::string file = tmp + "/plain";
  std::ofstream(file) << "x";
  EXPECT_FALSE(EnsurePrivateFolder(file, &error));
}

TEST(Folders, RefusesAFolderOfAnotherUser) {
  if (getuid() != 0) GTEST_SKIP() << "needs root to make a folder of another user";
  std::string path = std::string(std::getenv("TMPDIR")) + "/theirs";
  ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
  ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
  std::string error;
  EXPECT_FALSE(EnsurePrivateFolder(path, &error));
  EXPECT_NE(error.find("another user"), std::string::npos) << error;
}

TEST(EventLog, OneEscapedLinePerEntryOutsideTheDataFolder) {
  WriteEventLog("Ondo", EventType::Error, "first\nline\twith\\tab");
  LogEvent(EventType::Information, "second");
  EXPECT_EQ(EventLogPath(), std::string(std::getenv("XDG_STATE_HOME")) + "/ondo/events.log");
  std::ifstream in(EventLogPath());
  std::string a, b, c;
  ASSERT_TRUE(std::getline(in, a));
  ASSERT_TRUE(std::getline(in, b));
  EXPECT_FALSE(std::getline(in, c));
  EXPECT_NE(a.find("\tOndo\tError\tfirst\\nline\\twith\\\\tab"), std::string::npos) << a;
  EXPECT_NE(b.find("\tOndo\tInformation\tsecond"), std::string::npos) << b;
}
