/*
 * Finds the program's modal, owner and focused windows, and adjusts window flags, menus and image
 * strips. The searches go through WidgetApp, which is null off the application's thread, so there
 * they find nothing instead of touching widgets. DialogOwnerWindow and ModalWindowShown both ask
 * ActiveModalForm first and look further only when it has no answer. The functions that change or
 * paint something make no such check and leave the thread to their caller.
 */
#include "core/widgets/windowhelpers.h"

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QRect>
#include <QThread>
#include <QWidget>

#include "core/messages.h"

namespace ondo {
namespace {

// The widget application, when this is its thread.
QApplication* WidgetApp() {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app || QThread::currentThread() != app->thread()) return nullptr;
  return app;
}

// The dialogs that come with the toolkit rather than with the program.
bool IsStandardDialog(const QWidget& window) {
  // Compared by name through inherits(), so subclasses match too: a QPrintDialog is found as a
  // QAbstractPrintDialog, without including the print headers.
  static const char* const kClasses[] = {"QMessageBox",  "QFileDialog",     "QColorDialog",
                                         "QFontDialog",  "QInputDialog",    "QProgressDialog",
                                         "QAbstractPrintDialog", "QPageSetupDialog", "QErrorMessage"};
  for (const char* name : kClasses) {
    if (window.inherits(name)) return true;
  }
  return false;
}

}  // namespace

QWidget* ActiveModalForm() {
  if (!WidgetApp()) return nullptr;
  return QApplication::activeModalWidget();
}

QWidget* DialogOwnerWindow() {
  if (QWidget* form = ActiveModalForm()) return form;
  if (!WidgetApp()) return nullptr;
  QWidget* mainForm = ApplicationMainForm();
  return mainForm && mainForm->isVisible() ? mainForm : nullptr;
}

bool ModalWindowShown() {
  if (ActiveModalForm()) return true;
  if (!WidgetApp()) return false;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (!window->isVisible()) continue;
    QWidget* owner = window->parentWidget();
    // An owned window counts only while its owner is disabled, an ownerless one only when it is a
    // toolkit dialog. A visible main form alone thus gives false.
    const bool ownerDisabled = owner && !owner->isEnabled();
    if (ownerDisabled || (!owner && IsStandardDialog(*window))) {
      window->raise();
      return true;
    }
  }
  return false;
}

bool AppFormIsForeground() {
  return WidgetApp() && QApplication::activeWindow() != nullptr;
}

void ChangeWindowStyle(QWidget* window, Qt::WindowFlags flags, bool set) {
  if (!window) return;
  const Qt::WindowFlags before = window->windowFlags();
  // With flags 0011 on a window that has 0101, setting gives 0111 and clearing gives 0100.
  const Qt::WindowFlags after = set ? before | flags : before & ~flags;
  if (after == before) return;
  // Changing the flags re-creates the native window and hides it.
  const bool visible = window->isVisible();
  // Read before the flags change, as the window is hidden afterwards.
  const QRect geometry = window->geometry();
  window->setWindowFlags(after);
  window->setGeometry(geometry);
  if (visible) window->show();
}

void DrawThreePieceImage(QPainter& canvas, const QRect& rect, const QImage& left, int leftTop,
                         const QImage& middle, int middleTop, const QImage& right, int rightTop) {
  // For x 10, width 100, a left piece of 20 and a right piece of 30: rightX is 80, middleX is 30
  // and the middle fills 50. At width 40 rightX is 20, so there is no middle and the right piece,
  // painted last, covers the overlap.
  const int rightX = rect.x() + rect.width() - right.width();
  const int middleX = rect.x() + left.width();
  canvas.drawImage(QPoint(rect.x(), rect.y() + leftTop), left);
  if (rightX > middleX && !middle.isNull()) {
    canvas.drawImage(QRect(middleX, rect.y() + middleTop, rightX - middleX, middle.height()), middle);
  }
  canvas.drawImage(QPoint(rightX, rect.y() + rightTop), right);
}

std::string FocusedClassName(const QWidget* window) {
  constexpr size_t kMaxClassName = 255;
  // The thread matters only for this lookup; a widget passed in is used as it is.
  if (!window && WidgetApp()) window = QApplication::focusWidget();
  if (!window) return {};
  std::string name = window->metaObject()->className();
  if (name.size() > kMaxClassName) name.resize(kMaxClassName);
  return name;
}

namespace {

// The application's style with scrolling menus.
class TScrollingMenuStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == QStyle::SH_Menu_Scrollable) return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

}  // namespace

void MakeMenuScroll(QMenu* menu) {
  if (!menu) return;
  // One style serves all menus, because setStyle does not take ownership. The application owns it,
  // and the QPointer turns null when it is deleted, so the next call makes a new one.
  static QPointer<TScrollingMenuStyle> style;
  if (!style) {
    style = new TScrollingMenuStyle;
    style->setParent(QApplication::instance());
  }
  menu->setStyle(style);
}

}  // namespace ondo
