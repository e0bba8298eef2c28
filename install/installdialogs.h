#pragma once
// The installer's own forms (install/widgets/) plug in here; without them,
// and wherever no one can answer (headless), the flow asks through message
// boxes, whose texts go to the event log and whose defaults answer.
#include <functional>
#include <string>

namespace ondo {

struct TInstallDialogs {
  // The install note: the text and its one button's caption; the modal result.
  std::function<int(const std::string& text, const std::string& button)> showNote;
  // The restart prompt: true for "Restart Now" (the form asks for the restart).
  std::function<bool()> askRestart;
  // The portal edition's upgrade notice: true to go on with the install.
  std::function<bool(const std::string& homePage)> upgradeNotice;
};

void SetInstallDialogs(TInstallDialogs dialogs);
// The forms in force: empty members when none plug in or the run is headless.
TInstallDialogs InstallDialogs();

// The portal edition's home page named at the end of the upgrade notice:
// state.ini [General] PortalHomePage.
std::string PortalHomePage();
inline constexpr const char* kDefaultPortalHomePage = "http://desktop.tellan.com/";

}  // namespace ondo
