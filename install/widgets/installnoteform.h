#pragma once
// The install note: a fixed dialog, centred, captioned "Error", with one
// word-wrapped text and one default button that closes it with Cancel.
#include <QDialog>
#include <string>

class QLabel;
class QPushButton;

namespace ondo {

class TInstallNoteForm : public QDialog {
 public:
  explicit TInstallNoteForm(QWidget* parent = nullptr);
  // Sets the text and the button's caption, shows the note modally and
  // returns its modal result.
  int ShowNote(const std::string& text, const std::string& buttonCaption);
  QLabel* Text() const { return text_; }
  QPushButton* Button() const { return button_; }

 private:
  QLabel* text_;
  QPushButton* button_;
};

}  // namespace ondo
