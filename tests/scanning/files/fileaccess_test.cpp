/*
 * Checks how read rights on disk become lists of allow and deny words, each word followed by a
 * blank. It goes from one file's mode bits, through access lists with their mask, to folding in
 * the search rights of the folders above. The folding is tested first on plain strings and then on
 * real folders, where both parts work together. Checks that need access lists are skipped where
 * the file system keeps none.
 */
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

// The mode is set by chmod after the file exists, because a mode given at creation is cut by the
// process's umask.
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
  // The system judges a user by the first class that fits: owner, then group, then others. A group
  // without read is therefore denied when everyone else may read (0604), but gets no word when
  // others may not either (0600). An owner without read is denied in both cases, even at 0000,
  // where the allow list is empty.
  const Case cases[] = {
      {0644, user + group + everyone, ""},
      {0640, user + group, ""},
      {0600, user, ""},
      {0604, user + everyone, group},  // the group is held back from a file others may read
      {0044, group + everyone, user},  // the owner's own class has no read
      {0000, "", user},
  };
  for (const Case& c : cases) {
    // The mode goes into the name in decimal, 0644 as "m420", so no two cases share a file.
    const std::string path = MakeFile("m" + std::to_string(c.mode), c.mode);
    std::string allow, deny;
    ASSERT_TRUE(ReadPosixFileAccess(path, allow, deny));
    EXPECT_EQ(allow, c.allow) << std::oct << c.mode;
    EXPECT_EQ(deny, c.deny) << std::oct << c.mode;
  }
  // Both lists start filled to show that a failed read clears them. A caller that reuses its
  // strings must not keep the words of the previous file.
  std::string allow = "stale", deny = "stale";
  EXPECT_FALSE(ReadPosixFileAccess(test::TestRoot() + "/missing", allow, deny));
  EXPECT_EQ(allow + deny, "");
  EXPECT_EQ(OwnerOnlyAccess(MakeFile("owner", 0600)), user);
  EXPECT_EQ(OwnerOnlyAccess(test::TestRoot() + "/missing"), "");
}

// Named users and groups of an access list count, limited by its mask.
TEST(FileAccessTest, AccessListEntriesAreNamedAndMasked) {
  const std::string path = MakeFile("acl", 0600);
  // The owning group has no read here, while user 4242 and group 4343 are named with read and the
  // mask lets it through.
  acl_t acl = acl_from_text("u::rw-,u:4242:r--,g::---,g:4343:r--,m::r--,o::---");
  ASSERT_NE(acl, nullptr);
  if (acl_set_file(path.c_str(), ACL_TYPE_ACCESS, acl) != 0) {
    // Freed here as well, since the skip leaves the test at once.
    acl_free(acl);
    GTEST_SKIP() << "the test folder's file system keeps no access lists";
  }
  acl_free(acl);
  std::string allow, deny;
  ASSERT_TRUE(ReadPosixFileAccess(path, allow, deny));
  // The owner comes first, then named users, then groups. The owning group gets no deny word
  // because others may not read either, the same rule as for mode 0600.
  EXPECT_EQ(allow, UserAccessWord(getuid()) + " " + UserAccessWord(4242) + " " + GroupAccessWord(4343) + " ");
  EXPECT_EQ(deny, "");

  // The mask cuts named users and groups but not the owner or others. User 4242 and the owning
  // group lose their read, and since everyone else may read, both need a deny word to hold them
  // back.
  acl = acl_from_text("u::rw-,u:4242:r--,g::r--,m::---,o::r--");
  ASSERT_EQ(acl_set_file(path.c_str(), ACL_TYPE_ACCESS, acl), 0);
  acl_free(acl);
  ASSERT_TRUE(ReadPosixFileAccess(path, allow, deny));
  EXPECT_EQ(allow, UserAccessWord(getuid()) + " Sx1x1x0 ") << "the mask takes read from the named entries";
  EXPECT_EQ(deny, UserAccessWord(4242) + " " + GroupAccessWord(getegid()) + " ");
}

// A word of the file stays only where the folder lets it pass.
TEST(FileAccessTest, FolderSearchWordsFoldIntoTheFilesWords) {
  struct Case {
    const char* name;
    std::string allow, deny, folderAllow, folderDeny, wantAllow, wantDeny;
  };
  // An allow word survives if the folder allows the same word or everyone, and a folder's word
  // survives if the file allows everyone. With a file open to x5 alone and a folder open to x6
  // alone, nobody is left. Deny words of both are joined, the file's first and none twice, so x9
  // is followed by x8. A denied word is also taken out of the allow list.
  const Case cases[] = {
      {"folder open to everyone", "Sx1x22x1x5 Sx1x1x0 ", "", "Sx1x22x1x0 Sx1x1x0 ", "", "Sx1x22x1x5 Sx1x1x0 ", ""},
      {"owner-only folder", "Sx1x22x1x5 Sx1x22x2x5 Sx1x1x0 ", "", "Sx1x22x1x5 ", "", "Sx1x22x1x5 ", ""},
      {"other owner's folder", "Sx1x22x1x5 ", "", "Sx1x22x1x6 ", "", "", ""},
      {"named users on the folder", "Sx1x22x1x5 Sx1x1x0 ", "", "Sx1x22x1x6 Sx1x22x1x7 ", "",
       "Sx1x22x1x6 Sx1x22x1x7 ", ""},
      {"named user of both", "Sx1x22x1x7 Sx1x22x1x8 ", "", "Sx1x22x1x6 Sx1x22x1x7 ", "", "Sx1x22x1x7 ", ""},
      {"folder denies a group", "Sx1x22x1x5 Sx1x1x0 ", "Sx1x22x2x9 ", "Sx1x1x0 ", "Sx1x22x2x8 Sx1x22x2x9 ",
       "Sx1x22x1x5 Sx1x1x0 ", "Sx1x22x2x9 Sx1x22x2x8 "},
      {"denied word leaves the allow words", "Sx1x22x1x5 Sx1x1x0 ", "", "Sx1x1x0 ", "Sx1x22x1x5 ", "Sx1x1x0 ",
       "Sx1x22x1x5 "},
  };
  for (const Case& c : cases) {
    // Copies, because the folding changes its first two arguments in place.
    std::string allow = c.allow, deny = c.deny;
    FoldFolderAccess(allow, deny, c.folderAllow, c.folderDeny);
    EXPECT_EQ(allow, c.wantAllow) << c.name;
    EXPECT_EQ(deny, c.wantDeny) << c.name;
  }
}

// A file others may read inside a folder only its owner may pass is the
// owner's alone; opening the folder, or naming a user in its access list,
// lets the others through again.
TEST(FileAccessTest, PathAccessFoldsEveryFolderAbove) {
  const std::string folder = test::TestRoot() + "/private";
  const std::string inner = folder + "/inner";
  mkdir(folder.c_str(), 0700);
  mkdir(inner.c_str(), 0755);
  // Sets the mode even if the folder was already there, when mkdir would fail and change nothing.
  chmod(folder.c_str(), 0700);
  std::ofstream(inner + "/f.txt") << "x";
  const std::string path = inner + "/f.txt";
  chmod(path.c_str(), 0644);
  // The test's root is one of the folders above as well. If it were closed to others, the checks
  // after opening "private" would fail.
  chmod(test::TestRoot().c_str(), 0755);
  const std::string user = UserAccessWord(getuid()) + " ";
  std::string allow, deny;
  ASSERT_TRUE(ReadPosixFileAccess(path, allow, deny));
  EXPECT_NE(allow, user) << "the file's own words let everyone read";
  ASSERT_TRUE(ReadPathAccess(path, allow, deny));
  EXPECT_EQ(allow, user);
  ASSERT_TRUE(ReadPathAccess(inner + "/", allow, deny)) << "a folder item: its read right, the folders above";
  EXPECT_EQ(allow, user);

  // 0711 gives others search without read, and search is enough to pass through to a file whose
  // name is known.
  chmod(folder.c_str(), 0711);
  ASSERT_TRUE(ReadPathAccess(path, allow, deny));
  EXPECT_TRUE(allow.find("Sx1x1x0 ") != std::string::npos) << allow;

  chmod(folder.c_str(), 0700);
  // User 4242 gets search alone on the folder; its mask must contain x for that to count.
  acl_t acl = acl_from_text("u::rwx,u:4242:--x,g::---,m::--x,o::---");
  ASSERT_NE(acl, nullptr);
  const bool kept = acl_set_file(folder.c_str(), ACL_TYPE_ACCESS, acl) == 0;
  acl_free(acl);
  if (!kept) GTEST_SKIP() << "the test folder's file system keeps no access lists";
  const std::string withList = inner + "/g.txt";
  std::ofstream(withList) << "x";
  chmod(withList.c_str(), 0644);
  ASSERT_TRUE(ReadPathAccess(withList, allow, deny));
  // The file at 0644 allows owner, group and everyone; the folder allows the owner and 4242. The
  // owner is on both lists, 4242 passes through the file's word for everyone, and the group drops
  // out at the folder.
  EXPECT_EQ(allow, user + UserAccessWord(4242) + " ") << "4242 passes the folder by name, the file as anyone";
  ASSERT_EQ(chmod(withList.c_str(), 0640), 0);
  ASSERT_TRUE(ReadPathAccess(withList, allow, deny));
  EXPECT_EQ(allow, user) << "a file others may not read";
  // Now the file names 4242 too, so the word is on both lists and survives without the one for
  // everyone.
  acl = acl_from_text("u::rw-,u:4242:r--,g::r--,m::r--,o::---");
  ASSERT_EQ(acl_set_file(withList.c_str(), ACL_TYPE_ACCESS, acl), 0);
  acl_free(acl);
  ASSERT_TRUE(ReadPathAccess(withList, allow, deny));
  EXPECT_EQ(allow, user + UserAccessWord(4242) + " ");
  EXPECT_FALSE(ReadPathAccess(folder + "/missing", allow, deny));
  EXPECT_EQ(allow + deny, "");
}

}  // namespace
}  // namespace ondo
