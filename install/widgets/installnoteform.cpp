#include "install/widgets/installnoteform.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/messages.h"
#include "install/widgets/installformhelpers.h"

namespace ondo {

TInstallNoteForm::TInstallNoteForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Error");
  auto* layout = new QVBoxLayout(this);
  text_ = new QLabel(this);
  text_->setWordWrap(true);
  text_->setMinimumWidth(380);
  layout->addWidget(text_);
  button_ = new QPushButton(this);
  button_->setDefault(true);
  layout->addWidget(button_, 0, Qt::AlignHCenter);
  connect(button_, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

int TInstallNoteForm::ShowNote(const std::string& text, const std::string& buttonCaption) {
  text_->setText(QString::fromStdString(text));
  button_->setText(QString::fromStdString(buttonCaption));
  FixAndCentre(*this);
  const int result = exec();
  return result == QDialog::Rejected ? mrCancel : result;
}

}  // namespace ondo
