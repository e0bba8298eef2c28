#pragma once
// The tray icon's menu (TrayMenu), shown at the pointer for the helper's
// right click: "&Allow indexing when minimized" (IndexMinimized of the
// scanner conduit), "&Minimize Ondo to the system tray" (MinimizeToSysTray),
// "&Show Ondo icon in system tray", then "&Options" and "E&xit (stop
// indexing)". The first and third entries follow the administrator locks of
// the program folder's "adminoptions.ini": sections "IDS_1001" and
// "IDS_1000", three keys each, read in order; a missing key is "readwrite".
// An entry is hidden when a key is "hidden" and disabled unless every key is
// "readwrite". User-interface thread only.
#include <QMenu>
#include <array>
#include <functional>
#include <string>

namespace ondo {

class TMainForm;

struct TEntryLock {
  bool visible = true;
  bool enabled = true;
};
TEntryLock EntryLockOf(const std::array<std::string, 3>& values);

// The two entries' locks from an "adminoptions.ini" (a missing file: none).
struct TTrayLocks {
  TEntryLock indexMinimized;  // IDS_1001: IndexMinimizedCheck, GroupBox2, nodestate
  TEntryLock iconInTray;      // IDS_1000: IconInSystemTrayCheck, GroupBox1, nodestate
};
TTrayLocks ReadTrayLocks(const std::string& adminOptionsPath);

class TTrayMenu : public QMenu {
 public:
  // What the menu asks of the window.
  struct TActions {
    std::function<void()> showOptions;  // page 0, from the tray
    std::function<void()> exitProgram;  // ends the helper, then closes for good
  };
  TTrayMenu(TMainForm& form, TActions actions);

  // The states and locks of the moment (the menu's aboutToShow).
  void TrayMenuPopup();
  void TrayIndexedMinimizedClick();
  void MinimizeToSysTrayClick();
  void ShowOndoiconinsystemtray1Click();

  QAction* TrayIndexedMinimized = nullptr;
  QAction* MinimizeToSysTray = nullptr;
  QAction* ShowOndoiconinsystemtray1 = nullptr;
  QAction* TrayOptions = nullptr;
  QAction* TrayClose = nullptr;

 private:
  TMainForm& form_;
  TActions actions_;
};

}  // namespace ondo
