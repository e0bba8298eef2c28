#pragma once
// The installer's run: the program file started under another name (or
// with "~!~TestInst~!~") checks its payload and the installations already
// there, runs the install steps and starts the installed program.
#include <functional>
#include <string>

namespace ondo {

// What the flow asks of the rest of the program.
struct TInstallFlowLinks {
  std::function<bool()> notesClientLoads;  // the Notes client integration loads (needs a restart)
  std::function<void()> closeTrayHelper;
};

// Points the machine registry at the default installation, then finds the
// edition's graphics module in the payload of `programFile` (as an entry or
// inside a ".zip" entry) and copies it into the product temp folder; its
// path, "" when there is none.
std::string LoadGraphicsDllFromPayload(const std::string& programFile);

// True when the installed version text is newer than this build's (both
// read as version texts: "2001a" is newer than "2000", and than "2001").
bool InstalledVersionIsNewer(const std::string& installed, const std::string& build);

// Installer mode only: true when the install must not go on (a newer
// version is installed and the user declines to overwrite it, or the other
// edition is installed). Closes a running copy of the program otherwise.
bool CheckInstallConflicts();

// The one-time install flow; false outside installer mode or when nothing
// was installed. Records exit code 4 (the installed program started, or was
// not to start) or 2 (a restart was chosen instead).
bool RunOneTimeInstall(const std::string& programFile, const TInstallFlowLinks& links);

// Workgroup-server edition only, while the web server runs: stops it for the
// install (`forInstall`) or the uninstall; a refusal ends the process
// ("Installation Cancelled!" or "Uninstall Cancelled!", code 6). True when
// it was stopped.
bool StopWebServerForSetup(bool forInstall);
// Workgroup-server edition only: starts the web server again; true then.
bool StartWebServerAfterSetup(bool forInstall);

// The portal edition's upgrade notice: its page text, ending in the home page.
std::string UpgradeNoticeText(const std::string& homePage);

// The restart prompt; true for "Restart Now" (then the restart is requested,
// and "Unable to reboot" shown when it is refused).
bool AskRestart();

}  // namespace ondo
