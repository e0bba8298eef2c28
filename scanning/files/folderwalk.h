#pragma once
// The walker of one folder: each Step handles at most one directory entry,
// so the scanner can stop a walk step after a time budget. It lists the
// folder three times: first it pushes every subfolder as an expand entry,
// then (when the folder is scanned) every subfolder as an item entry, then
// every file that needs indexing; an unchanged file is marked seen. The
// folder is read once: the three listings go over the names read then, and
// each name is looked at (stat) at most once, a regular file not at all (the
// listing tells its kind; its facts are read where they are needed). As the
// walk stack is last in, first out, changed files are indexed first, then
// the subfolders' items, then the subfolders are expanded, depth first.
// Symbolic links to folders are not followed, and a subfolder on another
// file system than its folder (a mount point) is not entered. A folder that
// cannot be listed ends its walker, logged once.
#include <dirent.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "scanning/files/fileitem.h"
#include "scanning/files/walkstack.h"

namespace ondo {

struct TFolderWalkContext {
  TWalkStack* stack = nullptr;
  // Directory entries met (counted in the first listing).
  std::int64_t* entriesSeen = nullptr;
  // Whether the file `name` of `folder` (with its trailing "/") is to be
  // indexed again; sets the item number it found, else leaves -1. `entry`
  // holds the file's facts when the walker read them, and is null for a
  // regular file known from the listing alone (read it when it is needed).
  std::function<bool(const std::string& folder, const std::string& name, const TDirectoryEntry* entry,
                     std::int32_t& item)>
      needsIndexing;
  std::function<void(std::int32_t item)> markSeen;
  // Keeps the items under a path (the members of an unchanged archive).
  std::function<void(const std::string& path)> markItemsUnderSeen;
  std::function<bool(const std::string& path)> isArchive;
};

class TDirectoryPusher {
 public:
  // `folder` with or without its trailing "/"; `scanned`: items are made for
  // its files and subfolders.
  TDirectoryPusher(const std::string& folder, bool scanned, TFolderWalkContext context);
  ~TDirectoryPusher();
  TDirectoryPusher(const TDirectoryPusher&) = delete;
  TDirectoryPusher& operator=(const TDirectoryPusher&) = delete;

  // One directory entry; false when the walker is finished.
  bool Step();

 private:
  bool OpenListing();
  void CloseListing();
  // The next entry of the listing that is walked; false at its end.
  // `read`: the entry's facts were read (else only its name and kind, a
  // regular file, are known).
  bool NextEntry(TDirectoryEntry& entry, std::uint64_t& device, bool& read);
  void HandleEntry(const TDirectoryEntry& entry, std::uint64_t device, bool read);

  // A name of the listing, with what the listing and a stat told of it.
  struct TListed {
    std::string name;
    unsigned char type = DT_UNKNOWN;
    int read = 0;  // 0 not looked at yet, 1 an entry that is walked, 2 none
    TDirectoryEntry entry;
    std::uint64_t device = 0;
  };

  std::string folder_;  // with its trailing "/"
  bool scanned_;
  TFolderWalkContext context_;
  DIR* listing_ = nullptr;
  std::vector<TListed> listed_;
  std::size_t next_ = 0;
  std::uint64_t device_ = 0;
  int state_ = 0;
  TDirectoryEntry current_;
  std::uint64_t currentDevice_ = 0;
  bool currentRead_ = false;
  bool failureLogged_ = false;
};

}  // namespace ondo
