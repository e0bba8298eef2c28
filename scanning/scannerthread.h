#pragma once
// TScannerThread: the one background thread that runs all indexing. It
// creates the source scanners, hands itself over to the user-interface thread
// through a start handshake, then runs short passes until it is told to
// terminate:
//
//   1. after a gap of more than 30 minutes since the previous pass (and on
//      the first pass) every scanner is postponed;
//   2. the scanner copy of the var conduit takes over the user interface's
//      changes and the queued scanner-thread events run;
//   3. unless the index library allows work now, sleep 10 ms and start over
//      (no messages are handled meanwhile);
//   4. the thread's messages are handled (WM_COPYDATA from external scanners
//      and the text-extraction process arrive on its hidden window);
//   5. the external requests, the polled timers, the directory monitors and
//      the pending text completions are ticked;
//   6-9. one slice of the library's own work; when the library is done, one
//      step of the external build/merge driver and, unless indexing waits for
//      the computer's state (minimised, on battery), one manager step;
//   10. the databases are polled when passes lie more than 10 s apart, and
//      the after-commit check runs;
//   11. the library hears whether it is busy and whether the program is in
//      front (or polite background indexing is on);
//   12. after a pass with work no wait at all; while idle a wait for a
//      message that doubles from 2 ms up to 512 ms, then 1000 ms each (ended
//      sooner when waiting file changes are due for their walk); a posted
//      message, or a sent one once handled, ends the wait (the directory
//      monitors post one when a change comes to an empty list).
//
// Its hidden window is a window of the message layer published with the class
// "TPUtilWindow" and the title "OndoScannerThread". Time comes from the scan
// clock (scanning/scanclock.h); the thread registers itself as the scanner
// thread (core/adminini.h).
//
// The thread is never killed: a stop that times out writes "Terminated
// scanner thread" to "usage.log" and leaves the thread running, detached; the
// shutdown then frees nothing the thread can reach and ends the process.
#include <QThread>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "core/text/dates.h"
#include "platform/namedmutex.h"
#include "platform/winbus.h"
#include "scanning/scanlinks.h"

namespace ondo {

inline constexpr const char* kScannerThreadName = "OndoScannerThread";
inline constexpr const char* kScannerWindowClass = "TPUtilWindow";
inline constexpr std::uint32_t kScannerReadyLimitMs = 60000;
inline constexpr std::uint32_t kStopOnCloseLimitMs = 1000;
inline constexpr std::uint32_t kStopAtEndLimitMs = 3000;
// WM_USER + 1000: the text-extraction process announces itself.
inline constexpr std::uint32_t WM_TEXT_EXTRACTOR_READY = platform::WM_USER + 1000;

class TScannerThread : public QThread {
 public:
  // The three events exist from here on, unsignalled; the thread itself
  // starts with Resume.
  TScannerThread();
  // Waits for a thread that was started; a detached thread is never freed.
  ~TScannerThread() override;

  platform::SyncEvent ScannerReadyEvent{platform::SyncEvent::ResetMode::Manual};
  platform::SyncEvent UIReadyEvent{platform::SyncEvent::ResetMode::Manual};
  platform::SyncEvent ScannerFinishedEvent{platform::SyncEvent::ResetMode::Manual};

  // Whether the thread has been told to terminate.
  bool GetTerminated() const { return terminated_.load(); }
  // Tells the thread to terminate and wakes its wait.
  void Terminate();

  // The start handshake, user-interface side: starts the thread and waits up
  // to `limitMs` for ScannerReadyEvent; raises "Timeout waiting for scanner
  // thread.  Cannot continue." when it does not come.
  void Resume();
  void WaitUntilReady(std::uint32_t limitMs = kScannerReadyLimitMs);
  // The user interface is up: the scanner thread may go on.
  void SignalUIReady() { UIReadyEvent.Set(); }

  // The stop, user-interface side: tells the thread to terminate (with
  // `wakeStartUp`, also sets UIReadyEvent, for a thread still waiting in its
  // start-up) and waits up to `limitMs` for ScannerFinishedEvent. When it
  // does not come, writes "Terminated scanner thread" to "usage.log",
  // leaves the thread detached and returns false.
  bool Stop(std::uint32_t limitMs, bool wakeStartUp);
  bool Detached() const { return detached_.load(); }

  // The hidden window (0 before the thread made it and after it ended).
  platform::HWND Window() const { return window_.load(); }

  // The hidden window's messages (called on the scanner thread).
  bool ScannerThreadWndProc(platform::Msg& msg);

  // The thread's kernel id while it runs (0 before and after), for its
  // scheduling priority.
  long KernelThreadId() const { return tid_.load(); }

  // The length of the next idle wait (1 after a pass with work).
  std::uint32_t NextWait() const { return wait_; }

 protected:
  void run() override;

 private:
  void Execute();
  void InitScannerThread();
  void Pass();
  void ReportScannerActivity(bool loading, bool appActiveOrPolite);

  TScanningLinks links_;
  TIndexCoreLink* core_ = nullptr;
  std::atomic<bool> terminated_{false};
  std::atomic<bool> detached_{false};
  std::atomic<platform::HWND> window_{0};
  std::atomic<long> tid_{0};
  std::uint32_t wait_ = 1;
  TDateTime lastPassTime_ = 0;
  std::uint32_t lastPollTick_ = 0;
};

// The process's scanner thread: made by CreateScannerThread during start-up
// (suspended), null before. A thread left detached by Stop is never freed.
TScannerThread* ScannerThread();
TScannerThread& CreateScannerThread();
// Frees the process's thread unless it was left detached.
void FreeScannerThread();
// A call that ends the process's scanner thread's idle wait (an empty
// message to its hidden window), for another thread to call; nothing when
// the thread has no window yet.
std::function<void()> ScannerThreadWaker();

}  // namespace ondo
