#pragma once
// Who may read a file, as the words the per-user search filter matches: the
// file's owner, its group and the users and groups of its POSIX access list
// (where the file system keeps one), each as one word followed by a blank.
// A user is "Sx1x22x1x<uid>", a group "Sx1x22x2x<gid>", everyone
// "Sx1x1x0" (the identifier forms of Unix users and groups, with "-" written
// as "x" so that the index keeps each as one word).
//
// The allow words name who gets read access; the deny words name a user or
// group whose own entry withholds it while a wider entry grants it (a group
// without read on a file everyone may read), because the filter lets a deny
// word win over every allow word.
#include <string>
#include <sys/types.h>

namespace ondo {

std::string UserAccessWord(uid_t uid);
std::string GroupAccessWord(gid_t gid);

// False (both texts empty) when the file's entry cannot be read.
bool ReadPosixFileAccess(const std::string& path, std::string& allow, std::string& deny);

// The allow words when the access list cannot be read: the owner alone, or
// nobody (empty) when even the owner is unknown.
std::string OwnerOnlyAccess(const std::string& path);

}  // namespace ondo
