#pragma once
// Keyboard focus movement in a main window: Tab and F6 step through the
// ring of five places (0 the search box, 1 the result list, 2 the preview
// pane, 3 the favourites tree, 4 the saved-searches tree) and wrap inside
// the current tab's column search fields; Ctrl+Tab, Ctrl+Shift+Tab, Alt+D
// and Alt+Shift+D toggle between the box and the first column field (and,
// in the preview, between the preview and its actions). The application's
// message hook (mainwindow/window/appmessage.h) passes the Tab keys here.
// User-interface thread.
#include <QObject>
#include <array>
#include <functional>

class QWidget;

namespace ondo {

class TMainForm;

inline constexpr int kRingPlaces = 5;

// The place the ring steps to from `from` (+1, or -1 backwards, wrapping)
// whose control may take the focus; `from` itself when no other may.
int StepRingPosition(int from, bool backwards, const std::array<bool, kRingPlaces>& usable);

class TFocusRing : public QObject {
 public:
  explicit TFocusRing(TMainForm& form);

  // Places 3 and 4 come with the searches pane; null: not there.
  void SetControl(int place, QWidget* control);
  QWidget* Control(int place) const;

  // The focus is inside the box (0), the list (1), the preview panel (2),
  // a tree (3, 4): a ring step (true); inside the column fields: whether
  // they wrapped; with Ctrl or elsewhere false.
  bool HandleTabKey(bool ctrl, bool shift);
  void StepPaneFocus(int from, bool backwards);
  bool WrapColumnFieldFocus(QWidget* focus, bool backwards);
  void ToggleSearchFieldFocus(QWidget* focus);
  void FocusFirstColumnSearchField();
  // The preview update: a focus inside the preview goes to it again.
  void RefocusPreview();
  // The place of the focus; -1 elsewhere.
  int PlaceOf(QWidget* focus) const;

 private:
  bool Usable(int place) const;
  QWidget* ColumnPanel() const;
  QWidget* PreviewControl() const;

  TMainForm& form_;
  std::array<QWidget*, kRingPlaces> extra_{};
};

// Makes the window's ring, its shortcuts and its Tab filter.
void InstallFocusKeys(TMainForm& form);
// The window's ring; null before InstallFocusKeys.
TFocusRing* FocusRingOf(TMainForm& form);

}  // namespace ondo
