#pragma once
// The main window's side of the search box (mainwindow/searchbar/searchcombo.h) and
// of the search screen (search/saved/searchwindow.h): what the box's handlers do
// to the window, and the main search text of the window's current tab read
// from and written to the box. One of each per main window, installed while
// it lives. User-interface thread.
#include "mainwindow/searchbar/searchcombo.h"
#include "panes/panesinstall.h"
#include "search/tree/treemanager.h"

namespace ondo {

class TMainForm;

class TMainFormSearchTarget : public TSearchComboTarget {
 public:
  explicit TMainFormSearchTarget(TMainForm& form);

  void GoButtonClick() override;
  void StartFocusToTreeTimer() override;
  void ClearButtonClick() override;
  int32_t CurrentTabId() override;
  int32_t DesktopHeaderTabId() override;
  // Throttled through the usage-stat link's warm-up fetch.
  void PingWebEngineHost() override;
  void ClearFocusFlags() override;
  void SearchTextChanged(int textLength) override;
  void NoteSearchEntered(int textLength) override;
  void RecordUse() override;
  void FocusListPane() override;
  bool TakePimPreviewDeferred() override;
  void UpdateRightPane() override;
  bool FocusInEmailBrowser() override;
  bool FocusInListPane() override;
  void FocusEmailBrowser() override;

 private:
  TMainForm& form_;
};

// The panes' search screen with the current tab's main text in the box,
// the caption and the current item of the window, and a loaded saved search
// run at once with the new-search mark (its first paint runs to the end).
class TMainWindowSearchScreen : public TPanesSearchWindow {
 public:
  std::string MainSearchText(int32_t window, const TTabInfo& tab) override;
  void SetMainSearchText(int32_t window, const TTabInfo& tab, const std::string& text) override;
  // Through the header's tab switch when the window has a header.
  void SelectTab(int32_t window, int32_t tabId) override;
  void ClearCurrentItem() override;
  void UpdateWindowCaption() override;
  // A loaded saved search: the search runs; its results repaint the whole
  // list when they come (the window's new-search mark).
  void NewSearchLoaded() override;
  // A server search's rows are selected one at a time.
  void SetServerSearchList(bool on) override;
};

// The trees' calls of the desktop window: the caption, clearing the
// selection, the box's focus, the strip's hints.
class TMainWindowTreeHost : public TTreeHost {
 public:
  void RefreshFavoritesAndSearchTabs() override;
  void UpdateWindowCaption() override;
  void ClearSearchSelection() override;
  void MoveFocusToMainSearchCombo() override;
  void RefreshSearchTabButtons() override;
  bool ProgramClosing() override;
};

// Installs the screen in place of the panes' one and the trees' host (once;
// both stay for the process).
void InstallMainWindowSearchScreen();

}  // namespace ondo
