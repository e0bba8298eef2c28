/*
 * Watches the focus events of the whole application, remembers the last widget of the main window
 * focused outside the preview, and sends the focus back there when a widget inside the preview
 * takes it against the rule.
 */
#include "mainwindow/preview/previewfocus.h"

#include <QApplication>
#include <QFocusEvent>
#include <QTimer>
#include <QWidget>

#include "mainwindow/window/mainform.h"

namespace ondo {

TPreviewFocusGuard::TPreviewFocusGuard(TMainForm& form) : QObject(&form), form_(form) {
  qApp->installEventFilter(this);
}

TPreviewFocusGuard::~TPreviewFocusGuard() { qApp->removeEventFilter(this); }

bool TPreviewFocusGuard::MayTakeFocus(QWidget* widget, Qt::FocusReason reason) const {
  QWidget* panel = form_.ViewPanePanel();
  if (!widget || !panel || !(widget == panel || panel->isAncestorOf(widget))) return true;
  // The user's own moves (a click, Tab, a shortcut) always may.
  return form_.PreviewFocus() || reason != Qt::OtherFocusReason;
}

bool TPreviewFocusGuard::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::FocusIn || !watched->isWidgetType()) return false;
  auto* widget = static_cast<QWidget*>(watched);
  const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
  QWidget* panel = form_.ViewPanePanel();
  const bool inside = panel && (widget == panel || panel->isAncestorOf(widget));
  if (!inside) {
    if (widget->window() == &form_) outside_ = widget;
    return false;
  }
  // A click lifts the restriction before the test below.
  if (reason == Qt::MouseFocusReason) form_.SetPreviewFocus(true);
  if (MayTakeFocus(widget, reason)) return false;
  // Giving the focus back waits until this event has been delivered; the copied pointer is null if
  // the widget was destroyed meanwhile.
  QTimer::singleShot(0, this, [back = outside_] {
    if (back) back->setFocus(Qt::OtherFocusReason);
  });
  return false;
}

}  // namespace ondo
