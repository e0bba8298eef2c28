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

// Who may pass a folder (search, execute): its mode or access list read as
// allow and deny words, as ReadPosixFileAccess reads a file's read right.
// Links are followed. False (both texts empty) when it is no folder or
// cannot be read.
bool ReadFolderSearchAccess(const std::string& folder, std::string& allow, std::string& deny);

// A folder's search (execute) words folded into a file's words: the deny
// words gather both; an allow word (of either) stays only where both let it
// pass (each names that word or everyone, and the folder does not deny it),
// so a user the folder's access list names reaches a file everyone may
// read. A reader who passes the file and the folder under different words
// (the owner's own word on the file, a group's on the folder) is left out:
// such a meeting of two lists cannot be written as words, and hiding is
// safer than leaking.
void FoldFolderAccess(std::string& allow, std::string& deny, const std::string& folderAllow,
                      const std::string& folderDeny);

// The file's own words (ReadPosixFileAccess) with the search words of every
// folder above it folded in, from its parent up to "/" (folders followed
// through links; a relative path is read as the file alone). False, both
// texts empty, when the file's or a folder's entry cannot be read. A
// folder's words are kept per thread while its change time stays the same.
bool ReadPathAccess(const std::string& path, std::string& allow, std::string& deny);

// The allow words when the access list cannot be read: the owner alone, or
// nobody (empty) when even the owner is unknown.
std::string OwnerOnlyAccess(const std::string& path);

}  // namespace ondo
