#pragma once
// The var conduits: everything the user-interface (main) thread and the
// scanner thread share at run time. There are two copies of
// TScannerVarConduit for the whole run, the UI copy (used on the main thread
// only) and the scanner copy (used on the scanner thread only), each with its
// own re-entrant lock. Code reaches a copy only through a view
// (IScannerVarConduit, from GetScannerVarConduit), which picks the copy by
// the calling thread.
//
// The copies are merged at fixed points: at the start of every scanner pass
// the scanner copy takes over the settings, the scan-state requests and the
// queued scanner-thread events of the UI copy (SyncVarConduitToScanner); on
// every idle pass of the main loop the UI copy takes over the scan-state
// list, its order and what the scanners published (SyncVarConduitToUI).
// Settings flow only towards the scanner copy, scanner state only towards
// the UI copy. A value set on the UI copy is therefore seen by the scanner
// thread at its next pass.
//
// Checks: setters and the other changing operations assert (AssertionFailure,
// "varconduit") that the view holds the lock and, for most, that the caller
// is the main thread; getters check nothing.
//
// Lock order: the UI copy's lock before the scanner copy's; only the merge
// holds both. A hold of a copy's lock by a thread other than the main thread
// that lasts more than 400 ms is written to "usage.log" (at most 100 times
// per lock and run).
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <string>
#include <utility>
#include <vector>

#include "core/text/dates.h"
#include "scanning/curscanstate.h"
#include "scanning/scannerevents.h"

namespace ondo {

class TConduitScanner;

// The copy's critical section: re-entrant for its holder, timing the
// outermost holds of threads other than the main thread.
class TVarConduitLock {
 public:
  static constexpr std::uint32_t kLongHoldMs = 400;
  static constexpr int kMaxReports = 100;

  void Acquire();
  void Release();
  int Reports() const { return reports_.load(); }
  // Whether the calling thread holds the lock.
  bool HeldByCaller() const;

 private:
  std::recursive_mutex section_;
  int depth_ = 0;
  std::uint32_t holdStart_ = 0;  // 0: this hold is not timed
  std::atomic<std::thread::id> holder_{};
  std::atomic<int> reports_{0};
};

// Holds a lock for the life of the object.
class TVarConduitLockHold {
 public:
  explicit TVarConduitLockHold(TVarConduitLock& lock) : lock_(lock) { lock_.Acquire(); }
  ~TVarConduitLockHold() { lock_.Release(); }
  TVarConduitLockHold(const TVarConduitLockHold&) = delete;
  TVarConduitLockHold& operator=(const TVarConduitLockHold&) = delete;

 private:
  TVarConduitLock& lock_;
};

// One folder of the file source and its state word.
struct TIndexedFolderEntry {
  std::string path;
  std::uint32_t state = 0;
  bool operator==(const TIndexedFolderEntry&) const = default;
};

// The plain settings of a copy, all taken over by the scanner copy on every
// merge. X(type, name, default) for each; the edition-dependent defaults are
// set by the constructor.
#define ONDO_CONDUIT_SETTINGS(X)                                \
  X(bool, AutoScroll, true)                                     \
  X(bool, HighlightRes, true)                                   \
  X(bool, CarryOverSearchTerms, true)                           \
  X(std::int32_t, CarryOverClickType, 0)                        \
  X(bool, StoreEmailBodies, false)                              \
  X(bool, IndexBattery, false)                                  \
  X(bool, OnBattery, false)                                     \
  X(bool, IndexMinimized, true)                                 \
  X(bool, MinimizeToSysTray, true)                              \
  X(bool, PreserveSearch, true)                                 \
  X(bool, AutoPlayMediaFiles, false)                            \
  X(std::int32_t, IndexRecycleBin, 0)                           \
  X(std::int32_t, MaxContentIndexSize, 31457280)                \
  X(bool, AppMinimized, false)                                  \
  X(bool, IgnoreAppointmentsPublic, true)                       \
  X(bool, IgnoreEmailPublic, true)                              \
  X(bool, IgnoreJournalPublic, true)                            \
  X(bool, IgnoreNotesPublic, true)                              \
  X(bool, IgnoreTasksPublic, true)                              \
  X(bool, IgnoreContactsPublic, true)                           \
  X(bool, RealTimeFileScan, true)                               \
  X(bool, AppActive, true)                                      \
  X(bool, AppActiveKnown, false)                                \
  X(bool, PoliteBackground, true)                               \
  X(std::string, EudoraFolder, {})                              \
  X(std::string, TellanUserName, {})                            \
  X(std::string, TellanPassword, {})                            \
  X(bool, TellanRemember, true)                                 \
  X(bool, TellanAutoSignIn, true)                               \
  X(TDateTime, TellanLastSSOTime, 0)                            \
  X(std::string, LotusUserName, {})                             \
  X(std::string, LotusPassword, {})                             \
  X(bool, LotusAutoSignIn, false)                               \
  X(bool, LotusDatabasesEmptied, false)

struct TConduitSettings {
#define ONDO_CONDUIT_FIELD(type, name, def) type name = def;
  ONDO_CONDUIT_SETTINGS(ONDO_CONDUIT_FIELD)
#undef ONDO_CONDUIT_FIELD
  // The Notes databases, one a line; copied by value.
  std::vector<std::string> LotusDatabases;

  // The defaults of a new copy for the build's edition.
  explicit TConduitSettings(int edition);
};

class TScannerVarConduit {
 public:
  explicit TScannerVarConduit(int edition) : settings(edition) {}

  std::vector<std::unique_ptr<TCurScanState>> scanStates;  // the scan order
  std::int32_t scanStateCounter = 0;
  std::vector<TScannerThreadEvent> events;
  TVarConduitLock lock;
  TConduitSettings settings;
  std::string contentExtensions;
  std::int32_t contentExtensionCounter = 0;
  std::optional<std::vector<TIndexedFolderEntry>> indexedFolders;
  std::int32_t indexedFolderCounter = 0;

  // The position of the state of a key, or -1.
  int IndexOf(std::int32_t databaseId, std::int32_t clientId) const;
};

// A view over one copy; with the lock taken, it holds the copy's lock from
// its creation to its destruction. Views are handed out as shared pointers
// (IScannerVarConduit): the lock is released with the last reference.
class TScannerVarConduitWrapper {
 public:
  TScannerVarConduitWrapper(TScannerVarConduit& copy, bool locked);
  ~TScannerVarConduitWrapper();
  TScannerVarConduitWrapper(const TScannerVarConduitWrapper&) = delete;
  TScannerVarConduitWrapper& operator=(const TScannerVarConduitWrapper&) = delete;

  bool Locked() const { return locked_; }

#define ONDO_CONDUIT_ACCESSORS(type, name, def)                 \
  void Set##name(const type& value) {                           \
    AssertLockAndMain();                                        \
    copy_.settings.name = value;                                \
  }                                                             \
  type Get##name() const { return copy_.settings.name; }
  ONDO_CONDUIT_SETTINGS(ONDO_CONDUIT_ACCESSORS)
#undef ONDO_CONDUIT_ACCESSORS

  // The Notes databases as one text, a line each ("\n" after every line).
  // The setter checks the lock alone (the scanner thread may store into its
  // own copy; the next merge overwrites it).
  void SetLotusDatabases(const std::string& text);
  std::string GetLotusDatabases() const;

  void LoadSettings();
  void SaveSettings();
  // The copy's queue owns the event from now on.
  void QueueScannerThreadEvent(TScannerThreadEvent event);

  // Scan states. Position < 0 appends.
  void AddCurScanState(std::int32_t databaseId, std::int32_t clientId, int position);
  void RemoveCurScanState(std::int32_t databaseId, std::int32_t clientId);
  // A full copy; raises "Could not find cur scan state to copy: %u,%d".
  TCurScanState GetCurScanState(std::int32_t databaseId, std::int32_t clientId) const;
  // Lands the caller's side of `state`; raises "Could not find cur scan
  // state to write: %u,%d".
  void WriteCurScanState(const TCurScanState& state);
  // One of the four folder lists, sorted; raises "Could not find cur scan
  // state for folders list: %u,%d".
  std::vector<std::string> GetFolderList(bool include, std::int32_t databaseId, std::int32_t clientId,
                                         bool subFolders) const;
  int ScanOrderCount() const;
  // The registered scanner of the state at `position`; null outside 0..count-1.
  TConduitScanner* ScanOrderScanner(int position) const;
  // The position of the key's state; the count when there is none.
  int ScanOrderIndexOf(std::int32_t databaseId, std::int32_t clientId) const;
  int ScanOrderIndexOf(TConduitScanner& scanner) const;
  void MoveCurScanState(int from, int to);
  std::int32_t ScanStateCounter() const { return copy_.scanStateCounter; }

  // Content extensions: each entry lower-cased (ASCII letters) and followed
  // by "|" (".doc|.txt|"); no list gives an empty text. Raises the counter.
  std::string GetContentExtensions() const { return copy_.contentExtensions; }
  void SetContentExtensions(const std::vector<std::string>* extensions);
  std::int32_t ContentExtensionCounter() const { return copy_.contentExtensionCounter; }

  // Indexed folders. Every operation but the first two needs the list.
  void CreateIndexedFolders();
  bool IndexedFoldersMissing() const { return !copy_.indexedFolders.has_value(); }
  int IndexedFolderCount() const;
  std::string GetIndexedFolder(int position) const;
  std::uint32_t GetIndexedFolderState(int position) const;
  void SetIndexedFolderState(int position, std::uint32_t state);
  void DeleteIndexedFolder(int position);
  void ClearIndexedFolders();
  // By path, byte for byte (paths are never folded).
  void SortIndexedFolders();
  // The lines of the file, state words 0; false when it cannot be read (the
  // list is then left as it was).
  bool LoadIndexedFolderFile(const std::string& fileName);
  void AddIndexedFolder(const std::string& path, std::uint32_t state);
  void AddIndexedFolders(const std::vector<TIndexedFolderEntry>& entries);
  // Binary search of a sorted list: found, and where the path is or would go.
  std::pair<bool, int> FindIndexedFolder(const std::string& path) const;
  std::int32_t IndexedFolderCounter() const { return copy_.indexedFolderCounter; }

 private:
  void AssertLock() const;
  void AssertLockAndMain() const;
  std::vector<TIndexedFolderEntry>& Folders();
  const std::vector<TIndexedFolderEntry>& Folders() const;
  void FolderChanged() { ++copy_.indexedFolderCounter; }

  TScannerVarConduit& copy_;
  bool locked_;
};

using IScannerVarConduit = std::shared_ptr<TScannerVarConduitWrapper>;

// Creates the two copies (UI copy first) for the build's edition, then the
// two search var conduits (scanning/usersearch/searchvarconduit.h). Called
// once by the start-up after the settings store exists and before the
// worker threads run; a second call starts afresh (tests).
void CreateVarConduits();
// The copies themselves, for the merge and for tests.
TScannerVarConduit& UIVarConduit();
TScannerVarConduit& ScannerSideVarConduit();

// A view of the caller's copy: the scanner copy on the scanner thread, the
// UI copy on the main thread (or on any thread before the main thread is
// recorded); raises "Cannot get var conduit from the current thread" on any
// other thread.
IScannerVarConduit GetScannerVarConduit(bool lock);

void SyncVarConduitToScanner();
void SyncVarConduitToUI();

}  // namespace ondo
