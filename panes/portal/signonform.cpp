#include "panes/portal/signonform.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/messages.h"
#include "core/processstate.h"
#include "core/settings/adminini.h"
#include "core/widgets/messagewidgets.h"
#include "panes/options/optionsmodel.h"
#include "platform/messagebox.h"
#include "scanning/scanschedule.h"
#include "scanning/scantimers.h"
#include "scanning/varconduit.h"
#include "search/web/zelquery.h"
#include "sources/portal/messengerlink.h"
#include "sources/portal/portalpages.h"
#include "sources/portal/portalsession.h"
#include "store/alldatabase.h"

namespace ondo {

namespace {

constexpr int kPollMs = 100;
constexpr int kContactsTab = 6;
constexpr int kMessagesTab = 11;
constexpr const char* kShowDialogs = "ShowDialogs";
constexpr const char* kShowAgainKey = "TellanIDAuthDialog";

// The ID, password and the two choices, laid out the same in both forms.
struct TAccountControls {
  QLineEdit* id;
  QLineEdit* password;
  QCheckBox* remember;
  QCheckBox* autoSignIn;
};

TAccountControls AddAccountControls(QWidget* owner, QGridLayout* grid) {
  TAccountControls c{new QLineEdit(owner), new QLineEdit(owner), new QCheckBox("&Remember my Password", owner),
                     new QCheckBox("&Automatically sign in for Tellan web actions", owner)};
  c.id->setObjectName("TellanUserNameEdit");
  c.password->setObjectName("TellanPasswordEdit");
  c.password->setEchoMode(QLineEdit::Password);
  c.remember->setObjectName("TellanRememberIDCheck");
  c.autoSignIn->setObjectName("TellanAutoSignInCheck");
  auto* idLabel = new QLabel("Tellan &ID:", owner);
  idLabel->setBuddy(c.id);
  auto* passwordLabel = new QLabel("&Password:", owner);
  passwordLabel->setBuddy(c.password);
  grid->addWidget(idLabel, 0, 0);
  grid->addWidget(c.id, 0, 1);
  grid->addWidget(passwordLabel, 1, 0);
  grid->addWidget(c.password, 1, 1);
  grid->addWidget(c.remember, 2, 1);
  grid->addWidget(c.autoSignIn, 3, 1);
  const TPortalAccount account = PortalSessionHost().Account();
  c.id->setText(QString::fromStdString(account.id));
  c.password->setText(account.remember ? QString::fromStdString(account.password) : QString());
  c.remember->setChecked(account.remember);
  c.autoSignIn->setChecked(account.autoSignIn);
  c.password->setEnabled(false);
  c.remember->setEnabled(false);
  c.autoSignIn->setEnabled(false);
  return c;
}

// Remember decides whether automatic sign-in can be chosen.
void FollowRemember(QCheckBox* remember, QCheckBox* autoSignIn) {
  autoSignIn->setEnabled(remember->isChecked());
  if (!autoSignIn->isEnabled()) autoSignIn->setChecked(false);
}

QHBoxLayout* Buttons(std::initializer_list<QPushButton*> buttons) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  for (QPushButton* button : buttons) row->addWidget(button);
  return row;
}

}  // namespace

// ---- the sign-on form ----

TTellanSignOnForm::TTellanSignOnForm(QWidget* owner) : QDialog(owner) {
  setObjectName("TellanSignOnForm");
  setWindowTitle(QString::fromStdString(ProductName()));
  auto* layout = new QVBoxLayout(this);
  auto* text = new QLabel(
      "Enter your Tellan ID below to allow your Tellan Messenger archives and Tellan Address Book contacts to be "
      "indexed.",
      this);
  text->setWordWrap(true);
  layout->addWidget(text);
  ErrorLabel = new QLabel("Incorrect Tellan ID or Password.  Please try again.", this);
  ErrorLabel->setStyleSheet("color: red");
  ErrorLabel->hide();
  layout->addWidget(ErrorLabel);
  auto* grid = new QGridLayout;
  const TAccountControls controls = AddAccountControls(this, grid);
  layout->addLayout(grid);
  TellanUserNameEdit = controls.id;
  TellanPasswordEdit = controls.password;
  TellanRememberIDCheck = controls.remember;
  TellanAutoSignInCheck = controls.autoSignIn;
  TellanUserNameEdit->setEnabled(false);
  TellanSignInButton = new QPushButton("&Sign In", this);
  TellanSignInButton->setDefault(true);
  CancelButton = new QPushButton("&Cancel", this);
  layout->addLayout(Buttons({TellanSignInButton, CancelButton}));
  timer_.setInterval(kPollMs);
  connect(&timer_, &QTimer::timeout, this, [this] { TimerTick(); });
  connect(TellanPasswordEdit, &QLineEdit::textChanged, this, [this] { PasswordChanged(); });
  connect(TellanRememberIDCheck, &QCheckBox::clicked, this, [this] { RememberClicked(); });
  connect(TellanSignInButton, &QPushButton::clicked, this, [this] { SignInClick(); });
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  TellanPasswordEdit->setEnabled(!TellanUserNameEdit->text().isEmpty());
  PasswordChanged();
}

void TTellanSignOnForm::PasswordChanged() {
  const bool any = !TellanPasswordEdit->text().isEmpty();
  TellanSignInButton->setEnabled(any);
  TellanRememberIDCheck->setEnabled(any);
  TellanAutoSignInCheck->setEnabled(any);
}

void TTellanSignOnForm::RememberClicked() { FollowRemember(TellanRememberIDCheck, TellanAutoSignInCheck); }

void TTellanSignOnForm::SignInClick() {
  TellanSignInButton->setEnabled(false);
  ErrorLabel->hide();
  if (!StartSignOnAndStore(TellanUserNameEdit->text().toStdString(), TellanPasswordEdit->text().toStdString(),
                           TellanRememberIDCheck->isChecked(), TellanAutoSignInCheck->isChecked())) {
    ErrorLabel->show();
    TellanSignInButton->setEnabled(true);
    return;
  }
  timer_.start();
}

void TTellanSignOnForm::TimerTick() {
  if (SignOnRunning()) return;
  timer_.stop();
  if (SignOnSucceeded()) {
    accept();
    return;
  }
  ErrorLabel->show();
  TellanSignInButton->setEnabled(true);
}

// ---- the ID dialog ----

TTellanAuthForm::TTellanAuthForm(QWidget* owner) : QDialog(owner) {
  setObjectName("TellanAuthForm");
  setWindowTitle("Sign In");
  auto* layout = new QVBoxLayout(this);
  InfoLabel = new QLabel(QString::fromStdString(ProductName()) +
                             " can index your Tellan Messenger conversations and Tellan Address Book Contacts.  To "
                             "activate these features now, enter your Tellan ID and Password below.  To activate "
                             "these features later, go to Tools \\ Options \\ Tellan",
                         this);
  InfoLabel->setWordWrap(true);
  layout->addWidget(InfoLabel);
  auto* newUser = new QGroupBox("New User?", this);
  auto* newUserLayout = new QHBoxLayout(newUser);
  TellanGetIDButton = new QPushButton("Get a &Tellan ID", newUser);
  newUserLayout->addWidget(TellanGetIDButton);
  newUserLayout->addStretch();
  layout->addWidget(newUser);
  auto* options = new QGroupBox("Already have a Tellan ID?", this);
  auto* grid = new QGridLayout(options);
  const TAccountControls controls = AddAccountControls(options, grid);
  layout->addWidget(options);
  TellanUserNameEdit = controls.id;
  TellanPasswordEdit = controls.password;
  TellanRememberIDCheck = controls.remember;
  TellanAutoSignInCheck = controls.autoSignIn;
  ShowAgainCheck = new QCheckBox("Do not show this message again", this);
  layout->addWidget(ShowAgainCheck);
  OKButton = new QPushButton("OK", this);
  OKButton->setDefault(true);
  CancelButton = new QPushButton("Cancel", this);
  layout->addLayout(Buttons({OKButton, CancelButton}));
  shownId_ = TellanUserNameEdit->text().toStdString();
  timer_.setInterval(kPollMs);
  connect(&timer_, &QTimer::timeout, this, [this] { TimerTick(); });
  connect(TellanUserNameEdit, &QLineEdit::textChanged, this, [this] { UserNameChanged(); });
  connect(TellanUserNameEdit, &QLineEdit::editingFinished, this, [this] { UserNameExit(); });
  connect(TellanPasswordEdit, &QLineEdit::textChanged, this, [this] { PasswordChanged(); });
  connect(TellanPasswordEdit, &QLineEdit::editingFinished, this, [this] { PasswordExit(); });
  connect(TellanRememberIDCheck, &QCheckBox::clicked, this, [this] {
    RememberClicked();
    StoreChoices();
  });
  connect(TellanAutoSignInCheck, &QCheckBox::clicked, this, [this] { StoreChoices(); });
  connect(TellanGetIDButton, &QPushButton::clicked, this, [] { OpenPortalSignUpPage(); });
  connect(OKButton, &QPushButton::clicked, this, [this] { OKClick(); });
  connect(CancelButton, &QPushButton::clicked, this, [this] { CancelClick(); });
  UserNameChanged();
  PasswordChanged();
}

void TTellanAuthForm::SetPurpose(int purpose) {
  if (purpose == 1) {
    setWindowTitle("Indexing Tellan Address Book");
    InfoLabel->setText(
        "Indexing Tellan Address Book requires a valid Tellan ID.  To activate this feature, enter your Tellan ID "
        "and Password below.");
  } else if (purpose == 2) {
    setWindowTitle("Indexing Tellan Messenger");
    InfoLabel->setText(
        "Indexing Tellan Messenger conversations requires a valid Tellan ID.  To activate this feature, enter your "
        "Tellan ID and Password below.");
  } else {
    return;
  }
  purpose_ = purpose;
  ShowAgainCheck->hide();
}

void TTellanAuthForm::UserNameChanged() {
  TellanPasswordEdit->setEnabled(!TellanUserNameEdit->text().isEmpty());
  OKButton->setEnabled(TellanPasswordEdit->isEnabled());
}

void TTellanAuthForm::PasswordChanged() {
  TellanRememberIDCheck->setEnabled(!TellanPasswordEdit->text().isEmpty());
  TellanAutoSignInCheck->setEnabled(TellanRememberIDCheck->isEnabled() && TellanRememberIDCheck->isChecked());
}

void TTellanAuthForm::RememberClicked() { FollowRemember(TellanRememberIDCheck, TellanAutoSignInCheck); }

void TTellanAuthForm::StoreChoices() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  TPortalAccount account = PortalSessionHost().Account();
  account.remember = TellanRememberIDCheck->isChecked();
  account.autoSignIn = TellanAutoSignInCheck->isChecked();
  PortalSessionHost().StoreAccount(account);
  QApplication::restoreOverrideCursor();
}

void TTellanAuthForm::UserNameExit() {
  const std::string configured = GetPortalID();
  const std::string typed = TellanUserNameEdit->text().toStdString();
  if (typed == configured) {
    TellanUserNameEdit->setText(QString::fromStdString(configured));
    return;
  }
  if (!configured.empty() && !typed.empty() && IsPortalIdentity(configured, typed)) {
    PortalSessionHost().StoreAccount({typed, TellanPasswordEdit->text().toStdString(),
                                      TellanRememberIDCheck->isChecked(), TellanAutoSignInCheck->isChecked()});
    return;
  }
  if (!configured.empty()) {
    const std::string question =
        typed.empty() ? "Removing your Tellan ID will remove all information about \"" + configured +
                            "\" from the index.\r\n\r\nAre you sure you want to remove your Tellan ID?"
                      : "Changing your Tellan ID to \"" + typed + "\" will remove all information about \"" +
                            configured + "\" from the index.\r\n\r\nAre you sure you want to change your Tellan ID?";
    if (ShowMessageDialog(question, TMsgDlgType::Confirmation, mbYes | mbNo, 0, mrNo, true) != mrYes) {
      TellanUserNameEdit->setText(QString::fromStdString(configured));
      return;
    }
    QueuePortalUserRemoval(configured);
    TellanPasswordEdit->clear();
    TellanRememberIDCheck->setChecked(true);
    TellanRememberIDCheck->setEnabled(false);
    TellanAutoSignInCheck->setChecked(true);
    TellanAutoSignInCheck->setEnabled(false);
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  PortalSessionHost().StoreAccount({typed, TellanPasswordEdit->text().toStdString(),
                                    TellanRememberIDCheck->isChecked(), TellanAutoSignInCheck->isChecked()});
  QApplication::restoreOverrideCursor();
  if (typed.empty()) {
    SwitchPortalIncrementalScans(false);
  } else if (purpose_ != 0) {
    SwitchPortalIncrementalScans(true);
  }
}

void TTellanAuthForm::PasswordExit() {
  const std::string typed = TellanPasswordEdit->text().toStdString();
  if (typed.empty() || typed == GetPortalPassword() || PortalUnreachable()) return;
  if (StartSignOnAndStore(TellanUserNameEdit->text().toStdString(), typed, TellanRememberIDCheck->isChecked(),
                          TellanAutoSignInCheck->isChecked())) {
    timer_.start();
  }
}

void TTellanAuthForm::SaveShowAgain() {
  if (purpose_ == 0 && StateIni() != nullptr) StateIni()->WriteBool(kShowDialogs, kShowAgainKey, !ShowAgainCheck->isChecked());
}

// The address book is scanned now: incremental scans on, and a run asked of
// its scanner (the messenger source is not built yet).
void TTellanAuthForm::ApplyIDToSources() {
  SwitchPortalIncrementalScans(true);
  if (CheckMessengerArchiving()) SetMessengerScanState(1);
  try {
    IScannerVarConduit conduit = GetScannerVarConduit(true);
    TCurScanState state = conduit->GetCurScanState(kAllDatabaseIdValue, 12);
    state.SetInitiatedByUser(0);
    state.SetScanState(1);
    conduit->WriteCurScanState(state);
  } catch (const std::exception&) {
    // no address-book scanner in this run
  }
}

void TTellanAuthForm::OKClick() {
  OKButton->setFocus();
  if (TellanUserNameEdit->text().toStdString() != GetPortalID()) UserNameExit();
  if (TellanPasswordEdit->text().toStdString() != GetPortalPassword()) PasswordExit();
  SaveShowAgain();
  if (!waitForSignOn) {
    NotifyMainFormOnSignOnFailure();
    accept();
    return;
  }
  if (SignOnRunning()) {
    closeWhenSignedOn_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    return;
  }
  if (purpose_ == 0) ApplyIDToSources();
  accept();
}

void TTellanAuthForm::CancelClick() {
  SaveShowAgain();
  reject();
}

void TTellanAuthForm::TimerTick() {
  if (SignOnRunning()) return;
  timer_.stop();
  if (closeWhenSignedOn_) QApplication::restoreOverrideCursor();
  if (!SignOnSucceeded()) {
    TellanPasswordEdit->clear();
    ShowMessageDialog(LoginErrorText(), TMsgDlgType::Error, mbOK, 0, mrOk, true);
  } else if (closeWhenSignedOn_) {
    if (purpose_ == 0) ApplyIDToSources();
    accept();
  }
  closeWhenSignedOn_ = false;
}

void SwitchPortalIncrementalScans(bool on) {
  for (const auto& [kind, tab] : {std::pair{12, kContactsTab}, std::pair{13, kMessagesTab}}) {
    SetIncrementalScanType(kAllDatabaseIdValue, on ? 1 : 0, kind);
    EnableIncrementalScanTimer(on, tab, kind);
  }
}

bool ShowPortalIdDialog(int purpose, bool waitForSignOn) {
  if (platform::IsHeadless()) return false;
  TTellanAuthForm form(TopModalWindow());
  form.SetPurpose(purpose);
  form.waitForSignOn = waitForSignOn;
  TDialogForm shown(&form);
  return ShowModalTracked(shown, QDialog::Rejected, true) == QDialog::Accepted;
}

void InstallPortalForms() {
  SetPortalSignOnPrompt([] {
    if (platform::IsHeadless()) return false;
    TTellanSignOnForm form(TopModalWindow());
    TDialogForm shown(&form);
    return ShowModalTracked(shown, QDialog::Rejected, true) == QDialog::Accepted;
  });
  TOptionsServices options = OptionsServices();
  options.portalIdDialog = [](int purpose, bool indexNow) { return ShowPortalIdDialog(purpose, indexNow); };
  SetOptionsServices(options);
}

}  // namespace ondo
