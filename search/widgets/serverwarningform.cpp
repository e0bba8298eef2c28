#include "search/widgets/serverwarningform.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "core/widgets/messagewidgets.h"
#include "search/server/serversettings.h"

namespace ondo {
namespace {

// The dialog and the form that shows it, freed together.
class TOwnedDialogForm : public TDialogForm {
 public:
  explicit TOwnedDialogForm(std::unique_ptr<QDialog> dialog) : TDialogForm(dialog.get()), dialog_(std::move(dialog)) {}

 private:
  std::unique_ptr<QDialog> dialog_;
};

}  // namespace

TServerWarningForm::TServerWarningForm(QWidget* owner) : QDialog(owner) {
  setWindowTitle("Privacy Warning!");
  setFixedSize(442, 217);
  auto* layout = new QVBoxLayout(this);
  auto* first = new QLabel(kServerWarningText, this);
  first->setWordWrap(true);
  auto* second = new QLabel(kServerWarningHowToDisable, this);
  second->setWordWrap(true);
  DontShowAgainCheck = new QCheckBox("Don't show this warning again", this);
  OkayButton = new QPushButton("OK", this);
  layout->addWidget(first);
  layout->addWidget(second);
  layout->addWidget(DontShowAgainCheck);
  layout->addWidget(OkayButton, 0, Qt::AlignHCenter);
  connect(OkayButton, &QPushButton::clicked, this, [this] { OkayButtonClick(); });
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
}

void TServerWarningForm::OkayButtonClick() {
  StoreServerWarningChoice(DontShowAgainCheck->isChecked());
  done(QDialog::Accepted);
}

void InstallServerWarningForm() {
  SetServerWarningFormFactory([]() -> std::unique_ptr<TModalForm> {
    return std::make_unique<TOwnedDialogForm>(std::make_unique<TServerWarningForm>(ApplicationMainForm()));
  });
}

}  // namespace ondo
