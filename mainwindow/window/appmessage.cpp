/*
 * Looks at key and mouse input before the widget it is meant for and either takes it (true) or
 * lets it go on (false). eventFilter drops repeated deliveries of one input, then hands it to
 * MousePress, KeyPress or KeyRelease. KeyPress leaves two notes for the release: enterTarget_,
 * where Enter went down, and swallowKey_, the key of a shortcut that ran. Work of other subsystems
 * is reached through one shared set of hooks, each tested before use because it may be empty. The
 * order of the tests in KeyPress decides which rule wins.
 */
#include "mainwindow/window/appmessage.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWebEngineView>
#include <QWidget>

#include "core/messages.h"
#include "mainwindow/embedded/embeddedwindow.h"
#include "mainwindow/window/keyrules.h"
#include "mainwindow/window/mainform.h"
#include "mainwindow/window/mainforms.h"
#include "mainwindow/window/useractivity.h"
#include "panes/preview/documentview.h"
#include "panes/preview/fileviewer.h"
#include "panes/preview/stellantviewer.h"

namespace ondo {
namespace {

// Setting the hooks replaces the whole set, so adding one means changing a copy from
// AppMessageHooks and setting that.
TAppMessageHooks& Hooks() {
  static TAppMessageHooks hooks;
  return hooks;
}

// The container counts as inside itself, and a null on either side gives false, so callers can
// pass panes the window lacks.
bool Inside(const QWidget* widget, const QWidget* container) {
  return widget && container && (widget == container || container->isAncestorOf(widget));
}

// The focus may lie on a child the web view creates for itself, hence the walk up the parents.
bool InWebView(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget())
    if (qobject_cast<const QWebEngineView*>(w)) return true;
  return false;
}

// The line edit a key goes to: the widget itself, or an editable combo box's.
QLineEdit* EditOf(QWidget* widget) {
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit;
  if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->lineEdit();
  return nullptr;
}

bool IsEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

}  // namespace

void SetAppMessageHooks(TAppMessageHooks hooks) { Hooks() = std::move(hooks); }
TAppMessageHooks AppMessageHooks() { return Hooks(); }

// A null mainWindow leaves out only the test for a disabled window.
bool ModalWindowUp(const QWidget* mainWindow) {
  return QApplication::activeModalWidget() != nullptr || ModalDepth() > 0 ||
         (mainWindow && !mainWindow->isEnabled());
}

// The form is the parent, so Qt deletes the filter along with it.
TAppMessageFilter::TAppMessageFilter(TMainForm& form) : QObject(&form), form_(form) {}

bool TAppMessageFilter::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::MouseButtonPress) return false;
  // Qt passes input to the native window's object before the widget. Skipping that one avoids
  // handling the input twice and keeps the cast below valid.
  if (!watched->isWidgetType()) return false;
  auto* target = static_cast<QWidget*>(watched);
  if (type == QEvent::MouseButtonPress) {
    // A press travels up the parents that ignore it: one look per press.
    const auto stamp = static_cast<QMouseEvent*>(event)->timestamp();
    if (stamp == lastMouseStamp_) return false;
    lastMouseStamp_ = stamp;
    TUserActivity::PressDelivered();
    MousePress(target);
    // Presses are only observed; the widget still gets them.
    return false;
  }
  // Keys go to the focus widget first; the parents that get them after it
  // are not looked at again.
  if (target != QApplication::focusWidget() && QApplication::focusWidget()) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if (type == QEvent::KeyPress) {
    TUserActivity::PressDelivered();
    return KeyPress(target, key);
  }
  return KeyRelease(target, key);
}

bool TAppMessageFilter::ViewerScroll(QWidget* target, const TViewerScroll& scroll) {
  // An installed hook replaces the document viewer entirely: when it returns false, the built-in
  // viewer is not tried.
  if (Hooks().viewerScroll) return Inside(target, form_.ViewPanePanel()) && Hooks().viewerScroll(scroll);
  TFileViewer* viewer = form_.FileViewer();
  if (!viewer || !Inside(target, viewer->Panel()) || viewer->ActiveView() != kViewDocument ||
      viewer->CurrentFile().empty())
    return false;
  TStellantViewer& document = viewer->DocumentViewer();
  // PageUp is the control's own while it has the focus.
  if (scroll.command == 5 && scroll.vertical && document.Control() && Inside(target, document.Control())) return false;
  if (scroll.vertical) {
    document.ScrollVertical(scroll.command, scroll.position);
  } else {
    document.ScrollHorizontal(scroll.command, scroll.position);
  }
  return true;
}

bool TAppMessageFilter::InsideList(const QWidget* widget) const { return Inside(widget, form_.ListPane()); }

bool TAppMessageFilter::KeyRelease(QWidget* target, QKeyEvent* key) {
  // The control never saw the press of this key, so its release is kept from it too. Zero means
  // that no release is awaited.
  if (swallowKey_ != 0 && key->key() == swallowKey_) {
    swallowKey_ = 0;
    if (Hooks().hotKeyReleased) Hooks().hotKeyReleased();
    return true;
  }
  // Ctrl keys in the embedded window's list are the mail client's commands.
  if (TMainForm* embedded = form_.Desktop() ? MainFormOf(kEmbeddedInterface) : nullptr;
      embedded && Inside(target, embedded->ListPane())) {
    // A code of 0 means the key has no command; in either case the release goes on to the control.
    const Qt::KeyboardModifiers mods = key->modifiers();
    if (const int code = HelperCodeOfKey(key->key(), mods & Qt::ControlModifier, mods & Qt::ShiftModifier))
      SendKeyCodeToOutlookHost(code);
  }
  if (IsEnter(key->key()) && !key->isAutoRepeat()) {
    // Worked out before enterTarget_ is cleared. The QPointer turns null if the pressed widget was
    // destroyed meanwhile, and then nothing opens. Releases from auto-repeat are left out, so
    // holding Enter opens the item once.
    const bool fromList = enterTarget_ && InsideList(enterTarget_) && InsideList(target);
    enterTarget_ = nullptr;
    if (fromList && Hooks().listHasSelection && Hooks().listHasSelection() && Hooks().openFirstSelected)
      Hooks().openFirstSelected();
  }
  return false;
}

bool TAppMessageFilter::KeyPress(QWidget* target, QKeyEvent* key) {
  if (InWebView(target)) return false;
  const int code = key->key();
  // The keypad flag is masked out here so that the comparisons work, and goes to the shortcut hook
  // as its own argument.
  const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  if (IsEnter(code)) {
    // A new press starts over: a menu that took the last press may have
    // closed before its release came.
    if (!enterTarget_ || !key->isAutoRepeat()) enterTarget_ = target;
    return false;
  }
  // Taken before the shortcut hook, so no shortcut can run on plain Ctrl+P; Ctrl+Shift+P passes
  // this test.
  if (code == Qt::Key_P && mods == Qt::ControlModifier) return true;
  if (Hooks().formShortCut && !key->isAutoRepeat() && !ModalWindowUp(&form_) &&
      Hooks().formShortCut(code, static_cast<int>(mods), (key->modifiers() & Qt::KeypadModifier) != 0)) {
    swallowKey_ = code;
    return true;
  }
  if (code == Qt::Key_Backspace && (mods & Qt::ControlModifier)) {
    if (QLineEdit* edit = EditOf(target)) {
      int caret = edit->cursorPosition();
      const QString text = DeletePreviousWord(edit->text(), caret, edit->hasSelectedText());
      if (text != edit->text()) {
        edit->setText(text);
        // setText moves the caret to the end, so its place is set afterwards.
        edit->setCursorPosition(caret);
      }
      // Taken even when the text stays the same, so the edit's own handling never runs as well.
      return true;
    }
  }
  if (code == Qt::Key_Escape) {
    if (form_.SearchCombo() && form_.isVisible()) form_.SearchCombo()->setFocus();
    return false;
  }
  // With a modal window up, Tab keeps its usual meaning there. Shift+Tab arrives as Key_Backtab,
  // while Shift+F6 is known by its Shift flag.
  const bool modal = ModalWindowUp(&form_);
  if ((code == Qt::Key_Tab || code == Qt::Key_Backtab || code == Qt::Key_F6) && !modal && Hooks().handleTabKey &&
      Hooks().handleTabKey(code == Qt::Key_Backtab || (mods & Qt::ShiftModifier)))
    return true;
  // Tried before the list rule below, which would otherwise move the focus out of the preview.
  if (const std::optional<TViewerScroll> scroll = ViewerScrollOfKey(code); scroll && ViewerScroll(target, *scroll))
    return true;
  if (form_.ListFocus() && form_.ListPane() && !InsideList(target)) {
    QComboBox* combo = form_.SearchCombo();
    const bool inCombo = Inside(target, combo);
    // A line edit outside the combo box also counts as the search box when its text equals the
    // combo's: with "report" in both, typing there does not move the focus.
    const bool typedText = combo && qobject_cast<QLineEdit*>(target) &&
                           qobject_cast<QLineEdit*>(target)->text() == combo->currentText();
    if (!inCombo && !typedText) {
      form_.ListPane()->setFocus();
      form_.ListPane()->activateWindow();
    } else if (code == Qt::Key_Down) {
      // Down is taken here, so the search box does not act on it too.
      form_.ListPane()->setFocus();
      return true;
    }
  }
  if (!modal && code == Qt::Key_F11) {
    // The exclusive or flips only the maximised flag and keeps the other window states.
    form_.setWindowState(form_.windowState() ^ Qt::WindowMaximized);
    return true;
  }
  if (!modal && code == Qt::Key_F5) {
    if (Hooks().refreshViews) Hooks().refreshViews();
    return true;
  }
  return false;
}

// The list is focused last so that it ends up with the keyboard. InsideList is false without a
// list pane, so ListPane() is not null in that branch.
void TAppMessageFilter::MousePress(QWidget* target) {
  if (InsideList(target)) {
    if (form_.EmailBrowser()) form_.EmailBrowser()->setFocus();
    form_.ListPane()->setFocus();
  } else if (Inside(target, form_.ViewPanePanel())) {
    form_.SetPreviewFocus(true);
    form_.ListPaneExit();
  }
}

}  // namespace ondo
