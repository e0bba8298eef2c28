#pragma once
// TFileScanner: the file source. It puts every file and folder in scope into
// the All database (id 100) by walking the local disks, the listed network
// folders and, by setting, the trash. A scan first counts the work of the
// walk (adding every tenth new entry without content at once), then walks
// again for real, and at the end deletes the file items that no step marked
// seen. Each step does a bounded piece of work so the scanner thread stays
// responsive; how one walked path becomes an item is in fileentry.h.
//
// Directory monitoring: the first full scan makes one directory monitor per
// local disk (inotify watches on every folder the walk enters) and every
// full scan switches gathering on. The monitors decide which folders the
// walk enters from a copy of the scope facts taken when monitoring starts;
// when the facts have changed since (a new indexed-folder list), the
// monitors watch their trees anew. The scanner thread drains the monitors
// once per pass into the change queue. Once a full walk has completed with
// gathering on since its start (and every folder watched before the walk's
// real pass began), the changes are complete: later scans walk only the
// changed paths. A queue overflow, lost notifications or used-up watches
// stop gathering, so the next scan walks everything.
//
// The monitors share one allowance of inotify watches that leaves a reserve
// of the user's watches to other programs (watchbudget.h); a folder beyond
// it is unwatched, as when the system's watches run out. A disk whose
// monitor cannot start counts as unwatched too, and is tried again by the
// next full scan. Folders that may not be read are walked again by every
// incremental scan, and when their access changes.
//
// The setting RealTimeFileScan switches monitoring: without it there are no
// monitors and every scan walks everything. After an index was erased the
// scan starts again on the next pass.
//
// Live changes: while the changes are complete and the scanner is complete
// (not scanning or paused), a non-empty change queue starts a walk of just
// the queued paths once no change came for kChangeQuietMs; while changes
// keep coming (never that quiet), once they have waited kChangeWalkGapMs,
// at most one such walk every kChangeWalkGapMs. The walk is a scan like any other (not
// started by the user), so the postpone rules hold it back as they hold a
// scheduled one. A start of the program after a full scan cannot know what
// changed while it was not running: the full walk starts at once; an index
// found without file items at that start drops the full-scan marker first.
//
// Everything runs on the scanner thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/text/dates.h"
#include "scanning/files/changequeue.h"
#include "scanning/files/contentdecisions.h"
#include "scanning/files/dirmon.h"
#include "scanning/polledtimers.h"
#include "scanning/scanlinks.h"
#include "scanning/scanner.h"

namespace ondo {

inline constexpr std::int32_t kFileScannerClientId = 11;
inline constexpr const char* kFileSourceName = "Files";
// Step results.
enum TFileStepResult : int {
  kStepGoOn = 0,
  kStepWalkFinished = 1,
  kStepNotTaken = 3,
  kStepWaitNetwork = 4,
  kStepWaitExtractor = 5,
};
// How long a step lets walkers enumerate, in milliseconds.
inline constexpr std::uint32_t kWalkStepBudgetMs = 100;
// The kinds of change the directory monitors report: file and folder
// names, last write, creation and security.
inline constexpr std::uint8_t kFileMonitorKinds = 211;
// A change queue that no new change reached for this long is walked.
inline constexpr std::uint32_t kChangeQuietMs = 2000;
// Changes that keep coming are walked after waiting this long, and such
// walks start no more often than this.
inline constexpr std::uint32_t kChangeWalkGapMs = 5000;
// How often the viewer's download status is shown again while awaited.
inline constexpr double kViewerStatusRefreshDays = 0.333 / 86400.0;

class TFileScanner : public TScannerBase, public TFileScannerLink {
 public:
  TFileScanner();
  ~TFileScanner() override;

  // TScannerBase.
  void OnScanIdle(bool& idle) override;
  void OnScanPause() override;
  void OnScanStop() override;
  void OnIndexErased() override;
  void OnViewerAvailable() override;
  // The changes the lost pass took from the queue are gone: the next scan
  // walks everything.
  void OnWritesLost() override;

  // At the start of the program, once a full scan has completed in an
  // earlier run: the index is opened, so that a damaged one is found (and
  // erased and rebuilt) now, and monitoring starts.
  void StartWithProgram();
  // A new scan and the end of a pass that reached its end, in the file
  // source's scan log ("Filescan: Scan started", "Filescan: Scan finished").
  void OnScanStart() override;

  // TFileScannerLink.
  void PollDirectoryMonitors() override;
  void FinishPendingFileText() override;
  void InvalidateFolderScope() override;
  std::uint32_t MsUntilChangeWalk() override;

  // The scan asked for when the indexing scope changed: it runs even when
  // the scanner is complete; a running scan starts again, a paused one
  // starts again and stays paused. The monitors watch the new scope (the
  // walk that follows is a full one).
  void RescanForNewScope();

  // Monitoring flags.
  TDateTime StartMonitoring();
  void StopMonitoring();
  void RestartMonitoring();
  void RestartMonitoringAndNotify();
  void NoteFullScanCovered(TDateTime time);
  bool CanScanIncrementally() const;

  bool Gathering() const { return gathering_; }
  TDateTime MonitoringStart() const { return monitoringStart_; }
  bool ChangesComplete() const { return changesComplete_; }
  bool IncrementalWalk() const { return incrementalWalk_; }
  bool RestartPending() const { return restartPending_; }
  // The result of the last step (TFileStepResult).
  int LastStepResult() const { return lastResult_; }

  // The text-extraction client dropped a request of the file source.
  void OnRequestAbandoned(std::int32_t item, const std::string& path);

  // Directory monitors.
  void CreateDirectoryMonitors();
  // A monitor of the tree below `root`; a root that cannot be watched is
  // left out (its changes are found by full walks only).
  void AddDirectoryMonitor(const std::string& root);
  void FreeDirectoryMonitors();
  const std::vector<std::unique_ptr<TDSDirMon>>& Monitors() const { return monitors_; }
  // Every monitor runs and has watched its whole tree, none lacks a watch
  // and every disk has its monitor.
  bool MonitorsComplete() const;
  // The allowance of watches the monitors share (none before they exist).
  const TWatchBudget* WatchBudget() const { return watchBudget_.get(); }
  TChangeQueue& ChangeQueue() { return changeQueue_; }

 private:
  void BeginScan();
  void StartPass(bool counting);
  void PushAllRoots(bool counting);
  // The roots of a walk of the changed paths (with the change queue).
  void PushChangedRoots(bool counting);
  void EndPass();
  void ShowViewerWaitStatus();
  int RetryHandedBack();
  int WalkerSlice();
  int StackStep();
  void MarkAllFileItemsUnseen();
  // Before an incremental real pass: every item is seen but those of the
  // queued additions and deletions (and what lay below them).
  void MarkChangedItemsUnseen();
  bool MonitorsReady() const;
  // The folder filter of the monitors over the scope copy they watch by.
  TFolderFilter WatchFilter();
  // Stops the monitor and starts it again with the present filter.
  void RewatchMonitor(TDSDirMon& monitor);
  // Before an incremental walk: the folders that could not be read when
  // they were watched and can be read now (with no change of their own seen:
  // a new group of the user, say) are queued as added, so they are walked.
  void QueueDeniedFolders();
  // The walk of the change queue when it is due (see the file comment).
  void StartChangeWalkWhenDue();
  // Whether changes wait and a walk of them could start now.
  bool ChangeWalkMayStart();
  // Whether the index holds any item of the file source.
  static bool HasFileItems(TDatabase& database);

  bool monitorsCreated_ = false;
  std::vector<std::unique_ptr<TDSDirMon>> monitors_;
  std::shared_ptr<TWatchBudget> watchBudget_;
  // Disks whose monitor could not start.
  std::vector<std::string> unwatchedRoots_;
  // The index was erased: the scan starts again on the next pass.
  bool rescanPending_ = false;
  std::shared_ptr<const TScopeSnapshot> watchScope_;
  TChangeQueue changeQueue_;
  TSTimer* recentChangesTimer_ = nullptr;
  // The real pass of a full walk waits until every folder is watched.
  bool awaitMonitors_ = false;
  bool incrementalWalk_ = false;
  bool restartPending_ = false;
  bool strictMode_ = false;
  std::string handedBackPath_;
  int handedBackTries_ = 0;
  bool gathering_ = false;
  TDateTime monitoringStart_ = 0;
  bool changesComplete_ = false;
  bool writesLostLogged_ = false;  // in the scan log, for this pass
  int lastResult_ = kStepGoOn;
  // The change queue's timing (scan ticks): the last change queued, the
  // first one still waiting, and the start of the last walk of the queue.
  std::uint32_t lastChangeTick_ = 0;
  std::uint32_t firstWaitingTick_ = 0;
  bool changesWaiting_ = false;
  std::uint32_t lastChangeWalkTick_ = 0;
  bool changeWalkStarted_ = false;
};

// Makes the file scanner on the scanner thread (the first source scanner).
TFileScanner& CreateFileScanner();
// The scanner; null before CreateFileScanner.
TFileScanner* FileScanner();
// Destroys it (tests; in a run it lives to the end of the process).
void FreeFileScanner();
// The scanner thread's link to the file scanner: does nothing while there
// is none.
TFileScannerLink& FileScannerLink();

// On the main thread before the scanner thread runs: the scanner thread's
// file link, the file scanner as the first of the source scanners it makes,
// and the IndexAsText list (read from the settings, which the scanner
// thread may not read).
void InstallFileScanner();

// The explanation text while the walk waits for the document viewer.
void SetViewerWaitText(std::function<std::string()> text);

}  // namespace ondo
