#pragma once
// The application message hook of the desktop main window: an event filter
// on the application that sees every key and mouse press before the focused
// control does.
//
// - Enter: the item opens on the release when press and release were both
//   in the result list and an item is selected.
// - Ctrl+P does nothing; Ctrl+Backspace in a line edit deletes the previous
//   word (mainwindow/window/keyrules.h); Esc gives the keyboard to the search box
//   (and goes on to the control).
// - Tab and F6 go to the tab-key handler first while no modal window is up;
//   F11 switches maximised and normal, F5 refreshes the views.
// - The viewer's scrolling keys in the file preview scroll the document
//   viewer when it shows a document (PageUp not while the viewer control
//   itself has the focus).
// - While the result list owns the keyboard, a key pressed elsewhere goes to
//   the list (in the search box only Down does).
// - A press on the list gives the focus to the e-mail browser and then the
//   list; one in the preview pane moves the preview focus there.
// A focused web view gets its keys itself. Every key and button press that
// Qt delivers is noted for the activity checks (mainwindow/window/useractivity.h).
// User-interface thread.
#include <QObject>
#include <QPointer>
#include <functional>

#include "mainwindow/window/keyrules.h"

class QKeyEvent;
class QWidget;

namespace ondo {

class TMainForm;

// The parts other subsystems add (none: the key goes on to the control).
struct TAppMessageHooks {
  std::function<bool(bool backwards)> handleTabKey;
  std::function<void()> refreshViews;
  std::function<void()> openFirstSelected;         // the Enter release in the list
  std::function<bool()> listHasSelection;
  // In place of the file preview's document viewer (false: no document).
  std::function<bool(const TViewerScroll&)> viewerScroll;
  // The window's shortcuts (the saved searches' hot keys): a key press (Qt
  // key, Qt modifiers, keypad) that ran one is taken and its key-up
  // swallowed, after which hotKeyReleased runs.
  std::function<bool(int key, int modifiers, bool keypad)> formShortCut;
  std::function<void()> hotKeyReleased;
};
void SetAppMessageHooks(TAppMessageHooks hooks);
// The hooks in force (to add one to them).
TAppMessageHooks AppMessageHooks();

// A modal window is up: a modal widget, a box or tracked form of the
// program's dialog helpers, or the window disabled.
bool ModalWindowUp(const QWidget* mainWindow);

class TAppMessageFilter : public QObject {
 public:
  explicit TAppMessageFilter(TMainForm& form);
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool KeyPress(QWidget* target, QKeyEvent* key);
  bool KeyRelease(QWidget* target, QKeyEvent* key);
  void MousePress(QWidget* target);
  // The document viewer's scroll call, when the key went to the file preview
  // while it shows a document.
  bool ViewerScroll(QWidget* target, const TViewerScroll& scroll);
  bool InsideList(const QWidget* widget) const;

  TMainForm& form_;
  QPointer<QWidget> enterTarget_;
  int swallowKey_ = 0;
  unsigned long lastMouseStamp_ = 0;
};

}  // namespace ondo
