#pragma once
// The program's worker threads as the start-up drives them: the real scanner
// thread (TScannerThread) with its var conduits. The search thread stays the
// core's stand-in until the search subsystem brings its own.
//
// In the order of the start-up: PrepareScannerConduits records the main
// thread, creates the var conduits and registers the folder-list adapter;
// InstallScannerManager makes the scanner manager and installs it as the
// scanner thread's link and as the databases' scanner services;
// ResumeScannerThread creates the scanner thread and resumes it; the wait
// for its ready event, the loading of the scan states (while the main window
// is made), the user interface's ready signal, the saving of the states and
// the stops go to that thread and its manager. A scanner that will not stop
// is left running detached and neither it nor the manager is ever freed; the
// process then ends without freeing what it can reach.
#include <memory>

#include "core/workerthreads.h"

namespace ondo {

class TScannerThread;

class TScannerWorkerThreads : public TWorkerThreads {
 public:
  // `searchSide` runs the search thread.
  explicit TScannerWorkerThreads(std::unique_ptr<TWorkerThreads> searchSide);
  // Stops a scanner thread that still runs (as at the end of the main
  // routine) and frees it and the scanner manager unless it was left
  // detached.
  ~TScannerWorkerThreads() override;

  void ResumeSearchThread() override;
  void ResumeScannerThread() override;
  bool WaitScannerReady(int timeoutMs) override;
  void SetUIReady() override;
  bool ScannerTerminateRequested() const override;
  void TerminateScanner() override;
  bool WaitScannerFinished(int timeoutMs) override;
  void AbandonScanner() override;
  bool StopScanner(int limitMs, bool wakeStartUp) override;
  bool SearchTerminateRequested() const override;
  void TerminateSearchAndWait() override;
  void SyncToUI() override;
  void LoadScanStates() override;
  void SaveScanStates() override;

 private:
  // The thread this object resumed while it is the process's; null before.
  TScannerThread* Started() const;

  std::unique_ptr<TWorkerThreads> searchSide_;
  TScannerThread* thread_ = nullptr;
  bool abandoned_ = false;
};

std::unique_ptr<TWorkerThreads> MakeScannerWorkerThreads();

// Records the calling thread as the main thread, creates the var conduits
// and registers the folder-list adapter over them.
void PrepareScannerConduits();

// Makes the scanner manager and installs it before the scanner thread is
// resumed: as the manager link of the scanning links (the others stay as
// they are) and as the tab databases' scanner services. Also makes the run's
// text-extraction client (the text link; freed with the scanner thread) and
// installs the viewer's state as the file source's viewer services, and
// makes the scanners' "text client busy" test ask that client.
void InstallScannerManager();

// The settings of the var conduit (indexed folders, content extensions and
// size limit, switches, scan states) read into the user interface's copy,
// from where the scanner thread takes them at its next pass; written back
// only after they were read, so a run that never read them overwrites
// nothing. Main thread.
void LoadScannerSettings();
void SaveScannerSettings();

}  // namespace ondo
