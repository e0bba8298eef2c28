#pragma once
// The restart prompt at the end of an install: "Restart Now" asks for the
// restart (install/reboot.h) and closes with OK, telling "Unable to reboot"
// when it is refused; "Restart Later" closes with Cancel.
#include <QDialog>

class QLabel;
class QPushButton;

namespace ondo {

class TRebootForm : public QDialog {
 public:
  explicit TRebootForm(QWidget* parent = nullptr);
  QLabel* Text() const { return text_; }
  QPushButton* NowButton() const { return now_; }
  QPushButton* LaterButton() const { return later_; }

 private:
  void RebootNowClicked();

  QLabel* text_;
  QPushButton* now_;
  QPushButton* later_;
};

}  // namespace ondo
