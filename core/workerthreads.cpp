/*
 * Starts and stops the search and scanner threads through one process-wide TWorkerThreads, making
 * a default pair on first use. StartWorkerThreads resumes both and waits for the scanner's ready
 * event. Either stop function raises the scanner's terminate flag, waits a limited time and has an
 * overrunning scanner detached, which g_abandoned records. The one that comes first deals with the
 * scanner; the other sees the flag and passes over it. Slot and g_abandoned have no lock, so calls
 * that use them must not overlap.
 */
#include "core/workerthreads.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "core/logs/usagelog.h"
#include "platform/eventlog.h"
#include "platform/namedmutex.h"

namespace ondo {
namespace {

using platform::SyncEvent;
using namespace std::chrono;

class TStandInWorkerThreads : public TWorkerThreads {
 public:
  ~TStandInWorkerThreads() override {
    // Flag before event, so that a woken thread finds the flag set when it tests its loop
    // condition. The joins are needed because destroying a joinable std::thread ends the process.
    scannerTerminated_ = true;
    uiReady_.Set();
    searchTerminated_ = true;
    searchWake_.Set();
    if (scanner_.joinable()) scanner_.join();
    if (search_.joinable()) search_.join();
  }
  void ResumeSearchThread() override {
    // A second call must not assign over a running thread, which would also end the process.
    if (search_.joinable()) return;
    search_ = std::thread([this] {
      while (!searchTerminated_) searchWake_.Wait();
    });
  }
  void ResumeScannerThread() override {
    if (scanner_.joinable()) return;
    scanner_ = std::thread([this] {
      // Signalled before the wait for the interface; in the other order StartWorkerThreads could
      // spend its 60000 ms on a scanner that is itself waiting.
      scannerReady_.Set();
      uiReady_.Wait();
      while (!scannerTerminated_) uiReady_.Wait(milliseconds(100));
      scannerFinished_.Set();
    });
  }
  bool WaitScannerReady(int timeoutMs) override {
    return scannerReady_.Wait(milliseconds(timeoutMs)) == platform::WaitResult::Signaled;
  }
  void SetUIReady() override { uiReady_.Set(); }
  bool ScannerTerminateRequested() const override { return scannerTerminated_; }
  void TerminateScanner() override { scannerTerminated_ = true; }
  bool WaitScannerFinished(int timeoutMs) override {
    // A scanner that was never started has no event to wait for and counts as finished.
    if (!scanner_.joinable()) return true;
    return scannerFinished_.Wait(milliseconds(timeoutMs)) == platform::WaitResult::Signaled;
  }
  void AbandonScanner() override {
    if (scanner_.joinable()) scanner_.detach();
  }
  bool SearchTerminateRequested() const override { return searchTerminated_; }
  void TerminateSearchAndWait() override {
    searchTerminated_ = true;
    searchWake_.Set();
    if (search_.joinable()) search_.join();
  }

 private:
  std::thread scanner_, search_;
  std::atomic<bool> scannerTerminated_{false}, searchTerminated_{false};
  SyncEvent scannerReady_{SyncEvent::ResetMode::Manual};
  SyncEvent uiReady_{SyncEvent::ResetMode::Manual};
  SyncEvent scannerFinished_{SyncEvent::ResetMode::Manual};
  SyncEvent searchWake_{SyncEvent::ResetMode::Manual};
};

std::unique_ptr<TWorkerThreads>& Slot() {
  static std::unique_ptr<TWorkerThreads> threads;
  return threads;
}

bool g_abandoned = false;

// A usage-log line that never stops a shutdown.
void LogQuietly(const std::string& line) {
  try {
    WriteLogLine(line);
  } catch (const std::exception&) {
  }
}

}  // namespace

std::unique_ptr<TWorkerThreads> MakeStandInWorkerThreads() { return std::make_unique<TStandInWorkerThreads>(); }

TWorkerThreads& WorkerThreads() {
  if (!Slot()) Slot() = MakeStandInWorkerThreads();
  return *Slot();
}

void SetWorkerThreads(std::unique_ptr<TWorkerThreads> threads) {
  Slot() = std::move(threads);
  g_abandoned = false;
}

void StartWorkerThreads() {
  TWorkerThreads& threads = WorkerThreads();
  threads.ResumeSearchThread();
  threads.ResumeScannerThread();
  if (!threads.WaitScannerReady(kScannerReadyWaitMs)) throw std::runtime_error(kScannerTimeoutText);
  threads.SyncToUI();
}

bool TWorkerThreads::StopScanner(int limitMs, bool wakeStartUp) {
  TerminateScanner();
  if (wakeStartUp) SetUIReady();
  if (WaitScannerFinished(limitMs)) return true;
  AbandonScanner();
  LogQuietly("Terminated scanner thread");
  return false;
}

void StopWorkerThreads() {
  TWorkerThreads& threads = WorkerThreads();
  // StopScanner runs only when no stop was asked for before, and only its false answer sets the
  // mark; an earlier mark is kept.
  if (!threads.ScannerTerminateRequested() && !threads.StopScanner(kScannerFinishWaitMs, true)) g_abandoned = true;
  if (!threads.SearchTerminateRequested()) threads.TerminateSearchAndWait();
}

void StopScannerOnClose() {
  TWorkerThreads& threads = WorkerThreads();
  // Also keeps a second close from saving the scan states again.
  if (threads.ScannerTerminateRequested()) return;
  LogQuietly("Terminating scanner...");
  try {
    threads.SaveScanStates();
  } catch (const std::exception& error) {
    platform::LogEvent(platform::EventType::Error, std::string("Scan states not saved: ") + error.what());
  }
  if (!threads.StopScanner(kScannerCloseWaitMs, false)) g_abandoned = true;
  LogQuietly("Scanner terminated.");
}

bool WorkerThreadAbandoned() { return g_abandoned; }

}  // namespace ondo
