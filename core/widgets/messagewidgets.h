#pragma once
// The widget side of the program's boxes: the display hook that shows the
// platform's message boxes as Qt dialogs, the notice of new event-log
// entries, and modal forms over Qt dialogs.
#include <memory>

#include <QDialog>

#include "core/messages.h"

class QPushButton;

namespace ondo {

// Installs the Qt display of message boxes and the event-log notice (needs a
// QApplication).
void InstallMessageWidgets();

// A Qt dialog as a form for ShowModalTracked.
class TDialogForm : public TModalForm {
 public:
  explicit TDialogForm(QDialog* dialog) : dialog_(dialog) {}
  int ShowModal() override { return dialog_->exec(); }
  QWidget* Widget() const override { return dialog_; }

 private:
  QDialog* dialog_;
};

// "New Messages": tells that new entries are in the event log.
class TNewEventViewerMsgsDlg : public QDialog {
 public:
  TNewEventViewerMsgsDlg();
  void OKBtnClick();
  void LaunchBtnClick();
  QPushButton* OKBtn = nullptr;
  QPushButton* LaunchBtn = nullptr;
};

inline constexpr const char* kNewEventMessagesText =
    "New messages have been added to the system event log. Click \"Launch Event Viewer\" to view.";

}  // namespace ondo
