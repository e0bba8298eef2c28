#include "mainwindow/window/sessionendclose.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <climits>
#include <utility>

#include "core/messages.h"

namespace ondo {
namespace {

constexpr int kRecheckMs = 20;

// `level`: the loop level the close waits for (below the loops of the
// windows answered so far).
void CloseWhenUnwound(QPointer<QObject> context, std::function<void()> close, int level) {
  if (!context) return;
  const int now = QThread::currentThread()->loopLevel();
  if (DismissModalWindows()) level = std::min(level, now - 1);
  if (now > level || ModalDepth() > 0) {
    QTimer::singleShot(kRecheckMs, context, [context, close = std::move(close), level]() mutable {
      CloseWhenUnwound(context, std::move(close), level);
    });
    return;
  }
  close();
}

}  // namespace

bool DismissModalWindows() {
  bool dismissed = false;
  if (QWidget* popup = QApplication::activePopupWidget()) {
    popup->close();
    dismissed = true;
  }
  if (QWidget* modal = QApplication::activeModalWidget()) {
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
      // The dialog's own cancel first; one that only stops its work there
      // (a cancel while busy) ends as rejected all the same.
      dialog->reject();
      if (dialog->isVisible()) dialog->done(QDialog::Rejected);
    } else {
      modal->close();
    }
    dismissed = true;
  }
  return dismissed;
}

void CloseAfterModalWindows(QObject* context, std::function<void()> close) {
  CloseWhenUnwound(context, std::move(close), INT_MAX);
}

}  // namespace ondo
