#pragma once
// The main window's side of scan scheduling and the start-up scanner set-up.
//
// TFormTimers are the form timers of a main window: DailyScanTimer (10 s,
// the daily check), ScanPriorityTimer (1 s, the current tab's priority
// record to the scanner thread), NewDayTimer (10 s, the usage log's day
// change and daily upload decision), SendNowLog (1 h, the upload of
// "sendnow.log"), SearchUsageLogTimer (5 s; the search usage log connects
// its work) and ModalCheckTimer (no work; dialogs switch it off and on).
// EnableScanTimers switches them (and, on the desktop window, every owned
// incremental timer) on or off; the embedded window's call touches only its
// own form timers. The idle handler runs IdleStep: the scan-completion
// restart of the incremental timers.
//
// InstallScanScheduling puts the scheduling settings behind the options
// dialog's links, the e-mail sources' scheduling and the user tabs' scan
// hooks; FillScanSchedulingTargets gives the window's handlers of
// WM_SET_INCREMENTAL_SCAN_TYPE and WM_ENABLE_INCREMENTAL_TIMER
// (mainwindow/window/windowmessages.h) the setters.
//
// User-interface thread only.
#include <QObject>

#include <memory>
#include <string>

#include "scanning/scannersetup.h"
#include "scanning/scantimers.h"
#include "mainwindow/window/windowmessages.h"

class QTimer;

namespace ondo {

class TFormTimers : public QObject {
 public:
  TFormTimers(bool desktop, QObject* parent);

  void EnableScanTimers(bool on);
  // The scan-completion step of the idle handler (desktop window).
  void IdleStep();

  void DailyScanTimerTimer();
  void ScanPriorityTimerTimer();
  void NewDayTimerTimer();
  void SendNowLogTimer();

  QTimer* DailyScanTimer() const { return daily_; }
  QTimer* ScanPriorityTimer() const { return priority_; }
  QTimer* NewDayTimer() const { return newDay_; }
  QTimer* SendNowLog() const { return sendNow_; }
  QTimer* SearchUsageLogTimer() const { return searchUsage_; }
  QTimer* ModalCheckTimer() const { return modalCheck_; }

 private:
  QTimer* MakeTimer(const char* name, int interval);

  const bool desktop_;
  QTimer* daily_;
  QTimer* priority_;
  QTimer* newDay_;
  QTimer* sendNow_;
  QTimer* searchUsage_;
  QTimer* modalCheck_;
  TScanCompletion completion_;
  std::string today_;
};

// The priority record of the desktop window's current tab (force false):
// its columns' captions and their search texts in lower case; tab -1 when
// the window has no current tab.
TScanPriorityStruct CurrentScanPriority();

// Fills the set-up record from the settings (see scanning/scannersetup.h),
// writing back what the reading consumes: General "EmailClientsChecked" 1,
// "ShowRescanMessage" false, "RemoveSomeAutoScans1" true, and the per-user
// "PrevRunHadStellent".
TSetupScannersStruct BuildSetupScannersStruct();

// Once, when the per-user administrator key cannot be opened for reading:
// writes back the settings that have administrator overrides (indexed
// folders, content formats, the usage-upload choice, the scan settings) and
// fills the lock values.
void SeedAdminSettings();

void InstallScanScheduling();
void FillScanSchedulingTargets(TWindowMessageTargets& targets);

}  // namespace ondo
