#pragma once
// The program's start-up services: the widget layer's window and splash,
// with the index library of the store, the var conduits, the scanner manager
// and the file scanner of the scanning framework and the tabs' databases. Installed by main before
// the main routine runs.
#include <memory>

#include "core/widgets/widgetservices.h"

namespace ondo {

class TProgramServices : public TWidgetStartupServices {
 public:
  // With the library's listener sinks (errors to the crash reporter).
  void BindIndexLibrary() override;
  // Installed before the scanner thread is resumed.
  void CreateVarConduits() override;
  // The scanning progress bar, fed by the index library's listener.
  QWidget* CreateScanningProgressBar(QWidget* window) override;
  void UpdateScanningProgressBar() override;
  void LoadScannerSettings() override;
  void SaveScannerSettings() override;
  // The autostart entry's "run minimised" (mainwindow/startup/startupfacts.h).
  bool StartedMinimized() override;
  void SaveSearchesTrees() override;
  // The first run's data files: every member of the archive below the folder.
  void ExtractZipMembers(const std::string& zipPath, const std::string& target) override;
  // The desktop main window (TDesktopMainForm). The tabs' databases (the All
  // database among them) exist before the window, so the scanners find where
  // to index once the thread goes on.
  std::unique_ptr<TMainWindowBase> CreateMainWindow() override;
  void TrimWorkingSet() override;
  // The tray helper ondo-systray (mainwindow/window/systray.h).
  void StartOndoSystray() override;
  void KillOndoSystray() override;
  // The installer (install/installflow.h): the graphics module from the
  // payload, the checks against installations already there, the install.
  std::string LoadGraphicsDllFromPayload() override;
  bool CheckInstallConflicts() override;
  bool RunInstaller() override;
  void ReleaseGraphicsDll() override;
  // A shown TPreloadForm (panes/dialogs/preloadform.h) for the running edition.
  std::unique_ptr<TSplashBase> CreateSplash(bool stayOnTop) override;
};

}  // namespace ondo
