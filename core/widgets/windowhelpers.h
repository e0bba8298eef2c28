#pragma once
// Small window helpers that dialogs and panes share: the owner window for a
// new dialog, whether a modal window is up, the foreground test, window
// style changes, the focused widget's class name and three-piece images.
//
// All of them run on the user-interface thread; off it, or without a
// QApplication, they find no windows.
#include <string>

#include <Qt>

class QImage;
class QMenu;
class QPainter;
class QRect;
class QWidget;

namespace ondo {

// The deepest form shown modally, following the chain of modal forms opened
// one from another; nullptr when no modal form is up.
QWidget* ActiveModalForm();

// The window a new dialog belongs to: ActiveModalForm, else the application
// main form when it is visible, else nullptr.
QWidget* DialogOwnerWindow();

// True when a modal form is up. Otherwise looks for the first visible window
// whose owner is disabled, or that has no owner and is a standard dialog
// (message box, file, colour, font, input, progress or print dialog); such a
// window is raised to the top and the answer is true.
bool ModalWindowShown();

// True when the window with the keyboard focus is one of the application's.
bool AppFormIsForeground();

// Sets (set true) or clears the given window flags of a window, keeping its
// place, size and visibility.
void ChangeWindowStyle(QWidget* window, Qt::WindowFlags flags, bool set);

// Paints three images across a rectangle, each at its own offset from the
// rectangle's top: the left piece at the left edge, the right piece flush
// with the right edge, the middle piece stretched over the width between
// them (nothing of it when the ends leave no room).
void DrawThreePieceImage(QPainter& canvas, const QRect& rect, const QImage& left, int leftTop,
                         const QImage& middle, int middleTop, const QImage& right, int rightTop);

// The class name (at most 255 characters) of a widget, or of the widget with
// the keyboard focus when none is given; empty when there is none.
std::string FocusedClassName(const QWidget* window = nullptr);

// A menu taller than the screen scrolls (with arrows at its ends) instead
// of spreading over the screen in columns.
void MakeMenuScroll(QMenu* menu);

}  // namespace ondo
