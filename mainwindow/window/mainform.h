#pragma once
// TMainForm: the program's main window, the search box above the result list
// and the preview, with the header bar, the tab strip's panel, the searches
// pane's panel, the status bar with the scanning progress bar and the bottom
// margin with the administration label. TDesktopMainForm is the top-level
// window (interface 0); TOutlookMainForm the window embedded in a mail
// client (interface 1). Each enters itself in the main-forms table
// (mainwindow/window/mainforms.h) while it lives.
//
// Creation runs the phases of mainwindow/window/createphases.h in order. The
// desktop window also:
// - publishes itself to other copies through a message window of class
//   "TDesktopMainForm", is the desktop main window other threads post to and
//   the target of crash reports from other threads (WM_SHOW_CRASH_REPORT);
// - answers "WM_ONDO_ACTIVATE" (comes to the front), 1524 (takes the saved-
//   search path from "OpenSavedSearchWhileRunning" and comes to the front),
//   "WM_CLOSE_VANTREL" and WM_CLOSE (closes); any other message (1525, the
//   search server switch, and copy-data among them) goes to the main-window
//   handler table (core/mainwindowhandlers.h);
// - reads the scanner settings, seeds the administrator area when it is
//   missing, reads the scanners' saved states back when [General]
//   "RestoreScanStates" is on (else turns it on) and queues the one-time
//   scanner set-up (scanning/scannersetup.h); runs the scan timers, the
//   scan-completion restart of the incremental timers, the version check and
//   (portal edition) the install ping (mainwindow/startup/scanscheduling.h,
//   mainwindow/startup/upgradecheck.h), and hands a finished download over
//   (mainwindow/startup/downloads.h);
// - makes the daily usage-log decision (usage upload is not switched on for
//   the user: beta builds ask like the others) and empties the product temp
//   folder;
// - restores the placement from [Window] and saves it when it closes;
// - moves the scanner thread to the background priority while the program
//   is inactive (mainwindow/window/scannerpriority.h);
// - follows the machine's suspend, resume and power-source notices
//   (mainwindow/window/powerbroadcast.h) and keeps its frame (scheme colours,
//   minimising to the tray, mainwindow/window/windowframe.h);
// - makes the usage-statistics calls of the start-up, the first idle pass
//   and the end (mainwindow/startup/installlink.h), and stops the mail sources'
//   body extractor at the close and their mail session at the end
//   (mainwindow/startup/mailclientlink.h);
// - runs AppIdle at idle (mainwindow/window/idledriver.h); the first pass writes
//   the handle values "OndoMainWindowHandle" and "OndoAppWindowHandle", later
//   passes write them again when another value took their place.
// - takes its private messages through mainwindow/window/windowmessages.h (each
//   number only from the senders it may come from), filters the
//   application's keys and presses (mainwindow/window/appmessage.h), is the
//   program's window services (mainwindow/window/useractivity.h), shows the result
//   count and the status link in its status bar (mainwindow/window/statusbar.h) and
//   runs the memory watchdog (mainwindow/window/memorywatch.h).
// Closing (the close box, WM_CLOSE, "WM_CLOSE_VANTREL", a session end):
// refused while a modal window is up ("Can't close while modal window
// exists"); with the tray icon on ("IconInSystemTray" Yes) and minimise on
// close set, the window only hides to the tray. Otherwise the close takes
// the closing mutex, hides, ends the tray helper when the tray icon is off,
// stops the worker threads (scan states saved, the scanner given 1000 ms),
// saves the window state, the scanner settings and the searches trees,
// writes both handle values as 0, stops the timers, gives up the running
// mutex and ends the message loop; a second close attempt only logs
// "Attempting to Close again at ". A close asked for while the window is
// still being made waits for the loop. FormDestroy (once, also from the
// destructor) ends the usage session with "Form destroyed." (with the time
// from the close request on as the shutdown time), stops being the
// crash-report target and frees the upload thread.
// Session end: the session manager's commit request saves the state and
// leaves the program running (a cancelled end loses nothing); EndSession
// (SIGTERM, SIGHUP) records exit code 8, answers the pop-up menus and modal
// windows on screen as their cancel would and, once their loops have
// returned, closes as above (mainwindow/window/sessionendclose.h).
//
// User-interface thread only.
#include <QMainWindow>
#include <QPointer>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/startupservices.h"
#include "mainwindow/window/createphases.h"
#include "mainwindow/searchbar/deskbandswitch.h"
#include "mainwindow/window/idledriver.h"
#include "mainwindow/window/keyrules.h"
#include "mainwindow/window/panelayout.h"
#include "mainwindow/results/resultaccess.h"
#include "mainwindow/startup/startupfacts.h"
#include "mainwindow/window/windowstate.h"
#include "platform/winbus.h"

class QComboBox;
class QLabel;
class QSplitter;
class QTimer;
class QWidget;
class QWindow;

namespace ondo {

class TMainLoopPasses;
class TFormTimers;
class TProgramUpgradeCheck;
class TInstallPing;
class TScannerPriority;
class TPreviewSplitter;
class TMainFormPaneLink;
class TMainFormSearchTarget;
class TSearchActivation;
class TSearchBar;
class TWindowFrame;
namespace platform {
class PowerNotices;
}
class TMainStatusBar;
class TMemoryWatchdog;
class TUserActivity;
class TMainWindowServices;
class TAppMessageFilter;
class TWindowServices;
class TFileViewer;
class TListPane;
struct THeaderClickRecord;
class TMainCommands;
class TPreviewUpdate;
class TMailNavigation;
class TSearchesParts;
class TItemCommands;
class TMultiBrowser;
struct GoogleResult;

inline constexpr const char* kMainWindowClass = "TDesktopMainForm";
// The bottom margin's height while the administration label shows.
inline constexpr int kAdminMarginHeight = 45;

class TMainForm : public QMainWindow, public TMainWindowBase {
 public:
  ~TMainForm() override;

  int InterfaceIndex() const { return interfaceIndex_; }
  bool Desktop() const { return interfaceIndex_ == 0; }

  // TMainWindowBase
  bool RestartRequested() const override { return restartRequested_; }
  std::string HandOverPath() const override { return handOverPath_; }
  QWidget* Widget() override { return this; }
  void ShowWindow() override;

  std::string GetMainSearchText() const;
  void SetMainSearchText(const std::string& text);
  // Counts a search in [General] "VantrelbarWeb", "InternalWeb",
  // "VantrelbarDisk" or "InternalDisk" (web or local, from the toolbar's
  // search bar or the window); nothing without a settings store. The count
  // is in the store at once; the file is written kCountFlushMs later, once
  // for every count of that time (a search runs at each key typed, and a
  // save waits for the disk), or by any earlier save of the store.
  static void CountSearchByOrigin(bool web, bool fromSearchBar);
  static constexpr int kCountFlushMs = 2000;
  // The result list takes or gives up the keyboard.
  void ListPaneEnter() {
    listFocus_ = true;
    previewFocus_ = false;
  }
  void ListPaneExit() { listFocus_ = false; }
  bool ListFocus() const { return listFocus_; }
  void SetPreviewFocus(bool on) { previewFocus_ = on; }
  bool PreviewFocus() const { return previewFocus_; }
  bool SearchChanged() const { return searchChanged_; }
  void SetSearchChanged(bool changed) { searchChanged_ = changed; }
  // The result list in ListPanePanel and the header form in HeaderPanel.
  QWidget* ListPane() const { return listPane_; }
  QWidget* HeaderForm() const { return headerForm_; }

  // No current item (item -2, database -1).
  void ClearCurrentItem();
  // Search activation, Clear, the caption and the focus flags
  // (mainwindow/searchbar/searchactivation.h).
  TSearchActivation& Activation() { return *activation_; }
  // The search tab strip on TabToolbarPanel.
  TSearchBar* SearchBar() const { return searchBar_; }

  platform::HWND Handle() const;
  const std::string& SavedSearchToOpen() const { return savedSearch_; }
  void BringToFront();
  // The form timers (scan scheduling, log sending).
  TFormTimers* FormTimers() const { return timers_; }
  // The scan timers on or off (the embedded window: its own, off).
  void EnableScanTimers(bool on);
  // The desktop window's version check (null elsewhere).
  TProgramUpgradeCheck* UpgradeCheck() const { return upgrade_.get(); }
  // A finished download (empty: none came): a signed installer is handed
  // over, a filter pack offered to the viewer.
  void HandleDownloadedFile(const std::string& path);
  const TIdleGuard& IdleGuard() const { return guard_; }
  int IdlePasses() const { return idle_ ? idle_->Passes() : 0; }
  bool StartedHidden() const { return startedHidden_; }

  // The window's placement and panes, read at creation and written by the
  // close steps (skipPlacement leaves [Window]'s placement as it is).
  bool RestoreWindowState();
  void SaveWindowState(bool skipPlacement);

  // Applies a pane layout (mainwindow/window/panelayout.h) to Splitter1: the list
  // beside or above the preview with the given list size, or one pane only.
  void SetPaneLayout(int layout, int listWidth, int listHeight);
  // A split layout with the remembered sizes, or half the panel.
  void ToggleSplitDirection(int layout);
  const TPaneLayoutState& PaneLayout() const { return layout_; }
  // The splitter's minimum along the current split direction.
  int SplitterMinSize() const;

  // The idle work (one pass); true when it wants another pass at once.
  bool AppIdle();

  // --- tab switching (mainwindow/searchbar/tabswitch.cpp) ---
  // The window's switch to the current tab (the header made it current):
  // the preview for the tab, the search text (the tab's own with
  // [General] "m_preserveSearch", else none and the column fields emptied),
  // the search terms rebuilt, and the search left to the next idle pass
  // (search pending); the web tab shows 75-pixel rows. The embedded window
  // ignores the files, IM, web and table tabs.
  void ChangeToTab(int32_t tabId);
  void ChangeToFile();
  void ChangeToEmail();
  void ChangeToAttachment();
  void ChangeToContacts();
  void ChangeToCalendar();
  void ChangeToNotes();
  void ChangeToJournal();
  void ChangeToOTasks();
  void ChangeToIM();
  void ChangeToGeneric(int32_t tabId);
  void ChangeToWeb();
  // The header is switching to another tab and has not yet told the window.
  bool TabSwitchUnderWay() const;
  bool SearchPending() const { return searchPending_; }
  void SetSearchPending(bool pending) { searchPending_ = pending; }
  // The attachments question of the first visit (Yes: restart); tests
  // answer it themselves.
  void SetYesNoAsker(std::function<bool(const std::string& text)> ask) { askYesNo_ = std::move(ask); }
  // The main search text a tab had when it was left ("m_preserveSearch").
  std::string SavedTabSearchText(int32_t tabId) const;
  // Fills the search box's drop-down list from "Searches.ini".
  void LoadRecentSearches();
  // The file viewer's panel shown (the e-mail browser hidden) or not.
  void ShowFileViewer(bool on);
  bool FileViewerShown() const { return fileViewerShown_; }
  TResultAccess& Results() { return *results_; }
  // The item commands (mainwindow/commands/itemcommands.h); made with the result list.
  TItemCommands* ItemCommands() const { return itemCommands_; }
  // The web search engine id (2 once the state is restored, 0 on the first
  // run); -1 none.
  int32_t WebEngineId() const { return webEngine_; }
  // The web tab's side panes as restored (mainwindow/window/windowstate.h); saved
  // with the window state.
  const TWebPanes& WebPanes() const { return webPanes_; }

  // --- the web tab's results and pages (mainwindow/results/webresults.cpp) ---
  // The panel the web tab's pools show their pages in, over the e-mail
  // browser, and the pools made there (Tabs phase, desktop window).
  void CreateWebPanels();
  // The web buttons and the pages panel shown (the web tab) or hidden.
  void ShowWebPanels(bool on);
  // The current tab's browser pool (null: none).
  TMultiBrowser* CurrentTabBrowser() const;
  // The pool's reports for its current page to the web buttons.
  void SetUrlBoxText(const std::string& url);
  void EnableBackForward(bool back, bool forward);
  // Go on the web tab: web results awaited (the wait cursor until they come).
  void AwaitWebResults();
  bool WebResultsPending() const { return webResultsPending_; }
  // The header's fetch of the engine's page ended: ShowWebResults(true).
  void WebResultsArrived();
  // The fetched pages into the web rows (panes/header/webresultsfetch.h); the
  // records appended to `list` when given; the URL box emptied when there
  // are none. Returns the first ordinary record's index (0: none).
  int32_t FillWebResults(std::vector<std::shared_ptr<GoogleResult>>* list);
  // Nothing unless web results are awaited; then the wait ends and, on the
  // desktop window's web tab, the rows are filled and the tab's pool gets
  // one page per record: with `refresh` set anew (sponsored pages never
  // preloaded), the first ordinary record's page shown and its row
  // selected, the list focused; else updated keeping known pages, each
  // row's state and progress from its page. The count in the status bar.
  void ShowWebResults(bool refresh);

  // The preview over the whole width (the list and its splitter hidden), or
  // the list back at its width.
  void ToggleFullBrowserClick();
  bool FullBrowser() const { return fullBrowser_; }

  // The tabs' sort orders and hidden tab buttons: [Window] "Sort..." lists
  // and [General] "UserHid..." flags, reset once for layouts older than
  // 1031 (per-user value "UIResetAtVer").
  void LoadTabLayouts(int32_t windowIndex);
  void SaveTabLayouts(int32_t windowIndex);
  // The current tab's sort order to the result list.
  void ApplyTabSortToListPane();
  // [General] "SearchesPaneVisible", "SearchesPaneWidth",
  // "SearchesPaneTopSectionHeight".
  void SaveSearchesPaneState();
  void RestoreSearchesPaneState();
  // The close steps (see above); FormDestroy runs once.
  void FormDestroy();
  void EndSession();
  bool SessionEnding() const { return sessionEnding_; }
  bool MinimizeOnClose() const { return minimizeOnClose_; }
  void SetMinimizeOnClose(bool on) { minimizeOnClose_ = on; }
  // The menus, bars, pop-ups, tray menu and notices (mainwindow/
  // maincommands.h); null for the embedded window and before the toolbars
  // phase.
  TMainCommands* Commands() const { return commands_.get(); }
  // The tray icon's mouse message (WM_SYSTRAY_NOTIFY).
  void TrayNotify(std::int64_t mouseMessage);
  // Panel 0 from the focused row (-1: none) and the number of results.
  void UpdateResultCountStatus(std::int64_t row, std::int64_t count);

  // --- the result list (mainwindow/results/resultlist.cpp) ---
  TListPane* ResultList() const;
  // Panel 0 from the list's focused row and its rows (what the list shows);
  // on the files tab panel 2 the one selected file's indexing status.
  void UpdateResultCountStatus();
  // Panels 1 and 2 for the previewed item: on the files tab its indexing
  // status (file rows only), on the web tab its record's title and snippet
  // (with putUrl its address in the URL box), empty on the PIM and IM tabs
  // and in the embedded window.
  void UpdateItemStatus(int32_t item, bool putUrl);
  // A left click on a column header: sorts the current tab by the column
  // (the first click, a flip, Shift adding keys: mainwindow/results/sortclick.h),
  // the rows fetched again in that order and centred on the selection; on
  // the e-mail tab a click on the header's lower part focuses the column's
  // search field instead.
  void HeaderClick(const THeaderClickRecord& click);
  // The list's selection event (item -1: cleared): the preview's update and
  // the count's focused row.
  void SelectionChanged(int32_t item);
  // The delayed mark-as-read (mainwindow/commands/markasread.cpp): HaveSelectionTimer
  // stopped, then started for the focused item when it is selected and an
  // unread Outlook mail (panes/list/unreadmail.h), to fire after
  // "MarkUnreadAsReadTime" seconds; its handler marks the mail read through
  // the mail client (nothing when the mail's location cannot be read) and
  // repaints the list.
  void MarkAsReadDelay();
  void OnSelectionHasBeenOnTimer();
  QTimer* HaveSelectionTimer() const { return haveSelectionTimer_; }
  // Ctrl+A in `focus` (the focused widget): a line edit's text, or every
  // row of the list (nothing under a server search's single selection).
  void SelectAllButtonClick(QWidget* focus);
  // A key the list does not take itself: the plus keys move the focus one
  // row down, the minus keys one row up (the row selected alone). Delete's
  // commands come with the item commands.
  void ListPaneKeyDown(int qtKey);
  // The visible columns of the selected rows as text, under a forced fetch
  // of the results (mainwindow/results/visiblecolumns.h); "" when nothing is
  // selected or no list was delivered.
  std::string CopyVisibleColsToString();
  // The focus to the control when the window and the control show.
  void FocusControlIfVisible(QWidget* control);
  void FocusListPane();
  // The idle pass's fetch: the current search's new results into the rows;
  // true when the list changed.
  bool FetchIntoList();
  // The column search fields: entering one notes the activity and scrolls
  // the list so the field is inside the list's panel; what the user types
  // runs the search (not on the web tab); a key-up counts a use, Down and
  // Enter give the keyboard to the list.
  void ColumnEnter(int32_t column);
  void ColumnTextChange(int32_t column);
  void ColumnKeyUp(int32_t column, int qtKey);
  TMainStatusBar* StatusPanels() const { return status_.get(); }
  // Whether the user types into the box or a column field with key presses
  // still to come (mainwindow/window/useractivity.h).
  bool KeyDownPending();
  // The idle fetch's step: the fetch (when due) of `fetch`, which answers
  // whether the list changed; true when the idle pass should run again.
  bool FetchResultsWhenDue(const std::function<bool()>& fetch);
  int FetchInterval() const { return fetchInterval_; }
  // The current search's fetch of new results into the list (answers
  // whether the list changed); the idle pass runs it when due. Empty: none.
  void SetResultFetch(std::function<bool()> fetch) { resultFetch_ = std::move(fetch); }
  // The deskband's search request of the command line ("-deskbandsearch"),
  // for the search activation of the first idle pass.
  const TDeskbandSearch& DeskbandSearch() const { return deskbandSearch_; }
  // Embedded mode ("WM_SHOW_VANTREL" with the host window and the helper's
  // number): the embedded window (made by the embedded window's code; none:
  // nothing is placed) is fitted over the host at every idle pass.
  void SetEmbeddedWindow(QWidget* window) { embeddedWindow_ = window; }
  bool EmbeddedMode() const { return embeddedMode_; }
  platform::HWND EmbeddedHost() const { return embeddedHost_; }
  platform::HWND HelperWindow() const { return helperWindow_; }
  // One placement step; true when anything changed.
  bool FitEmbeddedWindow();
  // Embedded mode: the embedded window made once over the host's top-level
  // window (mainwindow/embedded/embeddedwindow.cpp), the host's own list ("201")
  // hidden, the window shown with the focus in its search box; false while
  // there is no host or no window.
  bool ShowEmbeddedWindow();
  // The embedded window kept inside the host's top-level window: a window
  // whose native window was made again (its first web view switches it to
  // another kind of surface) is put back there. True when it was.
  bool KeepEmbeddedWindowInHost();
  TAppMessageFilter* AppMessageFilter() const { return filter_; }

  // The panels as the layout names them.
  QWidget* HeaderPanel() const { return headerPanel_; }
  QWidget* TabToolbarPanel() const { return tabToolbarPanel_; }
  QWidget* SearchToolbarDockControl() const { return searchToolbar_; }
  QComboBox* SearchCombo() const { return searchCombo_; }
  QWidget* SearchesPanel() const { return searchesPanel_; }
  QWidget* ListPanePanel() const { return listPanePanel_; }
  TPreviewSplitter* Splitter1() const { return splitter_; }
  // The splitter picture's click: collapses the preview, or restores it.
  void LRSplitterClick();
  QWidget* ViewPanePanel() const { return viewPanePanel_; }
  // The file preview in "FileViewPanel" (null before it is made).
  TFileViewer* FileViewer() const { return fileViewer_.get(); }
  // The preview pane's update (mainwindow/preview/previewupdate.h; null before the
  // preview is made).
  TPreviewUpdate* Preview() const { return preview_.get(); }
  // E-mails and their attachments (mainwindow/commands/mailnavigation.h; desktop
  // window).
  TMailNavigation* MailNavigation() const { return mailNavigation_.get(); }
  // The e-mail browser (desktop window; the mail client shows the embedded
  // window's mail itself).
  QWidget* EmailBrowser() const { return emailBrowser_; }
  QWidget* BottomMarginPanel() const { return bottomMargin_; }
  QLabel* AdminModeLabel1() const { return adminLabel_; }
  // The searches pane, the favourites and the saved-search commands
  // (mainwindow/searches/searchesparts.h); null for the embedded window.
  TSearchesParts* Searches() const { return searches_.get(); }
  // The desktop window's frame (scheme colours, window-state commands);
  // null for the embedded window.
  TWindowFrame* Frame() const { return frame_; }

 protected:
  TMainForm(int interfaceIndex, TStartupFacts facts);
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormCreate();
  void RunPhase(TCreatePhase phase);
  void CreatePanels();
  // The box's events, the search tab strip and the focus keys.
  void CreateSearchControls();
  void CreateMessageWindow();
  // The e-mail preview's browser in ViewPanePanel: a Qt WebEngine view when
  // the engine may run, else the plain text browser with one log line why.
  void CreateEmailBrowser();
  bool HandleMessage(platform::Msg& msg);
  void PublishHandles();
  void CreateStatusBar();
  void StartMemoryWatchdog();
  void InstallMessageHook();
  void DownloadNew();
  bool FormCloseQuery();
  // True when the window only went to the tray.
  bool FormClose();
  void CloseSequence();
  void CloseAtSessionEnd();
  void StopWorkerThreadsOnClose();
  void SaveSessionState();
  void StartUsageLogging();
  static void RestoreScanStates();
  void SetUpScanners();
  void ShowAtStart();
  void Splitter1Moved(int position);
  void FollowApplicationState();
  int PanelSide() const;
  void ApplyCurrentTab();
  void ResetTab();
  void SwitchTab(int32_t tabId, bool fileViewer, std::optional<bool> emailTabStop);
  bool AskAttachmentRescan(int32_t tabId);
  void CreateTabStrips();
  // The item commands, their Enter and selection hooks (itemcommands.cpp).
  void CreateItemCommands();
  // The first run's sort orders (newest first on the files, e-mail,
  // attachments and IM tabs, the web tab by its first column descending);
  // no reset of older layouts follows.
  void ApplyFirstRunLayouts();
  void ServeSearchPending();
  void ConnectResultList();
  // A pass of the loop when the next result fetch is due, while a scan
  // runs and for a while after.
  void ArmResultFetchTimer();

  const int interfaceIndex_;
  const TStartupFacts facts_;
  std::unique_ptr<platform::MessageWindow> window_;
  QWidget* headerPanel_ = nullptr;
  QWidget* tabToolbarPanel_ = nullptr;
  QWidget* searchToolbar_ = nullptr;
  QComboBox* searchCombo_ = nullptr;
  QWidget* searchesPanel_ = nullptr;
  QWidget* listPanePanel_ = nullptr;
  TPreviewSplitter* splitter_ = nullptr;
  QWidget* viewPanePanel_ = nullptr;
  QWidget* emailBrowser_ = nullptr;
  std::unique_ptr<TMailNavigation> mailNavigation_;
  std::unique_ptr<TPreviewUpdate> preview_;  // goes after the file viewer
  std::unique_ptr<TFileViewer> fileViewer_;
  QWidget* listPane_ = nullptr;
  QWidget* headerForm_ = nullptr;
  std::unique_ptr<TMainFormPaneLink> link_;
  std::unique_ptr<TSearchActivation> activation_;
  std::unique_ptr<TMainFormSearchTarget> searchTarget_;
  TSearchBar* searchBar_ = nullptr;
  QWidget* bottomMargin_ = nullptr;
  QLabel* adminLabel_ = nullptr;
  QWidget* progressBar_ = nullptr;
  TFormTimers* timers_ = nullptr;
  std::unique_ptr<TProgramUpgradeCheck> upgrade_;
  std::unique_ptr<TInstallPing> ping_;
  TIdleDriver* idle_ = nullptr;
  std::unique_ptr<TScannerPriority> priority_;
  TMainLoopPasses* passes_ = nullptr;
  TWindowFrame* frame_ = nullptr;
  platform::PowerNotices* power_ = nullptr;
  TIdleGuard guard_;
  TPaneLayoutState layout_;
  bool firstIdle_ = true;
  bool created_ = false;
  bool closePending_ = false;
  bool startedHidden_ = false;
  bool restoredOnce_ = false;  // a minimised start was brought up once
  bool maximizeOnShow_ = false;
  bool searchChanged_ = true;
  bool listFocus_ = false;
  bool minimizeOnClose_ = true;
  bool previewFocus_ = false;
  bool sessionEnding_ = false;
  bool destroyed_ = false;
  std::unique_ptr<TMainStatusBar> status_;
  // The indexing status of a file row of the All database; empty for other rows.
  std::string FileRowStatusText(int32_t item) const;
  std::unique_ptr<TMemoryWatchdog> watchdog_;
  std::unique_ptr<TUserActivity> activity_;
  std::unique_ptr<TMainWindowServices> services_;
  TWindowServices* previousServices_ = nullptr;
  TAppMessageFilter* filter_ = nullptr;
  std::uint32_t sessionStartTick_ = 0;
  std::uint32_t lastFetch_ = 0;
  int fetchInterval_ = 0;
  std::function<bool()> resultFetch_;
  QTimer* fetchTimer_ = nullptr;
  QTimer* haveSelectionTimer_ = nullptr;
  int32_t haveSelectionItem_ = -1;  // the timer's tag
  std::optional<std::uint32_t> lastScanSeen_;
  TDeskbandSearch deskbandSearch_;
  bool embeddedMode_ = false;
  platform::HWND embeddedHost_ = 0;
  platform::HWND helperWindow_ = 0;
  QPointer<QWidget> embeddedWindow_;
  std::unique_ptr<TMainForm> embeddedForm_;
  QPointer<QWindow> embeddedTop_;  // the host's top-level window
  std::optional<TEmbeddedFit> lastFit_;
  int currentItem_ = -2;
  int currentDatabase_ = -1;
  std::string savedSearch_;
  std::string handOverPath_;
  bool restartRequested_ = false;
  std::optional<std::chrono::steady_clock::time_point> closeRequested_;
  // Tab switching.
  std::unique_ptr<TResultAccess> results_;
  TItemCommands* itemCommands_ = nullptr;
  QWidget* stripContainer_ = nullptr;
  QWidget* webButtonsPanel_ = nullptr;
  QWidget* webPagesPanel_ = nullptr;
  bool webResultsPending_ = false;
  QWidget* fileViewPanel_ = nullptr;
  bool fileViewerShown_ = false;
  bool searchPending_ = false;
  int32_t shownTabId_ = -1;
  int32_t columnSearchFocus_ = -1;
  int32_t webEngine_ = -1;
  TWebPanes webPanes_;
  std::map<int32_t, std::string> savedTabText_;
  std::set<int32_t> seenTabs_;
  std::optional<std::chrono::steady_clock::time_point> tabSwitchStarted_;
  std::function<bool(const std::string&)> askYesNo_;
  bool fullBrowser_ = false;
  int fullBrowserListWidth_ = 400;
  // Searches pane.
  std::unique_ptr<TSearchesParts> searches_;
  int searchesPaneWidth_ = 100;
  int searchesPaneTopHeight_ = 130;
  // Last: it goes first, while the panels it draws into still exist.
  std::unique_ptr<TMainCommands> commands_;
};

class TDesktopMainForm : public TMainForm {
 public:
  explicit TDesktopMainForm(TStartupFacts facts = TStartupFacts::Current());
};

class TOutlookMainForm : public TMainForm {
 public:
  explicit TOutlookMainForm(TStartupFacts facts = TStartupFacts::Current());
};

}  // namespace ondo
