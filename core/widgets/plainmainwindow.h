#pragma once
// The program's main window until the full desktop window takes its place:
// a window titled with the product name that answers what other copies and
// the start-up send it.
//
// At its first idle pass it publishes its handle in the per-user values
// "OndoMainWindowHandle" and "OndoAppWindowHandle". It answers
// "WM_ONDO_ACTIVATE" (comes to the front), 1524 (takes the saved-search path
// from "OpenSavedSearchWhileRunning" and comes to the front), and
// "WM_CLOSE_VANTREL" and WM_CLOSE (closes); any other message (1525, the
// search server switch, and copy-data among them) goes to the table of
// main-window handlers (core/mainwindowhandlers.h). While it exists it is the desktop main window
// that other threads post to. Closing takes the closing mutex, gives up the
// running mutex, clears both handle values, saves the scan states and stops
// the scanner thread (up to 1000 ms) and ends the message loop.
//
// While it is made it starts the file source's incremental scan timer (its
// interval and ticks from the start-up services); a tick after the closing
// began does nothing.
//
// While it is made, the scanners' saved states are read back when [General]
// "RestoreScanStates" is on; otherwise that setting is turned on, so the
// states are restored from the second run on.
//
// While it is made it also: takes the start-up phase times (core/metrics.h);
// becomes the target of crash reports from other threads (it handles
// WM_SHOW_CRASH_REPORT); places the scanning progress bar of the start-up
// services; makes the daily usage-log decision (a beta build first turns
// usage upload on), which starts the usage session when upload is allowed;
// empties the product temp folder; and follows the passes of the main loop
// (TMainLoopPasses), refreshing the progress bar at each; a timer makes a
// pass at least every kStatusRefreshMs. Its destruction
// ends the usage session (the metrics block, with the time from the close
// request on as the shutdown time, goes to "usage.log"), stops
// being the crash-report target and frees the upload thread.
#include <QWidget>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "core/startupservices.h"
#include "platform/winbus.h"

class QLabel;
class QTimer;

namespace ondo {

class TMainLoopPasses;

inline constexpr const char* kMainWindowClass = "TDesktopMainForm";
inline constexpr int kStatusRefreshMs = 300;

class TPlainMainWindow : public QWidget, public TMainWindowBase {
 public:
  TPlainMainWindow();
  ~TPlainMainWindow() override;

  bool RestartRequested() const override { return restartRequested_; }
  std::string HandOverPath() const override { return handOverPath_; }
  QWidget* Widget() override { return this; }
  void ShowWindow() override { show(); }

  platform::HWND Handle() const;
  const std::string& SavedSearchToOpen() const { return savedSearch_; }
  void BringToFront();
  // Null when the services give no interval.
  QTimer* IncrementalScanTimer() const { return scanTimer_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  bool HandleMessage(platform::Msg& msg);
  void PublishHandles();
  static void StartUsageLogging();
  static void RestoreScanStates();
  void StartIncrementalScanTimer();

  std::unique_ptr<platform::MessageWindow> window_;
  QLabel* status_ = nullptr;
  QTimer* scanTimer_ = nullptr;
  TMainLoopPasses* passes_ = nullptr;
  std::string savedSearch_;
  std::string handOverPath_;
  bool restartRequested_ = false;
  std::optional<std::chrono::steady_clock::time_point> closeRequested_;
};

}  // namespace ondo
