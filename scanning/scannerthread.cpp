#include "scanning/scannerthread.h"

#include <unistd.h>

#include <exception>
#include <stdexcept>

#include "core/settings/adminini.h"
#include "core/settings/buildidentity.h"
#include "core/logs/crashreport.h"
#include "core/queuedevents.h"
#include "core/logs/usagelog.h"
#include "scanning/polledtimers.h"
#include "scanning/scanclock.h"
#include "scanning/varconduit.h"

namespace ondo {

namespace {

constexpr TDateTime kPostponeGap = 1.0 / 48;  // 30 minutes
constexpr std::uint32_t kPollGapMs = 10000;
constexpr std::uint32_t kRefusedSleepMs = 10;
constexpr std::uint32_t kMaxDoublingWait = 500;
constexpr std::uint32_t kLongestWait = 1000;

std::unique_ptr<TScannerThread> g_thread;

}  // namespace

TScannerThread::TScannerThread() { setObjectName(kScannerThreadName); }

TScannerThread::~TScannerThread() {
  if (isRunning()) wait();
}

void TScannerThread::Terminate() {
  terminated_.store(true);
  if (platform::HWND window = window_.load()) platform::PostMessage(window, platform::WM_NULL, 0, 0);
}

void TScannerThread::Resume() { start(); }

void TScannerThread::WaitUntilReady(std::uint32_t limitMs) {
  if (!ScanClock().WaitEvent(ScannerReadyEvent, limitMs)) {
    throw std::runtime_error("Timeout waiting for scanner thread.  Cannot continue.");
  }
}

bool TScannerThread::Stop(std::uint32_t limitMs, bool wakeStartUp) {
  Terminate();
  if (wakeStartUp) UIReadyEvent.Set();
  if (ScanClock().WaitEvent(ScannerFinishedEvent, limitMs)) return true;
  detached_.store(true);
  try {
    WriteLogLine("Terminated scanner thread");
  } catch (...) {
    // The shutdown goes on whether or not the line could be written.
  }
  return false;
}

void TScannerThread::run() {
  SetScannerThreadId(std::this_thread::get_id());
  tid_.store(static_cast<long>(::gettid()));
  links_ = ScanningLinks();
  core_ = links_.indexCore ? links_.indexCore : &BoundIndexCore();
  std::exception_ptr error;
  std::unique_ptr<platform::MessageWindow> window;
  try {
    window = std::make_unique<platform::MessageWindow>(kScannerWindowClass, kScannerThreadName,
                                                       [this](platform::Msg& msg) { return ScannerThreadWndProc(msg); });
    window_.store(window->Handle());
    Execute();
  } catch (...) {
    error = std::current_exception();
  }
  try {
    if (links_.external) links_.external->FinishAtExit();
  } catch (...) {
    if (!error) error = std::current_exception();
  }
  try {
    if (links_.manager) links_.manager->ShutdownScanners(-1);
  } catch (...) {
    if (!error) error = std::current_exception();
  }
  window_.store(0);
  window.reset();
  tid_.store(0);
  ScannerFinishedEvent.Set();
  if (error) RunReportingExceptions(kScannerThreadName, [&] { std::rethrow_exception(error); });
}

void TScannerThread::Execute() {
  InitScannerThread();
  while (!GetTerminated()) Pass();
}

void TScannerThread::InitScannerThread() {
  if (links_.createScanners) links_.createScanners();
  ScannerReadyEvent.Set();
  if (UIReadyEvent.Wait() != platform::WaitResult::Signaled) {
    throw std::runtime_error("Timeout waiting for UI thread.  Cannot continue.");
  }
  if (links_.mainWindow) RegisterQueuedEventWindow(links_.mainWindow);
}

bool TScannerThread::ScannerThreadWndProc(platform::Msg& msg) {
  if (msg.message == platform::WM_COPYDATA) {
    const auto* cds = reinterpret_cast<const platform::COPYDATASTRUCT*>(msg.lParam);
    msg.result = 0;
    if (!cds) return true;
    const std::uint64_t id = cds->dwData;
    const std::string data(static_cast<const char*>(cds->lpData), cds->lpData ? cds->cbData : 0);
    if (Edition() != kEditionPortal && id >= 288 && id <= 297) {
      if (links_.external) msg.result = links_.external->HandleCopyData(msg.wParam, id, data) ? 1 : 0;
    } else if (id > 132) {
      if (links_.textClient) msg.result = links_.textClient->ReplyAnswer(msg.senderPid, id, data);
    }
    return true;
  }
  if (msg.message == WM_TEXT_EXTRACTOR_READY) {
    if (links_.textClient) links_.textClient->HandleReady(msg);
    return true;
  }
  return false;
}

void TScannerThread::Pass() {
  TScanClock& clock = ScanClock();
  // 1. A long gap between passes (standby, say) postpones every scanner.
  const TDateTime now = clock.Now();
  if (now > lastPassTime_ + kPostponeGap && links_.manager) links_.manager->PostponeAll();
  lastPassTime_ = now;
  // 2.
  SyncVarConduitToScanner();
  // 3.
  bool may = false;
  if (!core_->MayWork(clock.Now(), may) || !may) {
    clock.Sleep(kRefusedSleepMs);
    return;
  }
  // 4.
  platform::PumpThreadMessages();
  // 5.
  if (links_.external) links_.external->ProcessQueue();
  STimerManager().Tick();
  if (links_.fileScanner) {
    links_.fileScanner->PollDirectoryMonitors();
    links_.fileScanner->FinishPendingFileText();
  }
  if (links_.finishFailedAttachment) links_.finishFailedAttachment();
  if (links_.external) links_.external->FinishPendingExternalText();
  // 6.
  IScannerVarConduit conduit = GetScannerVarConduit(false);
  bool idle = true;
  // 7. A failing call counts as done.
  bool done = true;
  if (!core_->WorkStep(done)) done = true;
  if (!done) {
    // 8. The library is still busy (loading databases, say).
    idle = false;
  } else {
    // 9.
    if (links_.external) links_.external->BuildMergeStep(idle);
    const bool mayMinimized = conduit->GetIndexMinimized() || !conduit->GetAppMinimized();
    const bool mayOnBattery = conduit->GetIndexBattery() || !conduit->GetOnBattery();
    if (mayMinimized && mayOnBattery && links_.manager) links_.manager->Step(idle);
    // 10.
    const std::uint32_t tick = clock.TickCount();
    if (links_.manager) {
      if (lastPollTick_ != 0 && tick - lastPollTick_ > kPollGapMs) links_.manager->PollDatabases();
      links_.manager->AfterCommitCheck(idle);
    }
    lastPollTick_ = tick;
  }
  // 11.
  ReportScannerActivity(!done, conduit->GetAppActive() || conduit->GetPoliteBackground());
  conduit.reset();
  // 12.
  if (idle) {
    wait_ = wait_ < kMaxDoublingWait ? wait_ * 2 : kLongestWait;
    // Waiting changes are walked once they have been quiet long enough:
    // the wait ends then, not up to a whole wait later (one already due
    // that did not start waits as any).
    std::uint32_t wait = wait_;
    const std::uint32_t due = links_.fileScanner ? links_.fileScanner->MsUntilChangeWalk() : 0;
    if (due > 0 && due < wait) wait = due;
    clock.WaitForMessage(wait);
  } else {
    wait_ = 1;
    clock.Sleep(0);
  }
}

void TScannerThread::ReportScannerActivity(bool loading, bool appActiveOrPolite) {
  core_->ReportActivity(loading, appActiveOrPolite, 0);
}

TScannerThread* ScannerThread() { return g_thread.get(); }

std::function<void()> ScannerThreadWaker() {
  const platform::HWND window = g_thread ? g_thread->Window() : 0;
  if (!window) return {};
  return [window] { platform::PostMessage(window, platform::WM_NULL, 0, 0); };
}

TScannerThread& CreateScannerThread() {
  FreeScannerThread();
  g_thread = std::make_unique<TScannerThread>();
  return *g_thread;
}

void FreeScannerThread() {
  if (g_thread && g_thread->Detached()) {
    (void)g_thread.release();  // still running: it may reach anything it had
    return;
  }
  g_thread.reset();
}

}  // namespace ondo
