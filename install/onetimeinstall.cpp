/*
 * Carries out one installation from start to end. Install picks the folder through ChooseFolder,
 * switches the machine registry to it, copies the program file, unpacks the payload and then
 * registers the result. The order matters: registry imports and entries must land in the chosen
 * installation's registry, and the file list made on registering must see the unpacked files. A
 * step that fails does not return, so the code after it can rely on its success.
 */
#include "install/onetimeinstall.h"

#include <QDateTime>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include "core/messages.h"
#include "core/processstate.h"
#include "core/settings/productregistry.h"
#include "core/settings/buildidentity.h"
#include "install/appendedfiles.h"
#include "install/installanswers.h"
#include "install/installfiles.h"
#include "install/installpaths.h"
#include "install/installutils.h"
#include "install/payloadinstall.h"
#include "install/registerinstall.h"

namespace ondo {
namespace {

namespace fs = std::filesystem;

bool g_upgrade = false;

// Gives the folder a trailing "/", which lets Install add file names directly and cut exactly one
// character to get the bare folder.
std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

bool InstallWasUpgrade() { return g_upgrade; }

TOneTimeInstall::TOneTimeInstall(std::string programFile) : programFile_(std::move(programFile)) {}

std::string TOneTimeInstall::ChooseFolder(bool& upgrade) {
  const std::string earlier = InstallFolderFromUninstallEntry();
  upgrade = !earlier.empty();
  if (upgrade) return WithSlash(earlier);
  // Reached only when no uninstall entry names a folder; an upgrade has returned by now and does
  // not write these two first-install values.
  WriteProductRegString("InitialInstallTime", QDateTime::currentDateTime().toString(Qt::ISODate).toStdString(), true);
  WriteProductRegString("InitialInstallVersion", VersionText(), true);
  // The wizard's folder: answered in advance, or the default installation's
  // when the user agrees; no answer (headless) cancels.
  const TInstallAnswers answers = InstallAnswers();
  if (!answers.folder.empty()) return WithSlash(answers.folder);
  const std::string folder = ProgramFolderOfPrefix(DefaultInstallPrefix());
  const int answer = ShowMessageDialog("Install " + ProductName() + " into " + folder + "?",
                                       TMsgDlgType::Confirmation, mbYes | mbNo, 0, mrNo, true);
  // Any answer but Yes falls through to TerminateInstall, which never returns, so no return
  // statement is needed at the end.
  if (answer == mrYes) return WithSlash(folder);
  TerminateInstall("Installation Cancelled!", TMsgDlgType::Information, 6);
}

void TOneTimeInstall::Install(bool& runAfterInstall, std::string& installedProgram) {
  installedProgram.clear();
  runAfterInstall = true;
  WriteInstallerLog("Installing...");
  g_upgrade = false;
  bool upgrade = false;
  installFolder_ = ChooseFolder(upgrade);
  // "/usr/local/lib/ondo/" becomes "/usr/local/lib/ondo", the form in which the prefix can be
  // recognised.
  const std::string folder = installFolder_.substr(0, installFolder_.size() - 1);
  // From here the machine registry is the chosen installation's.
  UseInstallationRegistry(folder);
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) TerminateInstall("Error creating directory " + folder + "; Install terminated.", TMsgDlgType::Information, 6);
  const std::string target = installFolder_ + ProgramFileName();
  std::string error;
  if (!ReplaceFile(programFile_, fs::file_size(programFile_, ec), target, InstallFileMode(ProgramFileName()), error)) {
    WriteInstallerLog(error);
    TerminateInstall("The directory you have choosen to have " + ProductName() +
                         " installed in does not have sufficient privileges. Please either choose a new directory "
                         "or change this directory to have read/write privleges.",
                     TMsgDlgType::Error, 5);
  }
  ExtractPayloadEntries(programFile_, folder);
  // Removed before registering, so that the file list does not name it.
  std::remove((installFolder_ + kPayloadCheckEntry).c_str());
  if (!RegisterInstallation(folder, error)) {
    WriteInstallerLog(error);
    TerminateInstall("Installation Cancelled!  " + error, TMsgDlgType::Information, 6);
  }
  WriteProductRegInteger("FirstRunAfterInstall", 1, true);
  const TInstallAnswers answers = InstallAnswers();
  // Without an answer given in advance, the true set at the start stands.
  if (answers.runAfter) runAfterInstall = *answers.runAfter;
  installedProgram = target;
  // Set only once all steps are through; until then InstallWasUpgrade gives false.
  g_upgrade = upgrade;
  WriteInstallerLog("Done installing...");
}

}  // namespace ondo
