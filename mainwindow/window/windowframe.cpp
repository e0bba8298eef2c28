/*
 * Colours the window's panels and decides where a minimised window goes. One event filter on the
 * window drives both: palette and style events recolour the panels, while state and show events
 * lead to MinimizeWindow or WindowCameBack. The away_ flag ties these two together, set on the way
 * out and cleared on the way back.
 */
#include "mainwindow/window/windowframe.h"

#include <QEvent>
#include <QMainWindow>
#include <QTimer>
#include <QWindowStateChangeEvent>

#include "core/settings/productregistry.h"
#include "scanning/varconduit.h"
#include "search/hotkeys/launchhotkey.h"

namespace ondo {

namespace {

constexpr const char* kDockPanels[] = {"BottomMarginPanel",      "LeftMarginPanel",
                                       "RightMarginPanel",       "SearchesPaneExternalSplitter",
                                       "Splitter1",              "PreviewHeaderPanel",
                                       "TopMarginPanel",         "TopOfPreviewPanePanel",
                                       "SearchesTreeBufferPanel", "SearchBarBufferPanel"};
constexpr const char* kBorderPanels[] = {"ListPanePanel", "ViewPanePanel", "SearchesPanel",
                                         "PreviewPaneDragBufferPanel", "ListPaneDragBufferPanel"};

// Panels are found by object name, and a missing one is skipped.
void Tint(QMainWindow& window, const char* name, const QColor& colour) {
  QWidget* panel = window.findChild<QWidget*>(QString::fromLatin1(name));
  if (!panel) return;
  QPalette palette = panel->palette();
  palette.setColor(QPalette::Window, colour);
  panel->setPalette(palette);
  // A plain child widget does not paint its Window colour by itself, so without this the palette
  // change would not show.
  panel->setAutoFillBackground(true);
}

}  // namespace

TSchemeColours SchemeColoursOf(const QPalette& palette) {
  return {palette.color(QPalette::Button), palette.color(QPalette::Dark), palette.color(QPalette::Button)};
}

// Both settings must agree. A missing "IconInSystemTray" reads as "No", so the window then stays
// on the taskbar.
bool MinimizeToTray() {
  return GetScannerVarConduit(true)->GetMinimizeToSysTray() &&
         ReadProductRegString("IconInSystemTray", "No", true) == "Yes";
}

TWindowFrame::TWindowFrame(QMainWindow& window) : QObject(&window), window_(window) {
  const TSchemeColours colours = SchemeColoursOf(window_.palette());
  // Only panels that already exist are coloured here, so they must be built before the frame.
  ApplySchemeColors(colours.dock, colours.border);
  window_.installEventFilter(this);
}

void TWindowFrame::ApplySchemeColors(const QColor& dock, const QColor& border) {
  for (const char* name : kDockPanels) Tint(window_, name, dock);
  for (const char* name : kBorderPanels) Tint(window_, name, border);
}

void TWindowFrame::RestoreWindow() { window_.showNormal(); }

void TWindowFrame::MaximizeWindow() { window_.showMaximized(); }

void TWindowFrame::MinimizeWindow(bool alreadyMinimised) {
  // Set before the window changes, so that the state event caused by showMinimized() finds it set
  // and does not queue a second minimise.
  away_ = true;
  if (MinimizeToTray()) {
    window_.hide();
  } else if (!alreadyMinimised) {
    window_.showMinimized();
  }
}

void TWindowFrame::WindowCameBack() {
  // One return can bring both a state change and a show event. The first clears the flag, so the
  // hot key is applied once.
  if (!away_) return;
  away_ = false;
  ApplyLaunchHotKey();
}

bool TWindowFrame::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &window_) return false;
  switch (event->type()) {
    case QEvent::PaletteChange:
    case QEvent::ApplicationPaletteChange:
    case QEvent::StyleChange:
    case QEvent::ThemeChange: {
      const TSchemeColours colours = SchemeColoursOf(window_.palette());
      ApplySchemeColors(colours.dock, colours.border);
      break;
    }
    case QEvent::WindowStateChange:
      if (window_.isMinimized()) {
        // The window manager minimised it: to the tray once its own state
        // change is done.
        if (!away_) QTimer::singleShot(0, this, [this] {
            // The window may have been restored before the timer fired, so its state is asked
            // again.
            if (window_.isMinimized()) MinimizeWindow(true);
          });
      } else if (window_.isVisible()) {
        WindowCameBack();
      }
      break;
    case QEvent::Show:
      if (!window_.isMinimized()) WindowCameBack();
      break;
    default:
      break;
  }
  return false;
}

}  // namespace ondo
