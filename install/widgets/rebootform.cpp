#include "install/widgets/rebootform.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/messages.h"
#include "core/text/versiontexts.h"
#include "install/reboot.h"
#include "install/widgets/installformhelpers.h"

namespace ondo {

TRebootForm::TRebootForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QString::fromStdString(ReplaceProductWord("Ondo Installer")));
  auto* layout = new QVBoxLayout(this);
  text_ = new QLabel(
      QString::fromStdString(ReplaceProductWord("The computer must be restarted in order to complete installation of Ondo.")),
      this);
  text_->setWordWrap(true);
  text_->setMinimumWidth(320);
  layout->addWidget(text_);
  auto* buttons = new QHBoxLayout;
  now_ = new QPushButton("Restart Now", this);
  later_ = new QPushButton("Restart Later", this);
  now_->setDefault(true);
  buttons->addStretch();
  buttons->addWidget(now_);
  buttons->addWidget(later_);
  buttons->addStretch();
  layout->addLayout(buttons);
  connect(now_, &QPushButton::clicked, this, [this] { RebootNowClicked(); });
  connect(later_, &QPushButton::clicked, this, [this] { done(mrCancel); });
  FixAndCentre(*this);
}

void TRebootForm::RebootNowClicked() {
  if (!RequestReboot()) ShowMessageDialog("Unable to reboot", TMsgDlgType::Information, mbOK, 0, mrOk, true);
  done(mrOk);
}

}  // namespace ondo
