#pragma once
// File helpers that read directory entries without opening files, and that
// list and clear folders.
//
// Entries whose name begins with "." are passed over by the listing helpers.
// Symbolic links are never followed into folders: a link to a folder is
// listed as a folder but not entered, so links that point back up cannot make
// a listing endless.
#include <cstdint>
#include <string>
#include <vector>

#include "core/text/dates.h"

namespace ondo {

// The size of a file from its directory entry; 0 when the file does not
// exist or is not a regular file (folders have no size of their own).
int64_t FileSizeByName(const std::string& path);

// The last-write time of a file or folder in local time (a trailing "/" is
// ignored); all fields 0 when the path does not exist.
SystemTime FileWriteTime(const std::string& path);

// Deletes up to `count` files directly inside `folder` (-1 for all; entries
// beginning with "." and subfolders are left), then tries to remove the
// folder, which fails quietly while anything is left in it.
void DeleteFolderFiles(const std::string& folder, int count = -1);

// True when a file name matches a mask of "*" (any run of characters) and
// "?" (one character); "", "*" and "*.*" match every name. Case counts, as
// it does for the names themselves.
bool MatchesFileMask(const std::string& name, const std::string& mask);

// Appends to `list` the paths of the entries of `folder` that match `mask`:
// folders when `addFolders`, files when `addFiles`; with `recurse` it goes on
// inside each matching folder with the same mask. With `skipCache` a folder
// named "cache" (any letter case) directly inside `folder` is left out, with
// its content; deeper ones are not. Entries come in the file system's order.
void CollectFiles(const std::string& folder, std::vector<std::string>& list, bool addFolders, bool addFiles,
                  bool recurse, const std::string& mask = "*", bool skipCache = false);

// Whether `path` names a folder (a link to a folder counts).
bool FolderExists(const std::string& path);

// `path` without trailing "/" (the root "/" stays).
std::string WithoutTrailingSlash(const std::string& path);

}  // namespace ondo
