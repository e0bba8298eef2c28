#pragma once
// The portal sign-on forms (user-interface thread, modal, headless never
// shown):
//
// TTellanSignOnForm: asked for by EnsurePortalSignOn when the stored
// password buys no session. It shows the configured ID (not editable) and
// asks for the password; Sign In starts a sign-on that stores its result and
// polls it every 100 ms: a success closes the form with OK, a failure shows
// the red "Incorrect Tellan ID or Password.  Please try again.".
//
// TTellanAuthForm, the Tellan ID dialog: the ID can be entered, changed or
// removed (a change or removal asks first, then queues the removal of the
// old ID's items and switches the address-book and messenger sources'
// incremental scanning off or on); leaving the password edit with a new
// password signs on at once; a failed sign-on empties the password and shows
// "Tellan Login\r\nIncorrect ID or Password.". Purpose 1 (address book) and
// 2 (messenger) change its caption and text and hide "Do not show this
// message again"; without a purpose that choice is stored as [ShowDialogs]
// "TellanIDAuthDialog" on OK and Cancel. OK with waitForSignOn waits for a
// running sign-on; then, without a purpose, the address book's incremental
// scans are switched on and a scan of it is asked for.
#include <QDialog>
#include <QTimer>

#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ondo {

class TTellanSignOnForm : public QDialog {
 public:
  explicit TTellanSignOnForm(QWidget* owner = nullptr);

  QLabel* ErrorLabel = nullptr;
  QLineEdit* TellanUserNameEdit = nullptr;
  QLineEdit* TellanPasswordEdit = nullptr;
  QCheckBox* TellanRememberIDCheck = nullptr;
  QCheckBox* TellanAutoSignInCheck = nullptr;
  QPushButton* TellanSignInButton = nullptr;
  QPushButton* CancelButton = nullptr;

  void SignInClick();
  void TimerTick();

 private:
  void PasswordChanged();
  void RememberClicked();
  QTimer timer_;
};

class TTellanAuthForm : public QDialog {
 public:
  explicit TTellanAuthForm(QWidget* owner = nullptr);

  void SetPurpose(int purpose);
  int Purpose() const { return purpose_; }
  bool waitForSignOn = false;

  QLabel* InfoLabel = nullptr;
  QLineEdit* TellanUserNameEdit = nullptr;
  QLineEdit* TellanPasswordEdit = nullptr;
  QCheckBox* TellanRememberIDCheck = nullptr;
  QCheckBox* TellanAutoSignInCheck = nullptr;
  QCheckBox* ShowAgainCheck = nullptr;
  QPushButton* TellanGetIDButton = nullptr;
  QPushButton* OKButton = nullptr;
  QPushButton* CancelButton = nullptr;

  // The exit handlers of the two edits (run on focus loss and by OK).
  void UserNameExit();
  void PasswordExit();
  void OKClick();
  void CancelClick();
  void TimerTick();
  // The login error's text (shown through ShowMessageDialog).
  static std::string LoginErrorText() { return "Tellan Login\r\nIncorrect ID or Password."; }

 private:
  void UserNameChanged();
  void PasswordChanged();
  void RememberClicked();
  void StoreChoices();
  void SaveShowAgain();
  void ApplyIDToSources();
  int purpose_ = 0;
  bool closeWhenSignedOn_ = false;
  std::string shownId_;
  QTimer timer_;
};

// The kinds of the portal's two sources and their tabs.
void SwitchPortalIncrementalScans(bool on);

// Installs the sign-on form as EnsurePortalSignOn's prompt, the ID dialog
// as the options dialog's (purpose 1 or 2) and queued event 7's (no
// purpose, unless the user asked not to see it again).
void InstallPortalForms();
// The ID dialog with a purpose; true when it closed with OK.
bool ShowPortalIdDialog(int purpose, bool waitForSignOn);

}  // namespace ondo
