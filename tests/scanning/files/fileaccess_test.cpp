#include "scanning/files/fileaccess.h"

#include <gtest/gtest.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "tests/support/test_env.h"

namespace ondo {
namespace {

std::string MakeFile(const std::string& name, mode_t mode) {
  const std::string path = test::TestRoot() + "/" + name;
  std::ofstream(path) << "x";
  chmod(path.c_str(), mode);
  return path;
}

// The words of the owner's and the group's classes and of everyone, by mode.
TEST(FileAccessTest, ModeBitsGiveAllowAndDenyWords) {
  const std::string user = UserAccessWord(getuid()) + " ";
  const std::string group = GroupAccessWord(getegid()) + " ";
  const std::string everyone = "Sx1x1x0 ";
  struct Case {
    mode_t mode;
    std::string allow, deny;
  };
  const Case cases[] = {
      {0644, user + group + everyone, ""},
      {0640, user + group, ""},
      {0600, user, ""},
      {0604, user + everyone, group},  // the group is held back from a file others may read
      {0044, group + everyone, user},  // the owner's own class has no read
      {0000, "", user},
  };
  for (const Case& c : cases) {
    const std::string path = MakeFile("m" + std::to_string(c.mode), c.mode);
    std::string allow, deny;
    ASSERT_TRUE(ReadPosixFileAccess(path, allow, deny));
    EXPECT_EQ(allow, c.allow) << std::oct << c.mode;
    EXPECT_EQ(deny, c.deny) << std::oct << c.mode;
  }
  std::string allow = "stale", deny = "stale";
  EXPECT_FALSE(ReadPosixFileAccess(test::TestRoot() + "/missing", allow, deny));
  EXPECT_EQ(allow + deny, "");
  EXPECT_EQ(OwnerOnlyAccess(MakeFile("owner", 0600)), user);
  EXPECT_EQ(OwnerOnlyAccess(test::TestRoot() + "/missing"), "");
}

// Named users and groups of an access list count, limited by its mask.
TEST(FileAccessTest, AccessListEntriesAreNamedAndMasked) {
  const std::string path = MakeFile("acl", 0600);
  acl_t acl = acl_from_text("u::rw-,u:4242:r--,g::---,g:4343:r--,m::r--,o::---");
  ASSERT_NE(acl, nullptr);
  if (acl_set_file(path.c_str(), ACL_TYPE_ACCESS, acl) != 0) {
    acl_free(acl);
    GTEST_SKIP() << "the test folder's file system keeps no access lists";
  }
  acl_free(acl);
  std::string allow, deny;
  ASSERT_TRUE(ReadPosixFileAccess(path, allow, deny));
  EXPECT_EQ(allow, UserAccessWord(getuid()) + " " + UserAccessWord(4242) + " " + GroupAccessWord(4343) + " ");
  EXPECT_EQ(deny, "");

  acl = acl_from_text("u::rw-,u:4242:r--,g::r--,m::---,o::r--");
  ASSERT_EQ(acl_set_file(path.c_str(), ACL_TYPE_ACCESS, acl), 0);
  acl_free(acl);
  ASSERT_TRUE(ReadPosixFileAccess(path, allow, deny));
  EXPECT_EQ(allow, UserAccessWord(getuid()) + " Sx1x1x0 ") << "the mask takes read from the named entries";
  EXPECT_EQ(deny, UserAccessWord(4242) + " " + GroupAccessWord(getegid()) + " ");
}

}  // namespace
}  // namespace ondo
