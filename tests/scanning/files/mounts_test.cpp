#include "scanning/files/mounts.h"

#include <gtest/gtest.h>

#include <fstream>

#include "scanning/files/indexedfolders.h"
#include "tests/scanning/filesource_fixture.h"

namespace ondo {
namespace {

using MountsTest = test::FileSourceTest;

TEST_F(MountsTest, TableLinesAreReadWithTheirKinds) {
  const auto mounts = ParseMountTable(test::kMountTableFixture);
  ASSERT_EQ(mounts.size(), 9u) << "the malformed line is skipped";
  EXPECT_EQ(mounts[5].mountPoint, "/mnt/ssh box") << "escapes are decoded";
  EXPECT_EQ(mounts[5].source, "me@box:/");
  const struct {
    const char* type;
    const char* point;
    TMountKind kind;
  } cases[] = {{"ext4", "/", TMountKind::LocalDisk},        {"btrfs", "/data", TMountKind::LocalDisk},
               {"fuseblk", "/win", TMountKind::LocalDisk},    {"overlay", "/", TMountKind::LocalDisk},
               {"nfs", "/n", TMountKind::Network},           {"cifs", "/c", TMountKind::Network},
               {"fuse.sshfs", "/s", TMountKind::Network},    {"fuse.gvfsd-fuse", "/g", TMountKind::Network},
               {"proc", "/proc", TMountKind::Other},         {"tmpfs", "/tmp", TMountKind::Other},
               {"squashfs", "/snap/x/1", TMountKind::Other}, {"iso9660", "/cd", TMountKind::Other},
               {"vfat", "/media/me/STICK", TMountKind::Other}, {"ext4", "/run/media/me/disk", TMountKind::Other}};
  for (const auto& c : cases) EXPECT_EQ(ClassifyMount(c.type, c.point), c.kind) << c.type << " " << c.point;
}

TEST_F(MountsTest, LocalDisksAreTheRootsOfTheDefaultScope) {
  EXPECT_EQ(LocalDiskRoots(), (std::vector<std::string>{"/", "/home", "/mnt/share/local"}));
}

// The deepest mount point at or above a path decides; a name that merely
// begins like a mount point is not below it.
TEST_F(MountsTest, NetworkPathsLieAtOrBelowANetworkMount) {
  const struct {
    const char* path;
    bool network;
  } cases[] = {{"/mnt/share", true},          {"/mnt/share/", true},      {"/mnt/share/docs/a.txt", true},
               {"/mnt/shared/x", false},      {"/mnt/share/local/", false}, {"/mnt/ssh box/home/", true},
               {"/home/me/", false},          {"/", false},                {"", false}};
  for (const auto& c : cases) EXPECT_EQ(IsNetworkPath(c.path), c.network) << c.path;
}

// A changed table is read again once the path is set anew; a missing
// table has no mounts.
TEST_F(MountsTest, TheTableFollowsItsSource) {
  const std::string table = platform::JoinPath(test::TestRoot(), "mountinfo2");
  std::ofstream(table) << "40 1 8:1 / / rw - nfs server:/ rw\n";
  SetMountTablePath(table);
  EXPECT_TRUE(IsNetworkPath("/home/me/"));
  EXPECT_TRUE(LocalDiskRoots().empty());
  SetMountTablePath(platform::JoinPath(test::TestRoot(), "missing"));
  EXPECT_TRUE(CurrentMounts().empty());
  SetMountTablePath("");
  EXPECT_FALSE(CurrentMounts().empty()) << "the kernel's table";
}

}  // namespace
}  // namespace ondo
