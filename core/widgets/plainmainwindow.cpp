#include "core/widgets/plainmainwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <thread>

#include "core/settings/adminini.h"
#include "core/settings/buildidentity.h"
#include "core/logs/crashreport.h"
#include "core/logs/logupload.h"
#include "core/mainwindowhandlers.h"
#include "core/mainlooppasses.h"
#include "core/logs/metrics.h"
#include "core/processstate.h"
#include "core/settings/productregistry.h"
#include "core/singleinstance.h"
#include "core/tempfiles.h"
#include "core/logs/usagelog.h"
#include "core/workerthreads.h"
#include "platform/eventlog.h"

namespace ondo {

TPlainMainWindow::TPlainMainWindow() {
  TStartupMetrics& metrics = StartupMetrics();
  const auto lap = [&metrics](int phase) { TakeLapTime(metrics.phases[phase]); };
  lap(kPhaseBeforeWindow);
  setWindowTitle(QString::fromStdString(ProductName()));
  auto* layout = new QVBoxLayout(this);
  status_ = new QLabel(QString::fromStdString(ProductName()), this);
  layout->addWidget(status_);
  resize(640, 400);
  lap(kPhaseInterface);
  lap(kPhaseSearchObjects);  // this window makes none
  lap(kPhaseFileViewers);    // nor viewers
  window_ = std::make_unique<platform::MessageWindow>(kMainWindowClass, ProductName(),
                                                       [this](platform::Msg& msg) { return HandleMessage(msg); });
  if (!window_->Published())
    platform::LogEvent(platform::EventType::Warning, "The main window could not be published to other copies.");
  SetDesktopMainWindow(window_->Handle());
  // Reports from other threads come here as WM_SHOW_CRASH_REPORT.
  SetCrashReportTarget(window_->Handle(), std::this_thread::get_id());
  lap(kPhaseMessageHandlers);
  if (QWidget* bar = StartupServices().CreateScanningProgressBar(this)) layout->addWidget(bar);
  lap(kPhaseControls);
  StartupServices().LoadScannerSettings();
  RestoreScanStates();
  StartupServices().StartInitialScans();
  StartIncrementalScanTimer();
  lap(kPhaseScanners);
  lap(kPhaseTabs);           // the tab table is made with the databases, before the window
  lap(kPhaseHeaderColumns);  // this window has no result columns
  StartUsageLogging();
  lap(kPhaseLogFiles);
  ClearProductTempFolder();
  lap(kPhaseTempFiles);
  passes_ = new TMainLoopPasses(
      [] {
        TAdminIni* ini = StateIni();
        return ini && ini->ReadInteger("General", "TimingCheckers", 0) == 1;
      },
      [] { StartupServices().UpdateScanningProgressBar(); }, this);
  // A pass at least this often, even with no input: the progress bar follows
  // the scan and the scanners' idle time is measured anew.
  auto* statusTimer = new QTimer(this);
  connect(statusTimer, &QTimer::timeout, this, [] {});
  statusTimer->start(kStatusRefreshMs);
  QTimer::singleShot(0, this, [this] { PublishHandles(); });
}

void TPlainMainWindow::StartUsageLogging() {
  try {
    if (BetaBuild()) SetUploadUsage(true);
    UploadUsageLogIfDue(false, false, true);
  } catch (const std::exception& error) {
    platform::LogEvent(platform::EventType::Warning, std::string("Usage log not started: ") + error.what());
  }
}

void TPlainMainWindow::RestoreScanStates() {
  TAdminIni* ini = StateIni();
  if (!ini) return;
  if (ini->ReadBool("General", "RestoreScanStates", false)) {
    WorkerThreads().LoadScanStates();
  } else {
    ini->WriteBool("General", "RestoreScanStates", true);
  }
}

void TPlainMainWindow::StartIncrementalScanTimer() {
  const int interval = StartupServices().IncrementalFileScanInterval();
  if (interval <= 0) return;
  scanTimer_ = new QTimer(this);
  connect(scanTimer_, &QTimer::timeout, this, [] {
    if (!ProgramClosing()) StartupServices().IncrementalFileScanTick();
  });
  scanTimer_->start(interval);
}

TPlainMainWindow::~TPlainMainWindow() {
  if (window_ && DesktopMainWindow() == window_->Handle()) SetDesktopMainWindow(0);
  SetCrashReportTarget(0, std::thread::id());
  if (closeRequested_) {
    const auto took = std::chrono::steady_clock::now() - *closeRequested_;
    StartupMetrics().shutdownTime = std::chrono::duration<double>(took).count() / 86400.0;  // a day fraction
  }
  try {
    LogSessionEnd();
  } catch (const std::exception& error) {
    platform::LogEvent(platform::EventType::Warning, std::string("Usage session not ended: ") + error.what());
  }
  ReleaseUploadThread();
}

platform::HWND TPlainMainWindow::Handle() const { return window_ ? window_->Handle() : 0; }

void TPlainMainWindow::PublishHandles() {
  if (!window_ || ProgramClosing()) return;
  try {
    WriteWindowHandleValue(kMainWindowHandleValue, window_->Handle());
    WriteWindowHandleValue(kAppWindowHandleValue, window_->Handle());
  } catch (const std::exception& error) {
    platform::LogEvent(platform::EventType::Warning, std::string("Window handle not stored: ") + error.what());
  }
}

void TPlainMainWindow::BringToFront() {
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
}

bool TPlainMainWindow::HandleMessage(platform::Msg& msg) {
  if (msg.message == WM_SHOW_CRASH_REPORT) {
    HandleCrashReportMessage(msg);
  } else if (msg.message == WM_ONDO_ACTIVATE()) {
    BringToFront();
  } else if (msg.message == kMsgOpenSavedSearch) {
    savedSearch_ = ReadProductRegString(kOpenSavedSearchValue, "", true);
    status_->setText(QString::fromStdString(savedSearch_));
    BringToFront();
  } else if (msg.message == platform::RegisterWindowMessage("WM_CLOSE_VANTREL") ||
             msg.message == platform::WM_CLOSE) {
    close();
  } else {
    return DispatchMainWindowMessage(msg);
  }
  return true;
}

void TPlainMainWindow::closeEvent(QCloseEvent* event) {
  if (ProgramClosing()) {
    WriteLogLine("Attempting to Close again at " +
                 QDateTime::currentDateTime().toString("h:mm:ss").toStdString());
    event->accept();
    return;
  }
  SetProgramClosing(true);
  closeRequested_ = std::chrono::steady_clock::now();
  SetClosingMutex(true);
  SetRunningMutex(false);
  try {
    DeleteProductRegValue(kMainWindowHandleValue, true);
    DeleteProductRegValue(kAppWindowHandleValue, true);
  } catch (const std::exception&) {
  }
  StopScannerOnClose();
  StartupServices().SaveScannerSettings();
  StartupServices().SaveSearchesTrees();
  if (DesktopMainWindow() == window_->Handle()) SetDesktopMainWindow(0);
  window_.reset();
  event->accept();
  QCoreApplication::quit();
}

}  // namespace ondo
