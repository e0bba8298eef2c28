#pragma once
// The portal edition's upgrade notice: a fixed silver form with the header,
// the logo picture and the page text, a start button and a cancel button
// drawn with glyphs only. Start closes with OK; cancel, or closing the
// window, with Cancel.
#include <QDialog>
#include <string>

class QLabel;
class QPushButton;

namespace ondo {

class TWexUpgradeForm : public QDialog {
 public:
  // The page text ends with `homePage`.
  explicit TWexUpgradeForm(const std::string& homePage, QWidget* parent = nullptr);
  QLabel* PageText() const { return text_; }
  QPushButton* StartButton() const { return start_; }
  QPushButton* CancelButton() const { return cancel_; }

 private:
  QLabel* text_;
  QPushButton* start_;
  QPushButton* cancel_;
};

}  // namespace ondo
