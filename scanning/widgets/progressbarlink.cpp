/*
 * Connects the index library's callbacks to the crash reporter and to the current progress bar.
 * The bar is held in a guarded pointer that turns null when its window destroys it, so later
 * notices and updates are dropped.
 */
#include "scanning/widgets/progressbarlink.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include "core/logs/crashreport.h"
#include "scanning/widgets/progressbar.h"
#include "store/indexbinding.h"
#include "scanning/scanschedule.h"

namespace ondo {
namespace {

// Read and written on the user-interface thread only.
QPointer<TScanningProgressBar>& CurrentBar() {
  static QPointer<TScanningProgressBar> bar;
  return bar;
}

void SetYieldingOnUiThread(bool yielding) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  QMetaObject::invokeMethod(
      app,
      [yielding] {
        // The bar is looked up when the queued call runs, not when it is posted, as it may be
        // created or destroyed in between.
        if (TScanningProgressBar* bar = CurrentBar()) bar->SetYielding(yielding);
      },
      Qt::QueuedConnection);
}

}  // namespace

void InstallIndexListenerSinks() {
  IndexListenerSinks sinks;
  sinks.reportError = [](const std::string& context, const std::string& message, bool outOfResources,
                         bool systemError, bool offerUpload) {
    ReportError(context, message, outOfResources, systemError, offerUpload);
  };
  sinks.setYielding = SetYieldingOnUiThread;
  SetIndexListenerSinks(std::move(sinks));
}

QWidget* CreateMainWindowProgressBar(QWidget* window) {
  auto* bar = new TScanningProgressBar(window);
  // A later call redirects updates and yielding notices to the newer bar.
  CurrentBar() = bar;
  return bar;
}

void UpdateMainWindowProgressBar() {
  if (TScanningProgressBar* bar = CurrentBar()) bar->UpdateStatus(kFilesTab);
}

}  // namespace ondo
