#pragma once
// TScannerManager: the one list of every source scanner and their scheduler.
// Each pass of the scanner thread steps the first scanner of the shared scan
// order (kept in the var conduit) that is scanning and not postponed; a
// database's flush runs only while none of its scanners is scanning.
// Completed scanners move behind the others, so the next one gets its turn.
//
// The manager also keeps the scanners' states in "state.ini" across runs
// (LoadStates at start, SaveStates at close, both on the user-interface
// thread), chooses the scanner whose status the progress bar shows, and holds
// the two database-wide checks that follow each pass (PollDatabases,
// AfterCommitCheck).
//
// The first scanner made creates the manager, the last one destroyed frees
// it. The scanner thread and the store reach it through ScannerManagerLink()
// and ScanningServices(), which stay valid while no manager exists.
//
// Locks: the manager's lock guards the list and the display filter and is
// never held while the conduit is locked from here; the scan order is
// guarded by the conduit's lock. SaveStates and Step exclude each other, so
// the states saved are never those of a half-done step: no step begins while
// SaveStates waits, it waits up to kSaveStepWaitMs for each running step and
// saves nothing when one does not end (a scanner stuck in a step must not
// keep the program from closing).
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/namedmutex.h"
#include "scanning/scanlinks.h"
#include "scanning/scannerstate.h"
#include "scanning/scannerservices.h"

namespace ondo {

class TDatabase;
class TScannerBase;

inline constexpr const char* kErrorAfterCommit = "Error after index commit";
inline constexpr std::uint32_t kSaveStepWaitMs = 1000;

class TScannerManager {
 public:
  // Null while no scanner exists.
  static TScannerManager* Instance();
  static TScannerManager& Ensure();
  static void Free();

  void Add(TScannerBase& scanner);
  void Remove(TScannerBase& scanner);
  bool Empty();

  // Clients numbered 1 to the count that the database-wide operations visit.
  // Raises AssertionFailure ("scanner") for 0, 2, 3, 6 and 11.
  static std::int32_t ScannerCount(std::int32_t databaseId);
  TScannerBase* FindScanner(std::int32_t databaseId, std::int32_t clientId);
  // The registered scanners of a database (every one for -1), in registration order.
  std::vector<TScannerBase*> ScannersOf(std::int32_t databaseId);

  // One scheduling pass; clears Idle when there was work.
  void Step(bool& idle);
  void ShutdownScanners(std::int32_t databaseId);
  void NotifyViewerAvailable();

  // Scan order.
  // Moves the database's scanners (only those of the listed clients, when a
  // list with entries is given) to the front, keeping their order.
  void MoveToFront(std::int32_t databaseId, const std::vector<std::int32_t>* clientIds = nullptr);
  // With a scanner: it moves behind the last scanner of its database. Without
  // one: every complete scanner moves to the end, the others keep their order.
  void Reprioritize(TScannerBase* scanner);
  void PostponeAll();
  // The source group the user looks at ("Email", "Contacts", "Files", "IM";
  // "" for none), set by the scan-priority records.
  void SetScanFocus(const std::string& group);
  std::string ScanFocus();
  // The key order of the caller's scan order.
  std::vector<std::pair<std::int32_t, std::int32_t>> ScanOrder();

  // By published states (the caller's copy of the shared state).
  bool AnyOtherScannerInStates(std::int32_t databaseId, TScanStateSet states, TScannerBase* scanner);
  void SetStatusUnlessInStates(std::int32_t databaseId, const std::string& text, TScanStateSet states);
  // An update of the database failed for lack of a resource (a full disk,
  // say): its scanners that are not complete pause with `text`, as
  // SetStatusUnlessInStates does, and the ones that were scanning are
  // started again by a later Step once kResourceRetryMs have passed, so
  // indexing goes on by itself when space returns. A retry that fails again
  // pauses them again: one attempt per period, never a busy loop.
  void PauseForExhaustedResource(std::int32_t databaseId, const std::string& text);
  static constexpr std::uint32_t kResourceRetryMs = 30000;
  TScannerBase* GetDisplayScanner(std::int32_t databaseId);
  void SetDisplayFilter(const std::string& text);

  // User-interface thread.
  void LoadStates();
  void SaveStates();
  // Whether an earlier run saved the scanner's scan state. LoadStates
  // restores a scanner without one as paused; that pause is nobody's choice.
  bool ScanStateSaved(std::int32_t databaseId, std::int32_t clientId);
  void RestoreProgress(TScannerBase& scanner);
  void ClearSavedProgress(std::int32_t databaseId, std::int32_t clientId);
  // The client id of the first scanner of the database whose source name
  // holds Name as a whole word and whose client name is ClientName (both
  // ignoring case); 0 when none.
  std::int32_t ClientIdByName(std::int32_t databaseId, const std::string& name, const std::string& clientName);

 private:
  std::vector<TScannerBase*> Snapshot();
  void RetryAfterExhaustedResource();
  void ApplyOrder(const std::vector<std::pair<std::int32_t, std::int32_t>>& order);

  std::recursive_mutex lock_;
  std::mutex stepping_;
  // While set no new step begins. stepEnded_ is reset while a step runs
  // (before it takes stepping_) and set after it.
  std::atomic<bool> saveWaiting_{false};
  platform::SyncEvent stepEnded_{platform::SyncEvent::ResetMode::Manual, true};
  std::vector<TScannerBase*> scanners_;
  std::string displayFilter_;
  std::string scanFocus_;
  // Scanner thread: the scanners paused by PauseForExhaustedResource, with
  // their status text, and when that was.
  std::vector<std::pair<std::pair<std::int32_t, std::int32_t>, std::string>> resourcePaused_;
  std::uint32_t resourcePausedTick_ = 0;
};

// For the given database, or every database when none: unless it is in load
// state 0, asks whether it is ready (which lets its loading go on).
void PollDatabases(TDatabase* database = nullptr);
// The checks after a pass in which the index library was ready: one pending
// deletion per database, the library's reports on each database (load
// failure, commit failure, too large, error after commit) and one commit slice.
// The commit runs when the pass was idle (not only waiting for the text
// client), when one was asked for, or a second after the last one; a commit
// slice that did not finish clears `idle` and runs again on the next pass.
// Scanner thread.
void AfterCommitCheck(bool& idle);
// The next AfterCommitCheck commits whatever the time (a scan paused or
// ended).
void RequestIndexCommit();
// Commits now (the scanner thread's stop).
void CommitIndexNow();
// Commits now and handles the database's reports on that commit as the
// after-commit check does (a lost commit reaches the scanners of the
// database through TScannerBase::NoteWritesLost).
void CommitAndCheck(TDatabase& database);

// The manager as the scanner thread and the conduit merge call it.
TScannerManagerLink& ScannerManagerLink();

// What the tab databases ask of the scanners (install with SetScannerServices).
class TScanningServices : public TScannerThreadServices {
 public:
  int32_t ScannerCount(int32_t databaseId) override;
  TScanner* FindScanner(int32_t databaseId, int32_t index) override;
  bool AnyOtherScannerScanningOrPaused(TScanner* scanner, int32_t databaseId) override;
  void ShutdownScanners(int32_t databaseId) override;
};
TScanningServices& ScanningServices();

}  // namespace ondo
