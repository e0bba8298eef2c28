#pragma once
// The decisions the file source makes about one walked path, as plain
// functions of the facts they need: the scope of a folder (whether its
// entries get items, which content is extracted, whether its subfolders are
// walked), the content status of a file, the content status of a stored item
// as it would be now, and whether a walked entry must be indexed again.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/text/dates.h"
#include "scanning/files/fileitem.h"
#include "scanning/files/indexedfolders.h"

namespace ondo {

// Content modes of a folder.
inline constexpr int kContentNone = 0;      // names only
inline constexpr int kContentSelected = 1;  // the file's extension must be selected
inline constexpr int kContentAll = 2;       // every file

// Content status codes (field 80 of the All database).
enum TContentStatus : std::int32_t {
  kStatusFolder = 0,
  kStatusContent = 1,
  kStatusNotYetIndexed = 2,
  kStatusIndexedWanted = 3,
  kStatusIndexedUnwanted = 4,
  kStatusTooLarge = 5,
  kStatusFolderExcluded = 6,
  kStatusExtensionExcluded = 7,
  kStatusFailed = 8,
  kStatusNotAFile = 9,
  kStatusNoViewer = 10,
};

struct TFolderScope {
  bool scanned = true;
  int contentMode = kContentSelected;
  bool descend = true;
  bool operator==(const TFolderScope&) const = default;
};

// What the scope of a folder depends on. Folder paths carry a trailing "/".
struct TScopeFacts {
  // The indexed-folder list, sorted, with its hierarchy bits.
  const std::vector<TIndexedFolderEntry>* folders = nullptr;
  // The recycle-bin state (a folder state word, 0 by default).
  std::int32_t recycleBinState = 0;
  std::string productTempFolder;
  std::string dataFolder;
  // The mount points of the local disks (the walk's roots).
  std::vector<std::string> diskRoots;
  std::function<bool(const std::string&)> isPublisherPath;
  std::function<bool(const std::string&)> isTrashPath;
};

// The folder part of a path: a path ending in "/" is its own folder, else
// the text up to and with its last "/".
std::string FolderOfPath(const std::string& path);

// Whether the folder lies in a freedesktop trash: at or below `homeTrash`
// (with its trailing "/"), or at or below a "/.Trash-<uid>/" or
// "/.Trash/<uid>/" folder of a mount.
bool IsTrashFolder(const std::string& folder, const std::string& homeTrash, std::uint32_t uid);

// Whether the folder lies in the data folder or in a publisher's folder.
bool IsPrivateFolder(const std::string& folder, const TScopeFacts& facts);

// The scope of the folder that holds `path`.
TFolderScope DecideFolderScope(const std::string& path, const TScopeFacts& facts);

// A copy of scope facts that owns its folder list, so that another thread
// (a directory monitor's) can decide which folders the walk enters while the
// scanner thread changes its own facts. The publisher test is left out: it
// touches shared state and decides only the content mode.
class TScopeSnapshot {
 public:
  // `noDescent`: the walk expands no folder at all.
  explicit TScopeSnapshot(const TScopeFacts& facts, bool noDescent = false);
  TScopeSnapshot(const TScopeSnapshot&) = delete;
  TScopeSnapshot& operator=(const TScopeSnapshot&) = delete;

  // Whether the walk enters the folder (a path with its trailing "/").
  bool Descends(const std::string& folder) const;
  // Whether both were made from facts that decide every folder alike.
  bool SameAs(const TScopeSnapshot& other) const;

 private:
  std::vector<TIndexedFolderEntry> folders_;
  TScopeFacts facts_;
  bool noDescent_;
};

// The content status of a file of `size` bytes in a folder of content mode
// `contentMode`: 1 to extract, 5 too large, 6 folder not for content, 7
// extension not selected. `selected` says whether the extension is chosen
// (only asked in content mode 1).
std::int32_t FileContentStatus(int contentMode, bool selected, std::uint64_t size, std::int64_t maxContentSize);

// The facts of a stored file item that its present content status needs.
struct TStoredItemFacts {
  std::string client;    // field 8
  std::string flags;     // field 11
  std::string path;      // the item's full path
  std::optional<std::int64_t> size;  // field 5, when it is a number
};
// The content status of a stored item now: 9 for what is no file item, 8
// for a failed extraction, else the file's status with 3 for indexed and
// wanted, 2 wanted but not indexed, 4 indexed but no longer wanted.
std::int32_t CurrentContentStatus(const TStoredItemFacts& item, const TFolderScope& scope, bool selected,
                                  std::int64_t maxContentSize);

// The instants (seconds since 1970 UTC) that a local date-time stands for:
// one, two inside the hour repeated when daylight-saving time ends, none
// when it is no date or a time the clocks skipped.
std::vector<double> LocalDateTimeInstants(TDateTime value);

// Whether the entry differs from its stored item: its modification time
// differs from the stored local date-time (field 4) in either direction (the
// stored time read in the zone in force now, either reading of a repeated
// hour), or
// its size from the stored size (field 5). A stored date or size that cannot
// be read counts as a change.
bool EntryDiffersFromItem(const TDirectoryEntry& entry, const std::string& storedDate, const std::string& storedSize);

// Whether a walked entry whose item exists must be indexed again.
struct TReindexFacts {
  bool isFolder = false;
  bool changed = false;                  // EntryDiffersFromItem
  std::int32_t contentStatusNow = 0;     // CurrentContentStatus (files)
  bool checkAccess = false;              // the workgroup-server edition
  bool accessUnchanged = true;
  // Stored by name only because the viewer or the text extractor was not
  // available (status 10), and it still is not: indexing it again would
  // only store the same again.
  bool keptWithoutViewer = false;
};
bool NeedsReindexing(const TReindexFacts& facts);

}  // namespace ondo
