#include "install/widgets/installforms.h"

#include "core/messages.h"
#include "install/installdialogs.h"
#include "install/widgets/installnoteform.h"
#include "install/widgets/rebootform.h"
#include "install/widgets/upgradeform.h"

namespace ondo {

void InstallInstallForms() {
  TInstallDialogs dialogs;
  dialogs.showNote = [](const std::string& text, const std::string& button) {
    TInstallNoteForm form;
    return form.ShowNote(text, button);
  };
  dialogs.askRestart = [] {
    TRebootForm form;
    return form.exec() == mrOk;
  };
  dialogs.upgradeNotice = [](const std::string& homePage) {
    TWexUpgradeForm form(homePage);
    return form.exec() == mrOk;
  };
  SetInstallDialogs(std::move(dialogs));
}

}  // namespace ondo
