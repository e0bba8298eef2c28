#pragma once
// The install steps behind the installer: find an earlier installation (an
// upgrade reuses its folder) or take the folder answered for the wizard,
// copy the program file there, unpack the payload and register the
// installation. Every step that gives up ends the process through
// TerminateInstall.
#include <string>

namespace ondo {

class TOneTimeInstall {
 public:
  // `programFile`: the running installer.
  explicit TOneTimeInstall(std::string programFile);
  // Runs the steps; gives back whether the installed program is to start,
  // and its path.
  void Install(bool& runAfterInstall, std::string& installedProgram);
  // The install folder (with a trailing "/"), once chosen.
  const std::string& InstallFolder() const { return installFolder_; }

 private:
  std::string ChooseFolder(bool& upgrade);

  std::string programFile_;
  std::string installFolder_;
};

// True when the last install found an earlier installation.
bool InstallWasUpgrade();

}  // namespace ondo
