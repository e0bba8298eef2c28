#pragma once
// TScannerBase: the base of every source scanner (files, each mail client's
// e-mail and address book, the messenger archives, the PIM sources, user
// tabs). It owns the scanner's state machine and status text (TScannerState),
// its progress (TScanProgress) and the database-wide build, merge and flush
// flags, and its Step is the one entry through which the scanner manager
// gives the scanner time.
//
// State machine (TScannerState values):
//   idle, complete --StartScan--> scanning (a new scan: OnScanStart)
//   paused         --StartScan--> scanning (resumed: OnScanResume)
//   idle, complete, scanning --PauseScan--> paused
//   idle --CompleteScan--> complete (nothing else)
//   scanning, paused --CompleteScan--> complete (stopped: OnScanStop)
//   scanning, paused --FinishScan--> complete, and the full scan counts as
//     done (marker file, last full time, first-scan item count)
//   any but shut down --Shutdown--> shut down
// A stop request from the user and Disable end a scan with CompleteScan:
// only a pass that really reached its end calls FinishScan.
//
// Lost writes: a write of the index that failed (a full disk, say) while a
// scan runs or is paused loses what the pass put into the index since the
// last commit. Such a pass does not count as done: FinishScan commits first,
// and when writes were lost it pauses the scan (to be tried again with the
// other scanners paused for an exhausted resource) instead of completing it.
// The next start of a scan whose writes were lost begins a new scan
// (OnScanStop, then OnScanStart) rather than resuming the old one.
//
// Every operation runs on the scanner thread; those that assert it raise
// AssertionFailure naming "scanner".
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "scanning/scanlinks.h"
#include "scanning/scannerstate.h"
#include "scanning/scanprogress.h"
#include "store/scannerlinks.h"

class QObject;

namespace ondo {

class TDatabase;

// WM_USER + 503 to the main window: a scanner's index was erased (wParam the
// database id, lParam the client id).
inline constexpr std::uint32_t WM_SCANNER_INDEX_ERASED = 0x0400 + 503;

inline constexpr const char* kErrorClickToTryAgain = "Error -- click to try again";

// What the scanners ask of the machine, replaceable for tests.
struct TScannerHooks {
  // Milliseconds since the user's last input (default: IdleTime()).
  std::function<std::uint32_t()> idleTime;
  // Whether the text-extraction client is busy (default: never).
  std::function<bool()> textClientBusy;
  // Free space for the user and total size of the file system holding the
  // path; false with a system error code when they cannot be read (default:
  // statvfs).
  std::function<bool(const std::string& path, std::uint64_t& available, std::uint64_t& total, int& error)>
      diskSpace;
};
// Members left empty get their default.
void SetScannerHooks(TScannerHooks hooks);
const TScannerHooks& ScannerHooks();

class TScannerBase : public TScanner, public TConduitScanner {
 public:
  // Registers the scanner with the scanner manager (made when none exists),
  // which also adds its shared scan state at the end of the scan order.
  TScannerBase(std::int32_t databaseId, std::string keyName, std::string clientName, std::string sourceName,
               std::int32_t sourceField, std::int32_t clientId);
  ~TScannerBase() override;
  TScannerBase(const TScannerBase&) = delete;
  TScannerBase& operator=(const TScannerBase&) = delete;

  std::int32_t GetDatabaseId() const { return databaseId_; }
  std::int32_t GetClientId() const { return clientId_; }
  std::int32_t GetSourceField() const { return sourceField_; }
  const std::string& GetSourceName() const { return sourceName_; }
  const std::string& GetClientName() const { return clientName_; }
  const std::string& GetKeyName() const { return keyName_; }
  // The source name translated, made once.
  std::string GetDisplayName();

  TScannerState& GetState() { return state_; }
  TScanProgress& GetProgress() { return progress_; }
  bool IsDisabled();

  // State changes (see the file comment).
  void StartScan() override;
  void PauseScan() override;
  // Ends the scan without counting it as a full scan.
  void CompleteScan() override;
  // Ends a scan whose pass reached its end: the full scan is complete.
  void FinishScan();
  void Rescan(bool keepPaused);
  void Shutdown();
  void StopScan();
  void Disable();
  void EraseIndex() override;
  void NotifyDatabaseReloaded();
  // A write of the scanner's database failed while it scans or is paused
  // (no effect in another state).
  void NoteWritesLost();
  bool WritesLost() const { return writesLost_; }

  // Flags of the database, written into every scanner of it.
  bool IsBuilding() const { return building_; }
  bool IsMerging() const { return merging_; }
  bool IsFlushing() const { return flushing_; }
  void SetBuilding(bool flag);
  void SetMerging(bool flag);
  void SetFlushing(bool flag);
  void UpdateBuildMergeProgress();

  // One step given by the scanner manager; Idle true when there was nothing
  // to do, and also when nothing could be done (the database is not ready,
  // or it has no writer and nothing to build): the thread then waits instead
  // of passing again at once, and the condition goes to the event log once
  // per database and run.
  void Step(TDatabase* database, bool& idle);
  bool IsPostponed();
  bool IsPostponedFlag() const { return postponed_; }
  bool IsStartingSoon() const { return startingSoon_; }

  bool GetBuildRequested() const { return buildRequested_; }
  bool GetMergeRequested() const { return mergeRequested_; }
  bool GetFullScanRequested() const { return fullScanRequested_; }
  bool FirstIdleStepPending() const { return firstIdleStep_; }
  bool ProgressRestored() const { return progressRestored_.load(); }
  void SetProgressRestored() { progressRestored_.store(true); }

  // TConduitScanner: what the merge of the shared state applies.
  std::int32_t ConduitDatabaseId() override { return databaseId_; }
  std::int32_t ConduitClientId() override { return clientId_; }
  std::string GetStatusText() override { return state_.GetStatusText(); }
  void SetStatusText(const std::string& text) override { state_.SetStatusText(text); }
  void SetLastFullTime(TDateTime time) override { state_.SetLastFullTime(time); }
  void SetPostponedSince(TDateTime time) override { state_.SetPostponedSince(time); }
  void SetInitiatedByUser(bool byUser) override { state_.SetInitiatedByUser(byUser); }
  void SetBuildRequested(std::uint8_t value) override { buildRequested_ = value != 0; }
  void SetMergeRequested(std::uint8_t value) override { mergeRequested_ = value != 0; }
  void SetFullScanRequested(std::uint8_t value) override { fullScanRequested_ = value != 0; }

  // TScanner: what the databases call.
  std::int32_t State() override { return state_.GetState(); }
  void MarkReloaded() override { applyRequests_ = true; }
  void PauseWithStatus(const std::string& status) override;

  // Hooks of the sources; the defaults do nothing.
  // Fills the folder-selection dialog `form` (main thread): its tree is the
  // form's child TSelectTreeModel (scanning/selecttreemodel.h); an error
  // text in `text` is shown instead of the dialog.
  virtual void FillFolderSelection(QObject* form, std::string& text);
  virtual void OnScanStart() {}
  virtual void OnScanResume() {}
  virtual void OnScanIdle(bool& idle) { (void)idle; }
  virtual void OnScanPause() {}
  virtual void OnScanStop() {}
  virtual void OnIndexErased() {}
  void OnDatabaseReloaded() override {}
  virtual void OnShutdown() {}
  virtual void OnViewerAvailable() {}
  // Writes of the running or paused scan were lost (see the file comment).
  virtual void OnWritesLost() {}

 private:
  void StartScanFrom(std::uint8_t before);
  void EndScan(bool reachedEnd);
  void StepGuarded(TDatabase* database, bool& idle);
  template <typename F>
  void ForEachOfDatabase(F&& each);

  std::int32_t databaseId_;
  std::int32_t clientId_;
  std::int32_t sourceField_;
  std::string sourceName_;
  std::string clientName_;
  std::string keyName_;
  std::optional<std::string> displayName_;
  TScannerState state_;
  TScanProgress progress_;
  bool building_ = false;
  bool merging_ = false;
  bool flushing_ = false;
  std::atomic<bool> progressRestored_{false};
  bool postponed_ = false;
  bool startingSoon_ = false;
  bool buildRequested_ = false;
  bool mergeRequested_ = false;
  bool fullScanRequested_ = false;
  bool firstIdleStep_ = true;
  bool applyRequests_ = true;
  bool writesLost_ = false;
};

// The low-disk check of the data folder's file system, run from every step:
// at most every 10 s, and silent for 24 h after a warning.
void CheckLowDiskSpace();
// Forgets the check's times and its once-per-run failure line (tests).
void ResetLowDiskCheck();

// Tells the database that an update failed and gives every scanner of it that
// is not complete the status "Error -- click to try again". With an exhausted
// resource the scanners that were scanning start again by themselves after a
// while (TScannerManager::PauseForExhaustedResource).
void MarkScannersError(TDatabase* database, bool resourceError);

// Whether a failure during a step means an exhausted resource (a full disk,
// too little memory or quota) rather than a fault.
bool IsResourceFailure(const std::exception& error, int lastSystemError);

// Logs "Index <name> <condition>; indexing waits ..." to the event log, once
// per database and condition in a run. Any thread.
void LogWaitOnce(TDatabase& database, const char* condition);

}  // namespace ondo
