#pragma once
// How one path that the file walk meets becomes an item of the All database:
// the scope of its folder (with a one-folder cache), whether a walked entry
// must be indexed again, its content status, finding and deleting the items
// of a path, the re-add of a file whose text extraction failed, and the items
// of the member files of an archive that the text extractor opens.
//
// Everything here runs on the scanner thread over the one file-source state
// (FileSourceState), except PreloadIndexAsText (filechecks.h), which the main
// window calls at start-up.
//
// Paths keep their case and are compared byte for byte. A folder path ends
// with "/"; the item of a folder has that path as its path and its last
// component as its name ("ROOT" for the mount point of a disk); the item of a
// file has its folder (with "/") as its path.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/text/dates.h"
#include "core/filehelpers.h"
#include "scanning/files/contentdecisions.h"
#include "scanning/files/fileitem.h"
#include "scanning/files/folderitems.h"
#include "scanning/files/folderwalk.h"
#include "scanning/extraction/textaccess.h"
#include "scanning/files/walkstack.h"

namespace ondo {

class TDatabase;
class TScanner;

// The name of a disk root's item.
inline constexpr const char* kRootItemName = "ROOT";

// Results of IndexFileEntry and ProcessWalkPath.
enum TEntryResult : int {
  kEntryAdded = 0,
  kEntryNotTaken = 1,
  kEntryNotFound = 2,
  kEntrySkipped = 3,
  kEntryDeferred = 4,  // deferred, or only counted
};

// The text-extraction client as the file source uses it (requester 0).
class TFileTextClient {
 public:
  virtual ~TFileTextClient() = default;
  virtual bool Enabled() = 0;
  virtual void SetAbandonCallback(TTextAccess::AbandonCallback callback) = 0;
  virtual void Claim() = 0;
  virtual void ProcessReply() = 0;
  virtual bool IsBusy() = 0;
  virtual bool RequestText(const std::string& path, std::int32_t item, std::uint8_t mode,
                           TTextAccess::ContainerFilter containerFilter, TTextAccess::MemberCallback memberCallback,
                           TTextAccess::ErrorCallback errorCallback, bool useContentList) = 0;
  // Cancels the client's request only when it is the file source's own.
  virtual void CancelOwnRequest() = 0;
  virtual std::string TakeLastNotTaken() = 0;
  virtual std::int32_t DeliveriesOfCurrent() = 0;
  virtual std::int32_t FilesCompleted() = 0;
  virtual std::int32_t Failures() = 0;
  virtual void ResetCounters() = 0;
};
// The run's client (TextAccess()); not Enabled while there is none.
TFileTextClient& RunTextClient();

// The file-source state: one per process, used by the scanner thread alone.
struct TFileSourceState {
  TFileRecord record;
  TWalkStack stack;
  std::unique_ptr<TDirectoryPusher> walker;
  bool counting = false;
  std::int64_t workDone = 0;
  std::int64_t entriesSeen = 0;
  std::int64_t plainCounted = 0;
  TDateTime fullScanStart = 0;
  // The last folder scope asked for, and the facts it was decided from.
  std::string scopeFolder;
  TFolderScope scope;
  bool scopeStale = true;
  std::vector<TIndexedFolderEntry> folders;
  TScopeFacts facts;
  bool factsStale = true;
  // Mount points of disks and network mounts, each with "/" (their items
  // are named "ROOT").
  std::vector<std::string> mountRoots;
  // The item whose text extraction failed, until it is re-added.
  std::int32_t pendingFailedItem = -1;
  std::string pendingFailedMessage;
  bool viewerNeeded = false;
  bool archiveMembersAccepted = false;
  TDateTime nextViewerRefresh = 0;
  // The stored items of the folder whose files the walker lists.
  TFolderItems folderItems;
  // The file whose text was last asked for: its archive members must lie
  // below it.
  std::string contentRequestPath;
  // The scanner whose seen marks the walk sets (the file scanner).
  TScanner* scanner = nullptr;
  // Null: the run's client.
  TFileTextClient* textClient = nullptr;

  TFileTextClient& TextClient() { return textClient ? *textClient : RunTextClient(); }
};
TFileSourceState& FileSourceState();
// Forgets the caches, the walk and the pending item (a fresh state, tests).
void ResetFileSourceState();

// The path with one trailing "/" (unchanged when it has one); without it is
// WithoutTrailingSlash (core/filehelpers.h).
std::string WithTrailingSlash(std::string path);

// The All database; null when it does not exist.
TDatabase* FileDatabase();

// The scope of the folder that holds `path`.
TFolderScope GetFolderScope(const std::string& path, bool useCache);
// The facts the scope is decided from (made again when stale).
const TScopeFacts& CurrentScopeFacts();
// The path lies in the data folder or in a publisher's folder.
bool IsPrivatePath(const std::string& path);
// The indexed-folder list or a setting changed: the scope is decided anew.
void InvalidateFolderScope();
// Reads the mount points again (at the start of every pass).
void RefreshMountRoots();
bool IsMountRoot(const std::string& folder);

// The folder (with "/") and name of a walked path: a folder path is its own
// folder and its last component the name ("ROOT" for a mount point); a file
// is split at its last "/".
void SplitWalkPath(const std::string& path, std::string& folder, std::string& name, bool& isFolder);

// Indexes the path; N is its known item number or -1. The old item goes when
// the entry was added anew, is gone or is out of scope.
int ProcessWalkPath(const std::string& path, std::int32_t item);
// `folder` with "/" (a folder entry's own path); `name` its item name.
int IndexFileEntry(const std::string& folder, const std::string& name, bool isFolder, std::int32_t& newItem);

// Whether a walked file or folder must be indexed again; `item` receives the
// item number found (-1 when none: new).
bool NeedsIndexing(const std::string& folder, const std::string& name, bool isFolder, const TDirectoryEntry* entry,
                   std::int32_t& item);
// The content status of a stored item now (codes of TContentStatus).
std::int32_t ComputeContentStatus(std::int32_t item, const std::string* path, const TDirectoryEntry* entry);

// The item of a file (or, with `isFolder`, of a folder: the folder of a
// folder item is its own path, so a folder "a/" and a file "a/a" have the
// same folder and name and differ only in their folder flag).
std::int32_t FindFileItem(const std::string& folder, const std::string& name, bool isFolder = false);
std::int32_t FindItemForPath(const std::string& path);
void DeleteFileItem(std::int32_t item);
// The items whose folder lies at or below the folder `path` (with or
// without its "/").
std::vector<std::int32_t> ItemsUnderFolder(TDatabase& database, const std::string& path);
// Marks seen every item at or below the folder `path` (with or without its
// "/"), and the item of the path itself.
void MarkItemsUnderSeen(const std::string& path);

// The text extractor's callbacks.
void OnFileTextError(std::int32_t item, std::uint32_t code, const std::string& message);
bool OnArchiveMember(const std::string& memberPath, std::uint32_t size, bool selected, std::int32_t& newItem,
                     TDateTime date);
// The member path made canonical ("." and empty components dropped); empty
// when it does not lie below `archivePath` + "/" or has a ".." component.
std::string ArchiveMemberPath(const std::string& archivePath, const std::string& memberPath);
// Re-adds the item whose extraction failed, with status 8.
void FinishPendingFileText();

// The walker's hooks over this state.
TFolderWalkContext FileWalkContext();

}  // namespace ondo
