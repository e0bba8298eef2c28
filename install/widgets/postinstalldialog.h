#pragma once
// The portal edition's wait dialog while the install steps finish: silver,
// centred, a picture, "Please Wait..." and a line of text. The user cannot
// close it; the install steps hide and free it.
#include <QDialog>

class QCloseEvent;

namespace ondo {

class TPostInstallDialog : public QDialog {
 public:
  explicit TPostInstallDialog(QWidget* parent = nullptr);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override {}
};

}  // namespace ondo
