#pragma once
// The result panes' part of the program's wiring: the tab table's hook that
// makes each tab's panel, the window members of the user-tab host (tab-bar
// buttons, tab switches, the strips of added tabs) and the column-panel
// members of the search window (a tab's column states into and out of
// search states, its header row count). Each member works on the window's
// registered header form and strip container; a window without them is
// served as the headless defaults serve it. User-interface thread.
#include <cstdint>
#include <functional>
#include <string>

#include "search/saved/savedsearchtab.h"
#include "search/saved/searchwindow.h"

class QObject;
class QWidget;

namespace ondo {

class THeaderForm;

void SetHeaderForm(int32_t window, THeaderForm* form);
THeaderForm* HeaderForm(int32_t window);
// Where the window's tab strips go (the main form's header container).
void SetStripContainer(int32_t window, QWidget* container);
QWidget* StripContainer(int32_t window);

class TPanesTabHost : public TSavedSearchTabHost {
 public:
  bool HasHeaderForm(int32_t window) override;
  int32_t AddTabButton(int32_t window, TTabInfo& tab) override;
  void RemoveTabButton(int32_t window, TTabInfo& tab) override;
  void MakeTabCurrent(int32_t window, int32_t tabId) override;
  void SelectOtherTab(int32_t window) override;
  void BuildHeaderPanels(int32_t window, TTabInfo& tab) override;
  // A window whose header form and column-strip container are set.
  bool HasMainForm(int32_t window) override;
  // Through the lookup the window installs (SetTabToolbarLookup).
  QObject* FindToolbar(int32_t window, const std::string& name) override;
};

// The window's tab buttons (the one the header's tab bar starts with);
// empty or null: the tab's own panel goes on the bar.
void SetTabButtonMaker(std::function<QWidget*(int32_t window, int32_t tabId)> maker);

// The window's tab toolbars by name (the object standing for the bar; null
// when the window has no such bar). Empty: none.
void SetTabToolbarLookup(std::function<QObject*(int32_t window, const std::string& name)> lookup);

// The column search texts are those of the tab's column fields when the
// tab has its header panels (what a search puts there is what the next run
// searches for); the headless store otherwise.
class TPanesSearchWindow : public THeadlessSearchWindow {
 public:
  std::string ColumnSearchText(int32_t window, const TTabInfo& tab, const std::string& caption) override;
  void SetColumnSearchText(int32_t window, const TTabInfo& tab, const std::string& caption,
                           const std::string& text) override;
  void FitColumnSearchField(int32_t window, const TTabInfo& tab, const std::string& caption) override;
  void WriteColumns(const TTabInfo& tab, TSearchState& state) override;
  void LayOutColumns(const TTabInfo& tab, const TSearchState& state) override;
  int32_t HeaderRowCount(const TTabInfo& tab) override;
};

// Fills the tab table's createTabPanel hook and installs the panes' user-tab
// host and search window. Start-up, before the tab tables are loaded.
void InstallResultPanes();

}  // namespace ondo
