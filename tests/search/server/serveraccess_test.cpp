// Per-user access: the words of a user, the read test over the test user's
// own files with modes and access-list entries, and the word checks.
#include <gtest/gtest.h>

#include <QProcess>
#include <sys/stat.h>
#include <unistd.h>

#include "scanning/files/fileaccess.h"
#include "search/server/serveraccess.h"
#include "tests/store/store_test_util.h"

namespace ondo::test {
namespace {

// The numbers are written out because the expected words and the access-list entries below contain
// them: uid 65534 gives Sx1x22x1x65534 and gid 65534 gives Sx1x22x2x65534.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

// True needs a tool that started, ended by itself within 10 s and returned 0. With -m the other
// entries stay and the mask is worked out anew, so a read entry counts even on a 0600 file.
bool SetFacl(const std::string& path, const std::string& entry) {
  QProcess p;
  p.start("setfacl", {"-m", QString::fromStdString(entry), QString::fromStdString(path)});
  return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

TEST(ServerAccessTest, AUsersWordsAreTheUserEveryoneAndEachGroup) {
  std::vector<std::string> words;
  ASSERT_TRUE(GetUserSidWords("nobody", words));
  ASSERT_GE(words.size(), 3u);
  EXPECT_EQ(words[0], "Sx1x22x1x65534");
  EXPECT_EQ(words[1], "Sx1x1x0");
  EXPECT_NE(std::find(words.begin(), words.end(), "Sx1x22x2x65534"), words.end());
  ASSERT_TRUE(GetUserSidWords("root", words));
  EXPECT_EQ(words[0], "Sx1x22x1x0");
  EXPECT_NE(std::find(words.begin(), words.end(), "Sx1x22x2x0"), words.end());
  // The vector still holds root's words here, so the empty check that follows shows that a failed
  // lookup clears it.
  EXPECT_FALSE(GetUserSidWords("no-such-user-here", words));
  EXPECT_TRUE(words.empty());
  EXPECT_EQ(AccountSidString("root"), "S-1-22-1-0");
  EXPECT_EQ(AccountSidString("no-such-user-here"), "");
}

TEST(ServerAccessTest, OnlyWordsOfTheAccessFormPass) {
  EXPECT_TRUE(IsAccessWord("Sx1x1x0"));
  EXPECT_TRUE(IsAccessWord("Sx1x22x1x65534"));
  const char* bad[] = {"", "S", "Sx", "Sx1x", "sx1x1x0", "Sx1y1", "Sx1x1x0 | x", "Sx1x1x0=", "S-1-1-0"};
  for (const char* w : bad) EXPECT_FALSE(IsAccessWord(w)) << w;
  EXPECT_EQ(ParseSidWords("S-1-1-0,bogus,Sx1x22x1x5,,a) | (b"), (std::vector<std::string>{"Sx1x1x0", "Sx1x22x1x5"}));
  EXPECT_TRUE(TextHoldsWord("Sx1x22x1x5 Sx1x1x0 ", "Sx1x1x0"));
  // User 5's word is the beginning of user 50's, so a plain substring search would give one the
  // rights of the other.
  EXPECT_FALSE(TextHoldsWord("Sx1x22x1x50 ", "Sx1x22x1x5"));
}

TEST(ServerAccessTest, TheReadTestFollowsModesAndAccessListsAndDenyWins) {
  const std::vector<std::string> owner = {UserAccessWord(getuid()), "Sx1x1x0", GroupAccessWord(getgid())};
  const std::vector<std::string> nobody = {UserAccessWord(kNobody), "Sx1x1x0", GroupAccessWord(kNogroup)};
  struct Case {
    const char* name;
    mode_t mode;
    const char* acl;  // nullptr: none
    bool ownerReads;
    bool nobodyReads;
  };
  // A missing group bit is a denial only where it takes something away: the owner, who is in the
  // group, reads the 0600 file, but not the 0604 one, where everyone else may read and the group
  // may not.
  const Case cases[] = {
      {"private", 0600, nullptr, true, false},
      {"public", 0644, nullptr, true, true},
      {"group only", 0640, nullptr, true, false},
      {"owner without read", 0044, nullptr, false, true},  // the owner's own entry denies, others read
      {"user entry grants", 0600, "u:65534:r", true, true},
      {"user entry denies", 0644, "u:65534:-", true, false},
      {"group entry grants", 0600, "g:65534:r", true, true},
      {"group entry denies", 0644, "g:65534:-", true, false},
      {"owning group without read", 0604, nullptr, false, true},  // the owner is in it: deny wins
  };
  ASSERT_EQ(chmod(test::TestRoot().c_str(), 0755), 0);  // the folders above let everyone pass
  for (const Case& c : cases) {
    const std::string path = WriteTestFile(std::string("file ") + c.name, "x");
    // The mode comes before the access list: on a file that has one, chmod sets the mask through
    // the group bits, and 0600 would switch off the entry just granted.
    ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
    if (c.acl) {
      ASSERT_TRUE(SetFacl(path, c.acl)) << c.name;
    }
    EXPECT_EQ(UserMayReadFile(path, owner), c.ownerReads) << c.name;
    EXPECT_EQ(UserMayReadFile(path, nobody), c.nobodyReads) << c.name;
  }
  const std::string path = WriteTestFile("plain", "x");
  chmod(path.c_str(), 0644);
  EXPECT_TRUE(UserMayReadFile(path, std::string_view("S-1-1-0")));
  EXPECT_FALSE(UserMayReadFile(path, std::vector<std::string>{}));        // nobody named
  // This text holds a good word with more attached. It is dropped whole, not shortened to the part
  // that fits.
  EXPECT_FALSE(UserMayReadFile(path, std::string_view("Sx1x1x0=|x")));    // no word at all
  EXPECT_FALSE(UserMayReadFile(TestPath("missing"), nobody));             // unreadable access
  std::string allow, deny;
  EXPECT_TRUE(GetFileReadAcl(path, allow, deny));
  // The strings are reused from the call before, so both must be emptied on failure. A shortened
  // deny text would lose refusals and let somebody read.
  EXPECT_FALSE(GetFileReadAcl(path, allow, deny, 8));  // a text that does not fit is never cut
  EXPECT_TRUE(allow.empty() && deny.empty());
}

}  // namespace
}  // namespace ondo::test
