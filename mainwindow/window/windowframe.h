#pragma once
// The desktop window's frame: the scheme colours of its panels, the window-
// state commands with minimising to the tray, and the application window's
// duties at minimise and restore.
//
// Scheme colours come from the window's palette: the dock colour is the
// button face, the border colour the button shadow (QPalette::Dark), the bar
// face the button face. They are applied once at start-up and again whenever
// the palette, the style or the desktop theme changes.
//
// Minimising with tray minimise on (the scanner var conduit's
// MinimizeToSysTray and the per-user value "IconInSystemTray" "Yes") hides
// the window, which takes it off the taskbar; the tray icon brings it back.
// Otherwise the window is minimised and stays on the taskbar. When the
// window comes back (shown again, or its minimised state ends) the launch
// hot key is applied again (search/hotkeys/launchhotkey.h).
//
// User-interface thread. The frame is a child of the window it serves.
#include <QColor>
#include <QObject>
#include <QPalette>

class QMainWindow;

namespace ondo {

struct TSchemeColours {
  QColor dock;
  QColor border;
  QColor barFace;
};
TSchemeColours SchemeColoursOf(const QPalette& palette);

// Whether minimising goes to the tray (see above).
bool MinimizeToTray();

class TWindowFrame : public QObject {
 public:
  // Applies the scheme colours at once and follows the window from then on.
  explicit TWindowFrame(QMainWindow& window);

  // The dock colour to BottomMarginPanel, LeftMarginPanel, RightMarginPanel,
  // SearchesPaneExternalSplitter, Splitter1, PreviewHeaderPanel,
  // TopMarginPanel, TopOfPreviewPanePanel, SearchesTreeBufferPanel and
  // SearchBarBufferPanel; the border colour to ListPanePanel,
  // ViewPanePanel, SearchesPanel, PreviewPaneDragBufferPanel and
  // ListPaneDragBufferPanel (each of them that the window has).
  void ApplySchemeColors(const QColor& dock, const QColor& border);

  void RestoreWindow();
  void MaximizeWindow();
  // `alreadyMinimised`: the window manager minimised the window already.
  void MinimizeWindow(bool alreadyMinimised);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void WindowCameBack();

  QMainWindow& window_;
  bool away_ = false;  // minimised or hidden to the tray
};

}  // namespace ondo
