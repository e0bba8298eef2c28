#include "install/installflow.h"

#include <filesystem>
#include <system_error>

#include "core/closerunning.h"
#include "core/exitcodes.h"
#include "core/graphicsmodule.h"
#include "core/messages.h"
#include "core/processstate.h"
#include "core/settings/buildidentity.h"
#include "core/settings/datafolder.h"
#include "core/settings/productregistry.h"
#include "core/shell.h"
#include "core/singleinstance.h"
#include "core/tempfiles.h"
#include "core/text/asciitext.h"
#include "core/text/versiontexts.h"
#include "install/appendedfiles.h"
#include "install/installanswers.h"
#include "install/installdialogs.h"
#include "install/installpaths.h"
#include "install/installutils.h"
#include "install/onetimeinstall.h"
#include "install/payloadinstall.h"
#include "install/reboot.h"
#include "install/unzip.h"
#include "platform/webserver.h"

namespace ondo {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPortalProductName = "Tellan Desktop Search";

bool EndsWithNoCase(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && EqualsNoCase(std::string_view(text).substr(text.size() - tail.size()), tail);
}

void ShowInstallNote(const std::string& text) {
  const TInstallDialogs dialogs = InstallDialogs();
  if (dialogs.showNote) dialogs.showNote(text, "Cancel Install");
  else ShowMessageDialog(text, TMsgDlgType::Error, mbCancel, 0, mrCancel, true);
}

// The upgrade notice; false when the user cancels.
bool ShowUpgradeNotice() {
  const TInstallDialogs dialogs = InstallDialogs();
  if (dialogs.upgradeNotice) return dialogs.upgradeNotice(PortalHomePage());
  return ShowMessageDialog(UpgradeNoticeText(PortalHomePage()), TMsgDlgType::Information, mbOK | mbCancel, 0, mrOk,
                           true) != mrCancel;
}

}  // namespace

std::string UpgradeNoticeText(const std::string& homePage) {
  return "The installer has detected that you are upgrading from an earlier release of Tellan Desktop Search. This "
         "new, lightweight installer provides support for searching most major file types including email (with new "
         "support for Mozilla Thunderbird), Microsoft Office, Adobe PDF, music, images and text.\n\nIf you want to "
         "expand file type support to include all 200+ file types supported in earlier releases, as well as new file "
         "types supported with this release, please download and install the free expansion pack.\n\nInstructions "
         "on how to download the expansion pack are provided once this installation is complete and at " +
         homePage;
}

std::string LoadGraphicsDllFromPayload(const std::string& programFile) {
  UseInstallationRegistry(ProgramFolderOfPrefix(DefaultInstallPrefix()));
  const std::string module = GraphicsModuleFileName();
  const std::string temp = ProductTempFolder();
  if (temp.empty()) return {};
  TAppendedFiles payload(programFile);
  std::string found;
  for (const TAppendedFile& entry : payload.Entries()) {
    if (!EndsWithNoCase(entry.name, ".zip")) {
      if (!EqualsNoCase(entry.name, module)) continue;
      const std::string path = temp + module;
      if (payload.ExtractToFile(entry.name, path)) found = path;
      break;
    }
    const std::string zip = temp + entry.name;
    if (!payload.ExtractToFile(entry.name, zip)) continue;
    found = ExtractZipMembers(zip, module, true, false);
    std::error_code ec;
    fs::remove(zip, ec);
    if (!found.empty()) break;
  }
  SetPayloadGraphicsCopy(found);
  return found;
}

bool InstalledVersionIsNewer(const std::string& installed, const std::string& build) {
  return CompareVersionTexts(installed, build) > 0;
}

bool CheckInstallConflicts() {
  if (!RunningAsInstaller()) return false;
  if (InstalledVersionIsNewer(ReadProductRegString("Ver", "0", false), RawVersionText())) {
    const TInstallAnswers answers = InstallAnswers();
    const int answer = ShowMessageDialog("You already have a newer version of " + ProductName() +
                                             ", do you really want to overwrite it with this older version?",
                                         TMsgDlgType::Confirmation, mbYes | mbNo, 0,
                                         answers.downgrade.value_or(true) ? mrYes : mrNo, true);
    if (answer == mrNo) return true;
  }
  if (Edition() != kEditionPortal) {
    if (ProductInstalledAs(kPortalProductName) || ProductInstalledAs("TellanDesktopSearch")) {
      ShowInstallNote("We've noticed that Tellan Desktop Search is currently installed.  It is not recommended to run "
                      "both Ondo and Tellan Desktop Search at the same time.\n\nTo install Ondo; click [Cancel "
                      "Install], un-install Tellan Desktop Search, then re-run the Ondo installer.");
      return true;
    }
  } else if (ProductInstalledAs("Ondo Desktop Search") || ProductInstalledAs("Vantrel")) {
    ShowInstallNote("We've noticed that Ondo is currently installed.  It is not recommended to run both Tellan Desktop "
                    "Search and Ondo at the same time.\n\nTo install Tellan Desktop Search; click [Cancel Install], "
                    "un-install Ondo, then re-run the Tellan Desktop Search installer.");
    return true;
  }
  if (InstanceRunning()) CloseRunningInstance();
  return false;
}

// The web-server dialog of the workgroup-server edition is the install
// wizard's; in its place the service is stopped and started directly.
bool StopWebServerForSetup(bool forInstall) {
  if (Edition() != kEditionWorkgroupServer || !platform::IsWebServerRunning()) return false;
  if (!platform::StopWebServer())
    TerminateInstall(forInstall ? "Installation Cancelled!" : "Uninstall Cancelled!", TMsgDlgType::Information, 6);
  return true;
}

bool StartWebServerAfterSetup(bool /*forInstall*/) {
  if (Edition() != kEditionWorkgroupServer) return false;
  if (!platform::StartWebServer()) WriteInstallerLog("Could not start " + std::string(platform::kWebServerUnit));
  return true;
}

bool AskRestart() {
  const TInstallDialogs dialogs = InstallDialogs();
  if (dialogs.askRestart) return dialogs.askRestart();
  const TInstallAnswers answers = InstallAnswers();
  const int answer = ShowMessageDialog(ReplaceProductWord("The computer must be restarted in order to complete "
                                                          "installation of Ondo.") +
                                           "\n\nYes: Restart Now.  No: Restart Later.",
                                       TMsgDlgType::Confirmation, mbYes | mbNo, 0,
                                       answers.restartNow.value_or(false) ? mrYes : mrNo, true);
  if (answer != mrYes) return false;
  if (!RequestReboot()) ShowMessageDialog("Unable to reboot", TMsgDlgType::Information, mbOK, 0, mrOk, true);
  return true;
}

bool RunOneTimeInstall(const std::string& programFile, const TInstallFlowLinks& links) {
  if (!RunningAsInstaller()) return false;
  if (!ValidatePayload(programFile)) {
    ShowMessageDialog("This exe appears to be incomplete.  Please download again.", TMsgDlgType::Error, mbOK, 0, mrOk,
                      true);
    ExitProgram(kExitMissingModule);
  }
  if (Edition() == kEditionPortal && !ReadProductRegString("Ver", "", false).empty()) {
    if (!ShowUpgradeNotice()) ExitProgram(kExitMissingModule);
  }
  const bool webServerStopped = StopWebServerForSetup(true);
  if (links.closeTrayHelper) links.closeTrayHelper();
  bool runAfter = true;
  std::string installed;
  std::string folder;
  {
    TOneTimeInstall install(programFile);
    install.Install(runAfter, installed);
    folder = install.InstallFolder();
  }
  if (installed.empty()) {
    if (webServerStopped) StartWebServerAfterSetup(true);
    return false;
  }
  SetRunningMutex(false);
  SetClosingMutex(true);
  // The installed copy is the program without its payload.
  if (!CutToExecutableImage(installed)) WriteInstallerLog("Could not cut the payload from " + installed);
  if (webServerStopped) StartWebServerAfterSetup(true);
  if (!InstallWasUpgrade() && links.notesClientLoads && links.notesClientLoads() && AskRestart()) {
    SetExitCode(kExitNormal);
    return true;
  }
  if (runAfter && !StartProgram({installed, {}, folder})) WriteInstallerLog("Could not start " + installed);
  SetExitCode(kExitRestarted);
  return true;
}

}  // namespace ondo
