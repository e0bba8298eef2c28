#pragma once
// The mounted file systems as the file source sees them, read from the
// kernel's mount table ("/proc/self/mountinfo", or a file of that form set
// for tests). Each mount is one of:
//   local disk  a disk file system (ext4, xfs, btrfs, vfat, ...), not on
//               removable media: a root of the default indexing scope
//   network     nfs, cifs and the other network file systems, and fuse
//               mounts (sshfs, ...) other than fuse block devices: a path at
//               or below one is a network path
//   other       pseudo file systems (proc, sysfs, tmpfs, ...), disc images,
//               and disks mounted under /media or /run/media (removable)
// A path belongs to the deepest mount point at or above it. The table is
// read once and again whenever the kernel reports a change of the mounts
// (looked at no more often than every 50 ms).
#include <string>
#include <vector>

namespace ondo {

enum class TMountKind { LocalDisk, Network, Other };

struct TMountEntry {
  std::string mountPoint;  // unescaped, no trailing "/" except for "/"
  std::string fsType;
  std::string source;
  TMountKind kind = TMountKind::Other;
};

// The mounts of a mount table text, in table order; lines that are not
// well-formed are skipped.
std::vector<TMountEntry> ParseMountTable(const std::string& text);
TMountKind ClassifyMount(const std::string& fsType, const std::string& mountPoint);

// Reads the table from `path` from now on ("" restores the kernel's).
void SetMountTablePath(const std::string& path);
// The current mounts (a copy).
std::vector<TMountEntry> CurrentMounts();
// The mount points of the local disks, sorted: the roots of the default scope.
std::vector<std::string> LocalDiskRoots();
// Whether the path lies at or below the mount point of a network mount
// (the deepest mount above it decides).
bool IsNetworkMountPath(const std::string& path);
// The mount point of that network mount ("" when the path is no network path).
std::string NetworkMountPointOf(const std::string& path);

}  // namespace ondo
