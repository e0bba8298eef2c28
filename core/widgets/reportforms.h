#pragma once
// The two forms of crash reports and the usage-log upload: the crash query
// form, which asks the user what they were doing when an error arose, and
// the consent form, which asks whether the usage log may be uploaded. The
// report host (core/reporthost.h) shows them; headless they are never made:
// their text goes to the event log and the default answer holds, as with
// every message box (platform/messagebox.h).
#include <string>

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace ondo {

class TNagLogForm;

// "Error": the message in bold, a note, the description and e-mail boxes and
// "Submit". In a build without network only the first line of the note and
// an "&Ok" button remain.
class TCrashQueryForm : public QDialog {
 public:
  // `email`: the stored user e-mail the e-mail box starts with.
  TCrashQueryForm(const std::string& message, const std::string& email, QWidget* parent = nullptr);

  // The note's lines, the product word replaced by `productName`.
  static std::string NoteText(const std::string& productName, bool noNet);
  static constexpr const char* kEmailNoteText =
      "For the best chance of getting this fixed, please include your email address.  We will only use this if "
      "we need to ask you a question about this problem.";
  static constexpr int kNoNetHeight = 135;

  void SubmitBtnClick();
  // Whether "Submit" took the texts (never in a build without network).
  bool Submitted() const { return submitted_; }
  std::string Description() const;
  std::string Email() const;

  QLabel* MessageLabel = nullptr;
  QPlainTextEdit* NoteMemo = nullptr;
  QPlainTextEdit* DescriptionMemo = nullptr;
  QLabel* EmailNoteLabel = nullptr;
  QLineEdit* EmailEdit = nullptr;
  QPushButton* SubmitBtn = nullptr;

 private:
  bool noNet_;
  bool submitted_ = false;
};

// "Logging": what the upload holds, the link to the copy of the file to be
// sent, the question, "Do not show this message again." and "Yes" / "No".
class TNagLogDialog : public QDialog {
 public:
  explicit TNagLogDialog(const TNagLogForm& form, QWidget* parent = nullptr);

  bool DoNotShowAgain() const;

  QLabel* IntroLabel = nullptr;
  QLabel* OptionsLabel = nullptr;
  QLabel* LinkLabel = nullptr;
  QLabel* QuestionLabel = nullptr;
  QCheckBox* DoNotShowCheck = nullptr;
  QPushButton* YesBtn = nullptr;
  QPushButton* NoBtn = nullptr;
};

// Shows the forms modally through the program's modal tracking; headless,
// the form's text goes to the event log and the default answer comes back.
bool RunCrashQueryForm(const std::string& message, std::string& description, std::string& email);
bool RunNagLogForm(TNagLogForm& form, bool& doNotShowAgain);
// Makes the report host show these two forms (core/reporthost.h).
void InstallReportForms();

}  // namespace ondo
