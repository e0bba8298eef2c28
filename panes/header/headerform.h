#pragma once
// THeaderForm: the strip above a main window's result list (884 x 44, no
// border). It owns the window's Go (the typed search on the current tab, or
// the web search on the web tab), the desktop window's tab bar (one movable
// button per tab on a one-row customise panel), the switching between tabs,
// the search history, and two 50 ms timers: the focus moved to the list
// after Enter in a column search box, and the watch over which column search
// box has the focus. TDesktopHeaderForm serves window 0 and
// TOutlookHeaderForm window 1 (no tab bar, timers off).
//
// It reaches the main window through the window's TMainFormLink and the
// result list through the strip's registered list pane. Errors of the
// Part's checks ("GoToAnyVisibleTab: No visible tabs", "Error highlighting
// search data") go to the exception reporter; nothing is thrown out of a Qt
// event handler. A hide notification is swallowed; the application's
// active state goes to the scanner var conduit. User-interface thread.
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "panes/header/webresultsfetch.h"

namespace ondo {

class TCustomizePanel;
class TMainFormLink;
class TSafeIni;

class THeaderForm : public QWidget {
 public:
  THeaderForm(int32_t window, QWidget* parent = nullptr);
  ~THeaderForm() override;

  int32_t WindowIndex() const { return window_; }
  int32_t ShownTabId() const { return shownTabId_; }
  // The id of the window's current tab; -1 when none.
  int32_t CurrentTabId() const;
  TCustomizePanel* TabBar() const { return tabBar_; }

  // The form's creation, once the window's tabs are loaded: the built-in
  // table tab of the "KELMIRA" channel (the settings written out when it was
  // made), the desktop window's tab bar (`makeButton` makes a tab's button),
  // the embedded window's timers off, and the start lines of the PIM and
  // messenger scan logs.
  void FormCreate(const std::function<QWidget*(int32_t tabId)>& makeButton, const std::string& programFolder);

  void GoButtonClick();
  void ApplySearchText(const std::string& text);
  // Desktop only: switches to the tab (a hidden one gives way to another).
  void SelectTab(int32_t tabId, bool force);
  void ApplyCurrentTab();
  // The first tab in table order that is not hidden, not `excluded`, not
  // switched off; raises std::runtime_error "GoToAnyVisibleTab: No visible
  // tabs" when none qualifies.
  void GoToAnyVisibleTab(int32_t excludedTabId);
  // Desktop only: one button per tab in table order; `makeButton` makes a
  // tab's button (the tab bar owns it).
  void BuildTabBar(const std::function<QWidget*(int32_t tabId)>& makeButton);
  void ShowTabButton(int32_t tabId, bool show);
  bool TabButtonShown(int32_t tabId) const;
  // Desktop only: the history file ("Searches.ini" of the data folder).
  void RememberSearch(const std::string& text);
  void SetHistoryFile(const std::string& path);

  // Desktop only: back from the tray: the main form shown (in the taskbar
  // when minimising to the tray is on), the program brought to the front,
  // the search box focused.
  void RestoreFromTray(QWidget* mainForm, QWidget* searchBox);

  // The fetch of the web search engine's result page that Go on the web tab
  // starts (desktop window; the tab's browser pool cleared first); its end
  // calls the link's WebResultsArrived. [WebSearch] "EngineAddress", when
  // set, replaces the scheme and host the engine's address is fetched from.
  TWebResultsFetch& WebFetch() { return webFetch_; }

  QTimer FocusToTreeTimer;
  QTimer HighlightMonitorTimer;
  // The column whose search box has the focus; -1 none.
  int32_t FocusedSearchColumn() const { return focusedColumn_; }

 protected:
  bool event(QEvent* event) override;

 private:
  void MonitorHighlight();
  // The tab bar's place: the header's bottom left, as wide as its buttons.
  void PlaceTabBar();
  std::vector<int32_t> TabsOfButtons(const std::vector<int32_t>& buttonIds) const;
  void LinkTabBar();
  void StartWebFetch(TMainFormLink& link, const std::string& encoded);
  void ReportFailure(const std::exception& error) const;

  int32_t window_;
  int32_t shownTabId_;
  TCustomizePanel* tabBar_ = nullptr;
  std::string historyFile_;
  int32_t focusedColumn_ = -1;
  // Last member: destroyed (its worker joined) before anything it calls.
  TWebResultsFetch webFetch_;
};

class TDesktopHeaderForm : public THeaderForm {
 public:
  explicit TDesktopHeaderForm(QWidget* parent = nullptr);
};

class TOutlookHeaderForm : public THeaderForm {
 public:
  explicit TOutlookHeaderForm(QWidget* parent = nullptr);
};

// Writes "Ok" to the current user's product value "LastRunClosed".
void MarkLastRunClosedOk();
// Makes the box the active control and focuses it when both are visible.
void FocusSearchBox(QWidget* form, QWidget* box);
// The maker's contact page for kinds 1000, 2000 and 3000 (host: [General]
// "ContactUsHost"); "" for other kinds. With `open` the shell opens it.
std::string BuildContactUsUrl(int32_t kind, bool open);

}  // namespace ondo
