#pragma once
// The scanning progress bar of the program's main window and what feeds it
// from outside the window: the index library's listener sinks. Library error
// reports go to the crash reporter (ReportError, no upload offered); the
// library's yielding on and off go to the bar while one exists, carried to
// the user-interface thread, since the library tells them on the thread it
// works on.
class QWidget;

namespace ondo {

// Installs the listener sinks; any thread may then call them.
void InstallIndexListenerSinks();

// Makes the bar (owned by `window`) and makes it the one the sinks feed;
// user-interface thread.
QWidget* CreateMainWindowProgressBar(QWidget* window);
// Shows the files tab's scanner on the bar, when there is one; user-interface
// thread.
void UpdateMainWindowProgressBar();

}  // namespace ondo
