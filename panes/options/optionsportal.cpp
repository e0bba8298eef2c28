// The options dialog's portal sign-in page: its fields from the conduit and
// the rules that enable them. Changing the portal ID and signing on belong to
// the portal services, which the page does not reach yet.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>

#include "panes/options/optionsform.h"
#include "scanning/varconduit.h"

namespace ondo {

// Loads the fields from the conduit with updating_ set, then works out the enabled states once all
// four values are in place.
void TOptionsForm2::FillPortalFields() {
  auto view = GetScannerVarConduit(true);
  // The earlier value is restored at the end, so a call made during a larger update does not clear
  // the flag too soon.
  const bool wasUpdating = updating_;
  updating_ = true;
  Control<QLineEdit>("TellanUserNameEdit")->setText(QString::fromStdString(view->GetTellanUserName()));
  // A password that is not to be remembered is left blank, which in turn disables both check
  // boxes.
  Control<QLineEdit>("TellanPasswordEdit")
      ->setText(view->GetTellanRemember() ? QString::fromStdString(view->GetTellanPassword()) : QString());
  Control<QCheckBox>("TellanRememberIDCheck")->setChecked(view->GetTellanRemember());
  Control<QCheckBox>("TellanAutoSignInCheck")->setChecked(view->GetTellanAutoSignIn());
  updating_ = wasUpdating;
  PortalFieldsChanged();
}

// True means the caller may go on: during a timer run, with an ID present, or for a source other
// than 12 and 13. Otherwise the user is asked for an ID, and a missing service or a declined
// dialog gives false.
bool TOptionsForm2::EnsurePortalID(bool indexNow) {
  if (inTimer_ || !Control<QLineEdit>("TellanUserNameEdit")->text().isEmpty()) return true;
  const auto& services = OptionsServices();
  int purpose = 0;
  if (source_ == 12) {
    purpose = 1;
  } else if (source_ == 13) {
    if (!services.messengerArchiving || !services.messengerArchiving()) return false;
    purpose = 2;
  } else {
    return true;
  }
  if (!services.portalIdDialog || !services.portalIdDialog(purpose, indexNow)) return false;
  FillPortalFields();
  return true;
}

// Each field unlocks the next: an ID enables the password, and a password enables both boxes. The
// last line reads the state just set, so the order matters.
void TOptionsForm2::PortalFieldsChanged() {
  auto* id = Control<QLineEdit>("TellanUserNameEdit");
  auto* password = Control<QLineEdit>("TellanPasswordEdit");
  auto* remember = Control<QCheckBox>("TellanRememberIDCheck");
  auto* autoSignIn = Control<QCheckBox>("TellanAutoSignInCheck");
  password->setEnabled(!id->text().isEmpty());
  remember->setEnabled(!password->text().isEmpty());
  autoSignIn->setEnabled(remember->isEnabled());
}

void TOptionsForm2::WirePortalPage() {
  auto* id = Control<QLineEdit>("TellanUserNameEdit");
  auto* password = Control<QLineEdit>("TellanPasswordEdit");
  connect(id, &QLineEdit::textChanged, this, [this] { PortalFieldsChanged(); });
  connect(password, &QLineEdit::textChanged, this, [this] { PortalFieldsChanged(); });
  // Both choices are stored and the conduit's settings saved at once.
  auto storeAtOnce = [this](bool remember) {
    if (updating_) return;
    auto* autoSignIn = Control<QCheckBox>("TellanAutoSignInCheck");
    if (remember) {
      const bool on = Control<QCheckBox>("TellanRememberIDCheck")->isChecked();
      autoSignIn->setEnabled(on);
      // Signing in automatically is dropped along with the remembered password.
      if (!on) autoSignIn->setChecked(false);
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto view = GetScannerVarConduit(true);
    if (remember) {
      view->SetTellanRemember(Control<QCheckBox>("TellanRememberIDCheck")->isChecked());
    }
    view->SetTellanAutoSignIn(autoSignIn->isChecked());
    view->SaveSettings();
    QApplication::restoreOverrideCursor();
  };
  // clicked comes from the user only, so the setChecked calls in FillPortalFields do not save
  // anything.
  connect(Control<QCheckBox>("TellanRememberIDCheck"), &QCheckBox::clicked, this,
          [storeAtOnce] { storeAtOnce(true); });
  connect(Control<QCheckBox>("TellanAutoSignInCheck"), &QCheckBox::clicked, this,
          [storeAtOnce] { storeAtOnce(false); });
}

}  // namespace ondo
