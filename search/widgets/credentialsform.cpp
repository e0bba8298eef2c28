#include "search/widgets/credentialsform.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/messages.h"
#include "core/widgets/messagewidgets.h"
#include "platform/messagebox.h"
#include "search/client/serversearch.h"

namespace ondo {

TServerCredentialsForm::TServerCredentialsForm(const QString& server, QWidget* owner) : QDialog(owner) {
  setWindowTitle("Server Login");
  auto* layout = new QVBoxLayout(this);
  auto* text = new QLabel("The search server " + server + " asks for your user name and password.", this);
  text->setWordWrap(true);
  layout->addWidget(text);
  auto* form = new QFormLayout;
  UserEdit = new QLineEdit(this);
  PasswordEdit = new QLineEdit(this);
  PasswordEdit->setEchoMode(QLineEdit::Password);
  form->addRow("User name:", UserEdit);
  form->addRow("Password:", PasswordEdit);
  layout->addLayout(form);
  auto* buttons = new QHBoxLayout;
  OkButton = new QPushButton("OK", this);
  OkButton->setDefault(true);
  CancelButton = new QPushButton("Cancel", this);
  buttons->addStretch();
  buttons->addWidget(OkButton);
  buttons->addWidget(CancelButton);
  layout->addLayout(buttons);
  connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void InstallServerCredentialsPrompt() {
  SetCredentialsPrompt([](const std::string& server, std::string& user, std::string& password) {
    if (platform::IsHeadless()) return false;
    TServerCredentialsForm form(QString::fromStdString(server), TopModalWindow());
    TDialogForm shown(&form);
    if (ShowModalTracked(shown, QDialog::Rejected) != QDialog::Accepted) return false;
    user = form.UserEdit->text().toStdString();
    password = form.PasswordEdit->text().toStdString();
    form.PasswordEdit->clear();
    return true;
  });
}

}  // namespace ondo
