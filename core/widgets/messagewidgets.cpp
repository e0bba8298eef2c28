#include "core/widgets/messagewidgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "core/shell.h"
#include "platform/eventlog.h"

namespace ondo {
namespace {

struct ButtonChoice {
  QMessageBox::StandardButton button;
  int answer;
};

std::vector<ButtonChoice> ButtonsOf(unsigned style) {
  using QB = QMessageBox;
  switch (style & platform::MB_TYPEMASK) {
    case platform::MB_OKCANCEL: return {{QB::Ok, platform::IDOK}, {QB::Cancel, platform::IDCANCEL}};
    case platform::MB_ABORTRETRYIGNORE:
      return {{QB::Abort, platform::IDABORT}, {QB::Retry, platform::IDRETRY}, {QB::Ignore, platform::IDIGNORE}};
    case platform::MB_YESNOCANCEL:
      return {{QB::Yes, platform::IDYES}, {QB::No, platform::IDNO}, {QB::Cancel, platform::IDCANCEL}};
    case platform::MB_YESNO: return {{QB::Yes, platform::IDYES}, {QB::No, platform::IDNO}};
    case platform::MB_RETRYCANCEL: return {{QB::Retry, platform::IDRETRY}, {QB::Cancel, platform::IDCANCEL}};
    default: return {{QB::Ok, platform::IDOK}};
  }
}

QMessageBox::Icon IconOf(unsigned style) {
  switch (style & platform::MB_ICONMASK) {
    case platform::MB_ICONERROR: return QMessageBox::Critical;
    case platform::MB_ICONQUESTION: return QMessageBox::Question;
    case platform::MB_ICONWARNING: return QMessageBox::Warning;
    case platform::MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

void CentreOnScreen(QWidget& widget) {
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    widget.move(screen->availableGeometry().center() - widget.rect().center());
  }
}

platform::MessageBoxReply ShowQtBox(const platform::MessageBoxRequest& request) {
  QMessageBox box(TopModalWindow());
  box.setText(QString::fromStdString(request.text));
  box.setWindowTitle(QString::fromStdString(request.caption));
  box.setIcon(IconOf(request.style));
  if (request.style & platform::MB_TOPMOST) box.setWindowFlag(Qt::WindowStaysOnTopHint);
  const std::vector<ButtonChoice> choices = ButtonsOf(request.style);
  QMessageBox::StandardButtons buttons;
  for (const ButtonChoice& c : choices) buttons |= c.button;
  box.setStandardButtons(buttons);
  const size_t defaultIndex = (request.style & platform::MB_DEFMASK) >> 8;
  if (defaultIndex < choices.size()) box.setDefaultButton(choices[defaultIndex].button);
  QCheckBox* check = nullptr;
  if (!request.checkBoxCaption.empty()) {
    check = new QCheckBox(QString::fromStdString(request.checkBoxCaption));
    box.setCheckBox(check);
  }
  const int clicked = box.exec();
  platform::MessageBoxReply reply{request.defaultAnswer, check && check->isChecked()};
  for (const ButtonChoice& c : choices) {
    if (clicked == c.button) reply.answer = c.answer;
  }
  return reply;
}

class QtNotice : public TEventLogNotice {
 public:
  bool IsVisible() const override { return dialog_.isVisible(); }
  void Show() override {
    CentreOnScreen(dialog_);
    dialog_.show();
  }

 private:
  TNewEventViewerMsgsDlg dialog_;
};

}  // namespace

TNewEventViewerMsgsDlg::TNewEventViewerMsgsDlg() {
  setWindowTitle("New Messages");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint);
  setFixedSize(310, 125);
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(kNewEventMessagesText);
  label->setWordWrap(true);
  layout->addWidget(label);
  auto* row = new QHBoxLayout;
  OKBtn = new QPushButton("OK");
  OKBtn->setDefault(true);
  LaunchBtn = new QPushButton("Launch Event Viewer");
  row->addStretch();
  row->addWidget(OKBtn);
  row->addWidget(LaunchBtn);
  layout->addLayout(row);
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(LaunchBtn, &QPushButton::clicked, this, [this] { LaunchBtnClick(); });
}

void TNewEventViewerMsgsDlg::OKBtnClick() { hide(); }

void TNewEventViewerMsgsDlg::LaunchBtnClick() {
  // The event log is a text file: open it with the user's program for it.
  OpenWithAssociatedApp(platform::EventLogPath());
}

void InstallMessageWidgets() {
  platform::SetMessageBoxDisplay(ShowQtBox);
  SetEventLogNoticeFactory([]() -> std::unique_ptr<TEventLogNotice> {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
    return std::make_unique<QtNotice>();
  });
}

}  // namespace ondo
