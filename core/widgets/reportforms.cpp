/*
 * Asks the user for a crash description or for consent to upload the usage log, in a modal dialog
 * or, headless, through a message box request. InstallReportForms gives the report host the two
 * Run functions. Each of them builds its dialog on the stack over the current top modal window,
 * runs it through ShowModalTracked and reads the widgets once it has closed. The return value says
 * whether the user submitted or agreed; the texts and the check box come back through reference
 * parameters.
 */
#include "core/widgets/reportforms.h"

#include <QCheckBox>
#include <QFont>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "core/logs/logupload.h"
#include "core/messages.h"
#include "core/widgets/messagewidgets.h"
#include "core/logs/reporthost.h"
#include "platform/messagebox.h"

namespace ondo {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

QLabel* WrappedLabel(const std::string& text, QWidget* parent) {
  auto* label = new QLabel(Q(text), parent);
  label->setWordWrap(true);
  return label;
}

void CenterOnScreen(QWidget& widget) {
  // Sized first, because the centring below works from the frame's size. Without a screen the
  // widget keeps its new size and is not moved.
  widget.adjustSize();
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect frame = widget.frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  widget.move(frame.topLeft());
}

}  // namespace

// --- TCrashQueryForm -------------------------------------------------------------

std::string TCrashQueryForm::NoteText(const std::string& productName, bool noNet) {
  // Static, so that the headless path can use the text without making a dialog; it passes noNet as
  // true to leave out the request for a description.
  std::string text = productName + " has experienced a problem and may need to close.";
  if (!noNet) {
    text += "\nPlease enter a description of what you were doing in " + productName + " when this problem " +
            "\noccurred. ";
  }
  return text;
}

TCrashQueryForm::TCrashQueryForm(const std::string& message, const std::string& email, QWidget* parent)
    : QDialog(parent), noNet_(ReportHost().NoNetBuild()) {
  setWindowTitle("Error");
  auto* layout = new QVBoxLayout(this);

  MessageLabel = WrappedLabel(message, this);
  QFont bold = MessageLabel->font();
  bold.setBold(true);
  MessageLabel->setFont(bold);
  layout->addWidget(MessageLabel);

  NoteMemo = new QPlainTextEdit(Q(NoteText(ReportHost().ProductName(), noNet_)), this);
  NoteMemo->setReadOnly(true);
  NoteMemo->setFrameShape(QFrame::NoFrame);
  layout->addWidget(NoteMemo);

  DescriptionMemo = new QPlainTextEdit(this);
  layout->addWidget(DescriptionMemo);
  EmailNoteLabel = WrappedLabel(kEmailNoteText, this);
  layout->addWidget(EmailNoteLabel);
  EmailEdit = new QLineEdit(Q(email), this);
  layout->addWidget(EmailEdit);

  SubmitBtn = new QPushButton(noNet_ ? "&Ok" : "Submit", this);
  SubmitBtn->setDefault(true);
  layout->addWidget(SubmitBtn, 0, Qt::AlignRight);
  connect(SubmitBtn, &QPushButton::clicked, this, [this] { SubmitBtnClick(); });

  // Every widget is made in both builds and only hidden here, so Description and Email need no
  // null check.
  if (noNet_) {
    DescriptionMemo->hide();
    EmailNoteLabel->hide();
    EmailEdit->hide();
    NoteMemo->setMaximumHeight(NoteMemo->fontMetrics().height() * 2);
  }
  CenterOnScreen(*this);
  // Set after the centring: the top edge stays where it was put and only the height changes, to
  // 135.
  if (noNet_) setFixedHeight(kNoNetHeight);
}

void TCrashQueryForm::SubmitBtnClick() {
  // accept() closes the dialog in both builds, so its result cannot tell a submission from a plain
  // "&Ok". RunCrashQueryForm therefore tests Submitted, which also stays false when the window is
  // closed without the button.
  submitted_ = !noNet_;
  accept();
}

std::string TCrashQueryForm::Description() const { return DescriptionMemo->toPlainText().toStdString(); }

std::string TCrashQueryForm::Email() const { return EmailEdit->text().toStdString(); }

// --- TNagLogDialog ---------------------------------------------------------------

TNagLogDialog::TNagLogDialog(const TNagLogForm& form, QWidget* parent) : QDialog(parent) {
  setWindowTitle(TNagLogForm::kCaption);
  auto* layout = new QVBoxLayout(this);
  IntroLabel = WrappedLabel(form.IntroText(), this);
  OptionsLabel = WrappedLabel(TNagLogForm::kOptionsText, this);
  // The label is rich text, so the link text is escaped to show special characters as they are.
  // The target "file" is only a token: QLabel does not open links by itself unless told to, and
  // the click arrives at the handler below.
  LinkLabel = new QLabel(QString("<a href=\"file\">%1</a>").arg(QString(TNagLogForm::kLinkText).toHtmlEscaped()), this);
  LinkLabel->setTextFormat(Qt::RichText);
  // The form is captured by reference and must outlive this dialog; RunNagLogForm ensures it by
  // keeping the dialog local.
  connect(LinkLabel, &QLabel::linkActivated, this, [&form](const QString&) { form.OpenFileLink(); });
  QuestionLabel = WrappedLabel(TNagLogForm::kQuestion, this);
  DoNotShowCheck = new QCheckBox(TNagLogForm::kCheckBoxText, this);
  // The casts give the braced list one element type; with mixed pointer types the loop would not
  // compile.
  for (QWidget* widget : {static_cast<QWidget*>(IntroLabel), static_cast<QWidget*>(OptionsLabel),
                          static_cast<QWidget*>(LinkLabel), static_cast<QWidget*>(QuestionLabel),
                          static_cast<QWidget*>(DoNotShowCheck)})
    layout->addWidget(widget);

  auto* buttons = new QHBoxLayout;
  YesBtn = new QPushButton("Yes", this);
  NoBtn = new QPushButton("No", this);
  // Enter means No, and so does Escape, which QDialog turns into reject(): consent takes a
  // deliberate choice of Yes.
  NoBtn->setDefault(true);
  buttons->addStretch();
  buttons->addWidget(YesBtn);
  buttons->addWidget(NoBtn);
  layout->addLayout(buttons);
  connect(YesBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(NoBtn, &QPushButton::clicked, this, &QDialog::reject);
  CenterOnScreen(*this);
}

bool TNagLogDialog::DoNotShowAgain() const { return DoNotShowCheck->isChecked(); }

// --- showing them ----------------------------------------------------------------

bool RunCrashQueryForm(const std::string& message, std::string& description, std::string& email) {
  if (platform::IsHeadless()) {
    // No one can type a description: the form's text goes to the event log.
    platform::MessageBoxRequest request;
    request.caption = "Error";
    request.text = message + "\n\n" + TCrashQueryForm::NoteText(ReportHost().ProductName(), true);
    request.eventType = platform::EventType::Error;
    platform::RunMessageBox(request);
    // False leaves `description` and `email` as the caller passed them.
    return false;
  }
  // Declared before `form`, so it is destroyed after the object that was given its address.
  TCrashQueryForm dialog(message, email, TopModalWindow());
  TDialogForm form(&dialog);
  ShowModalTracked(form, QDialog::Rejected);
  if (!dialog.Submitted()) return false;
  description = dialog.Description();
  email = dialog.Email();
  return true;
}

bool RunNagLogForm(TNagLogForm& form, bool& doNotShowAgain) {
  // Cleared first, since the headless path returns without setting it.
  doNotShowAgain = false;
  if (platform::IsHeadless()) {
    // Its default answer, No; the question goes to the event log.
    platform::MessageBoxRequest request;
    request.caption = TNagLogForm::kCaption;
    request.text = form.IntroText() + "\n" + TNagLogForm::kQuestion;
    request.style = platform::MB_YESNO | platform::MB_DEFBUTTON2;
    request.defaultAnswer = platform::IDNO;
    request.checkBoxCaption = TNagLogForm::kCheckBoxText;
    return platform::RunMessageBox(request).answer == platform::IDYES;
  }
  TNagLogDialog dialog(form, TopModalWindow());
  TDialogForm tracked(&dialog);
  const bool yes = ShowModalTracked(tracked, QDialog::Rejected, true) == QDialog::Accepted;
  // Read for either answer: a user may say No and still ask not to see the question again.
  doNotShowAgain = dialog.DoNotShowAgain();
  return yes;
}

void InstallReportForms() {
  TReportFormDisplay display;
  display.crashQuery = &RunCrashQueryForm;
  display.nagLog = &RunNagLogForm;
  SetReportFormDisplay(display);
}

}  // namespace ondo
