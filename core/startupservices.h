#pragma once
// What the start-up and the shutdown call of the parts built on top of the
// core: the installer and uninstaller, the tray helper, the splash window,
// the main window and the index library. Each member has the least behaviour
// the start-up needs; the subsystems that own them install their own
// TStartupServices (main.cpp composes the program's).
#include <memory>
#include <string>

#include "platform/winbus.h"

class QWidget;

namespace ondo {

// The core's view of the main window.
class TMainWindowBase {
 public:
  virtual ~TMainWindowBase() = default;
  // Set during creation or later when the program must start again.
  virtual bool RestartRequested() const = 0;
  // A program to start at shutdown (with the start value handOverRequested).
  virtual std::string HandOverPath() const = 0;
  virtual bool EmailMode() const { return false; }
  virtual void ReloadSearchesTrees() {}
  // Lets the message loop show the window.
  virtual void ClearAlreadyShown() {}
  virtual QWidget* Widget() = 0;
  // Shows the window now (the e-mail and file-open modes show it at once).
  virtual void ShowWindow() {}
};

// The splash window of the start.
class TSplashBase {
 public:
  virtual ~TSplashBase() = default;
  virtual void SetText(const std::string& text) = 0;
};

class TStartupServices {
 public:
  virtual ~TStartupServices() = default;

  // Installer, uninstaller and administrator install.
  virtual std::string LoadGraphicsDllFromPayload() { return {}; }  // path of the module, "" for none
  virtual void ApplyEditionFileNames() {}
  virtual void MigrateLegacyRegistry() {}
  virtual bool CheckInstallConflicts() { return false; }
  virtual bool AdminShowSplashFirstRun(const std::string& /*programFolder*/) { return true; }
  virtual void MigrateLegacyDataFolder() {}
  virtual std::string AdminNewDataPath(const std::string& /*programFolder*/) { return {}; }
  virtual void ExtractZipMembers(const std::string& /*zipPath*/, const std::string& /*target*/) {}
  virtual void RunAdminInstall(const std::string& /*programFolder*/) {}
  virtual void RunUninstall() {}
  virtual bool RunInstaller() { return false; }
  virtual void ReleaseGraphicsDll() {}
  virtual void DeleteLegacyRegistry() {}
  virtual void RegisterComDlls(const std::string& /*programFolder*/) {}
  virtual void CopyDevelopmentDataFiles() {}
  // Mail clients and the portal.
  virtual void LoadPortalSignOnSettings() {}
  // Main window and tray helper. The core has no window: these defaults
  // bring nothing to the front, make no main window (the start-up then runs
  // no message loop) and no splash; the widget layer's services
  // (core/widgets/widgetservices.h) make the real ones.
  virtual bool StartedMinimized() { return false; }
  virtual void StartOndoSystray() {}
  virtual void KillOndoSystray() {}
  virtual void BringApplicationToFront() {}
  virtual std::unique_ptr<TMainWindowBase> CreateMainWindow() { return nullptr; }
  // Panes: the splash window, the desktop header window, the working set.
  virtual std::unique_ptr<TSplashBase> CreateSplash(bool /*stayOnTop*/) { return nullptr; }
  virtual void FreeDesktopHeaderForm() {}
  virtual void TrimWorkingSet() {}
  // Scanning: the var conduits.
  virtual void CreateVarConduits() {}
  // The scanning settings (indexed folders, content extensions, switches):
  // read into the var conduit once while the window starts, written back
  // when it closes.
  virtual void LoadScannerSettings() {}
  virtual void SaveScannerSettings() {}
  // At close, after the scanner settings: the searches' working copies, the
  // searches trees and the hot keys.
  virtual void SaveSearchesTrees() {}
  // The scanning progress bar of the main window: made (owned by `window`)
  // while the window is made, or null for none; refreshed at the end of every
  // pass of the main loop.
  virtual QWidget* CreateScanningProgressBar(QWidget* /*window*/) { return nullptr; }
  virtual void UpdateScanningProgressBar() {}
  // The index library: binds it or ends the process with exit code 11.
  virtual void BindIndexLibrary() {}
};

TStartupServices& StartupServices();
void SetStartupServices(std::unique_ptr<TStartupServices> services);

// The splash window while it exists (null otherwise).
TSplashBase* SplashWindow();
void SetSplashWindow(std::unique_ptr<TSplashBase> splash);
// Shows a start-up text on the splash window when there is one.
void SetStartupProgressText(const std::string& text);

}  // namespace ondo

namespace ondo {

// Set once when the main window's closing sequence begins; read without a
// lock.
bool ProgramClosing();
void SetProgramClosing(bool closing);

}  // namespace ondo
