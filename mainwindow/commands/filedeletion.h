#pragma once
// Deleting files from the result list: each selected row's file (or folder)
// goes to the desktop's trash, or is deleted at once with Shift, and its
// items leave the index (every item under a folder row); when the index
// cannot take updates now the removals are queued. On another server's file
// tab nothing on this disk is touched: the server is asked to remove each
// row. User-interface thread; the caller holds the UI database access lock.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ondo {

class TDatabase;

// The translated text of `id` (else `fallback`) with its first "%s" as the
// product name.
std::string ProductText(const std::string& id, const std::string& fallback);

// The All database's path field: items under a folder row are found by it.
inline constexpr int32_t kAllPathField = 3;

struct TDeletionRow {
  std::string folder;  // with its trailing "/"
  std::string name;
  std::string flags;   // the third character (padded with "0") marks a folder row
  bool IsFolder() const;
};

// One request to another search server to remove a row.
struct TRemoteRemoval {
  int32_t item = -1;
  std::string pathCaption;  // the caption of the tab's path column; empty for a file row
};

struct TFileDeletionHost {
  // The row of an item.
  std::function<TDeletionRow(int32_t item)> row;
  // Shift is held: delete at once instead of to the trash.
  std::function<bool()> shiftHeld;
  // The disk operations. Defaults: MoveToTrash, ShellDeleteFile.
  std::function<bool(const std::string& path)> toTrash;
  std::function<bool(const std::string& path, bool quiet)> deleteNow;
  // Asks before a folder and all it holds go. Default: a Yes/No box (No
  // when nobody can answer).
  std::function<bool(const std::string& folder, bool toTrash)> confirmFolder;
  // Tells that removals were queued; its answer 0 leaves the item unqueued.
  // Default: the IDS_015 information box.
  std::function<int()> tellQueued;
  // Another server's file tab: its path column's caption, and where each
  // removal request goes.
  bool serverFileTab = false;
  std::string serverPathCaption;
  int32_t serverPathField = -1;
  std::function<void(const TRemoteRemoval&)> askServer;
  // The embedded window deletes nothing.
  bool embeddedWindow = false;
};

// Every item of the row (the item alone for field < 0, else every item whose
// `field` text equals the item's) deleted at once when the index takes
// updates, else queued (the user told once, for the first row). The count
// deleted at once.
int32_t DeleteItemsFromDatabase(TDatabase& database, int32_t item, int32_t index, int32_t field,
                                const std::function<int()>& tellQueued = {});

// One row: its file or folder off the disk (a path that is not there counts
// as done), then its items out of the index. False when nothing may be
// deleted here or the disk operation failed or was declined (the row and
// its items stay).
bool DeleteFileRow(const TFileDeletionHost& host, TDatabase& database, int32_t item, bool quiet, int32_t index);

struct TDeletionResult {
  int32_t deleted = 0;
  int32_t nextRow = -1;
};

// The selected items (in item order) deleted one by one, quiet when more
// than one; `nextUnselectedRow` is the first row after the first selected
// item's row that is not selected. The row to select afterwards is that row
// less the number of selected items.
TDeletionResult DeleteSelectedFiles(const TFileDeletionHost& host, TDatabase& database,
                                    const std::vector<int32_t>& selected, int32_t nextUnselectedRow);

// An item found gone: the user is told (IDS_199) and it leaves the index at
// once, or (IDS_201, on OK) later.
void RemoveDeletedItem(TDatabase& database, int32_t item);

}  // namespace ondo
