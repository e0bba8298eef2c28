#include "panes/dialogs/sendfiledialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>

#include "core/messages.h"
#include "core/processstate.h"
#include "core/settings/adminini.h"
#include "core/text/versiontexts.h"
#include "core/widgets/messagewidgets.h"
#include "store/mail/mailsend.h"

namespace ondo {

TSendFileDialog::TSendFileDialog(QWidget* parent, TSender sender) : QDialog(parent), sender_(std::move(sender)) {
  setWindowTitle("Error Viewing File");
  auto* layout = new QVBoxLayout(this);
  Label1 = new QLabel(this);
  Label1->setWordWrap(true);
  Label2 = new QLabel(QString::fromStdString(ReplaceProductWord(
                          "Sending this file to Ondo development will help us determine the cause of the problem and "
                          "prevent the crash from occurring in the future.")),
                      this);
  Label2->setWordWrap(true);
  layout->addWidget(Label1);
  layout->addWidget(Label2);
  auto* buttons = new QHBoxLayout;
  SendButton = new QPushButton("Send File Now", this);
  DontSendButton = new QPushButton("Don't Send", this);
  SendButton->setDefault(true);
  buttons->addStretch();
  buttons->addWidget(SendButton);
  buttons->addWidget(DontSendButton);
  layout->addLayout(buttons);
  connect(SendButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(DontSendButton, &QPushButton::clicked, this, &QDialog::reject);
  if (!sender_)
    sender_ = [](const std::vector<std::string>& files, const std::string& subject, const std::string& recipient) {
      return SendFilesByMail(files, subject, {recipient}, "", {});
    };
}

std::string TSendFileDialog::Recipient() {
  TAdminIni* ini = StateIni();
  return ini ? ini->AdminReadString("General", "BugReportAddress", "bugs@ondo.example", false) : "bugs@ondo.example";
}

std::vector<std::string> TSendFileDialog::FilesToSend(const std::string& file) {
  std::vector<std::string> files{file};
  const std::filesystem::path data = Identity().dataFolder;
  std::error_code ec;
  if (std::filesystem::exists(data / "crash.log", ec)) files.push_back((data / "crash.log").string());
  else if (std::filesystem::exists(data / "usage.log", ec)) files.push_back((data / "usage.log").string());
  return files;
}

bool TSendFileDialog::Execute(const std::string& file) {
  Label1->setText(QString::fromStdString(
      ReplaceProductWord("The file named \"" + file + "\" has caused Ondo to crash.")));
  TDialogForm form(this);
  if (ShowModalTracked(form, QDialog::Rejected) != QDialog::Accepted) return false;
  return sender_(FilesToSend(file), ReplaceProductWord("Ondo logs"), Recipient());
}

}  // namespace ondo
