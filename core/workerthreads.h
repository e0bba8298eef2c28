#pragma once
// Start and stop of the worker threads (the search thread and the scanner
// thread) around the main window's life.
//
// The threads themselves belong to the scanning and search subsystems; the
// start-up drives them through TWorkerThreads. Until those subsystems install
// theirs, a stand-in pair of threads keeps the handshake: the scanner side
// signals ready at once, waits for the user interface to be ready, and
// finishes when told to stop.
#include <memory>
#include <stdexcept>

namespace ondo {

inline constexpr int kScannerReadyWaitMs = 60000;
inline constexpr int kScannerFinishWaitMs = 3000;
inline constexpr int kScannerCloseWaitMs = 1000;
inline constexpr const char* kScannerTimeoutText = "Timeout waiting for scanner thread.  Cannot continue.";

class TWorkerThreads {
 public:
  virtual ~TWorkerThreads() = default;
  virtual void ResumeSearchThread() = 0;
  virtual void ResumeScannerThread() = 0;
  // ScannerReadyEvent; true when it was signalled within the time.
  virtual bool WaitScannerReady(int timeoutMs) = 0;
  // UIReadyEvent (also the scanner's stop signal).
  virtual void SetUIReady() = 0;
  virtual bool ScannerTerminateRequested() const = 0;
  virtual void TerminateScanner() = 0;
  // ScannerFinishedEvent; true when it was signalled within the time.
  virtual bool WaitScannerFinished(int timeoutMs) = 0;
  // The scanner did not stop in time: it is left running, detached.
  virtual void AbandonScanner() = 0;
  // Tells the scanner to terminate (with `wakeStartUp`, also sets
  // UIReadyEvent for a scanner still waiting in its start-up) and waits up
  // to `limitMs` for it to finish. When it does not, it is left detached,
  // "Terminated scanner thread" goes to the usage log and the answer is
  // false. This default does it with the calls above.
  virtual bool StopScanner(int limitMs, bool wakeStartUp);
  virtual bool SearchTerminateRequested() const = 0;
  // Tells the search thread to end and waits for it without a limit.
  virtual void TerminateSearchAndWait() = 0;
  // The user-interface copy of the shared state brought up to date.
  virtual void SyncToUI() {}
  // The scanners' persisted states: read back while the main window is
  // created (the scanners exist and wait for the user interface), saved when
  // it closes, before the scanner stops. Nothing without a scanner manager.
  virtual void LoadScanStates() {}
  virtual void SaveScanStates() {}
};

TWorkerThreads& WorkerThreads();
void SetWorkerThreads(std::unique_ptr<TWorkerThreads> threads);
std::unique_ptr<TWorkerThreads> MakeStandInWorkerThreads();

// Resumes the search thread, then the scanner thread, and waits up to 60000
// ms for the scanner to be ready; raises std::runtime_error with
// kScannerTimeoutText when it is not.
void StartWorkerThreads();
// Tells the scanner to stop, sets UIReadyEvent and waits up to 3000 ms; a
// scanner that does not finish is left detached ("Terminated scanner thread"
// goes to the usage log). Then stops the search thread. A second call does
// nothing more.
void StopWorkerThreads();
// The stop when the main window closes: saves the scan states, then tells the
// scanner to terminate and waits up to 1000 ms, leaving it detached when it
// does not finish ("Terminating scanner..." and "Scanner terminated." go to
// the usage log around it). A save that fails is logged and the stop goes
// on. Nothing when the scanner was told to terminate before;
// StopWorkerThreads then only stops the search thread.
void StopScannerOnClose();
// Whether a worker thread was left running: the process must then end
// without freeing what that thread can reach.
bool WorkerThreadAbandoned();

}  // namespace ondo
