#pragma once
// What the result panes call of their main window: one link per window index
// (0 the desktop window, 1 the window inside the mail client). The main
// window installs its link when it is made and removes it (null) before it
// goes; until then a pane has no link and each call site does what it does
// without a window (no results, nothing painted, nothing told).
//
// Every call comes on the user-interface thread. The link is not owned by
// the panes: whoever installs it keeps it alive while it is installed.
#include <QtCore/qnamespace.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QFont;
class QPainter;
class QRect;

namespace ondo {

class IItemList;
class TMultiBrowser;
struct TDocumentBookmarkList;
struct TRowLayout;

// Modifier bits of key and mouse handling (one byte).
inline constexpr uint8_t kModShift = 1;
inline constexpr uint8_t kModAlt = 2;
inline constexpr uint8_t kModCtrl = 4;
// The bits of Qt's modifiers.
uint8_t ModifierBits(Qt::KeyboardModifiers modifiers);

// One row for the row painter: the painter is clipped to a bitmap of
// `width` x `height` pixels whose origin is the row's top left.
struct TRowPaintRequest {
  int32_t window = 0;
  int32_t tabId = 0;
  int32_t row = -1;          // result row
  int32_t item = -1;         // item number (web tab: web result index)
  int32_t databaseId = -1;
  bool selected = false;
  bool bold = false;
  bool paneFocused = false;  // the list pane has the keyboard focus
  int32_t scrollX = 0;       // the layout is shifted left by this much
  int32_t lineHeight = 18;
  int32_t width = 0;
  int32_t height = 0;
  const TRowLayout* layout = nullptr;  // never null while painting
};

class TMainFormLink {
 public:
  virtual ~TMainFormLink() = default;

  // Runs `body` with the current result list under the UI database access
  // lock (taken again by the same thread inside such a body). The list is
  // null when there are no results.
  virtual void WithSearchResults(const std::function<void(IItemList* results)>& body) = 0;
  // Paints one result row.
  virtual void PaintResultRow(QPainter& painter, const TRowPaintRequest& row) = 0;
  // Paints the explanation of an empty result list into `area`.
  virtual void PaintEmpty(QPainter& painter, const QRect& area, const QFont& font) = 0;
  // The list pane gained or lost the keyboard focus.
  virtual void ListPaneEnter() = 0;
  virtual void ListPaneExit() = 0;
  // The text of a cell: column index of the tab's column table, item.
  virtual std::string GetItemColumnText(int32_t tabId, int32_t column, int32_t item) = 0;
  // A key the list pane does not handle itself (Qt key code, modifier bits).
  virtual void ListPaneKeyDown(int key, uint8_t modifiers) = 0;
  // The visible columns of the selected rows as text (CR LF between rows).
  virtual std::string CopyVisibleColsToString() = 0;
  virtual void OpenResult(int32_t item) = 0;
  // The result count in the status bar.
  virtual void UpdateResultCountStatus() = 0;
  // Whether a key press waits for the search box or a list (painting gives
  // way to it).
  virtual bool KeyDownPending() = 0;
  // Whether the window has begun to close.
  virtual bool IsClosing() = 0;
  // Portal features: an item was chosen, so the search's page is dropped.
  virtual void SelectSearchPage(bool itemChosen) = 0;
  // Portal features: whether no search page is shown.
  virtual bool NoSearchPageShown() = 0;
  // One more click in the list ("Left Pane: " of the usage log).
  virtual void CountListClick() = 0;
  // Scrolls the tab's header strip back to its start (the strip's own hook;
  // nothing until the strip is built).
  virtual void ResetHorizontalScroll(int32_t /*tabId*/) {}

  // The column headers of the current tab (column index of the tab's table).
  // A left-button release on a header (sorts by it; x and y in the header
  // cell, the modifier bits held) and a right click (the column menu).
  virtual void HeaderClick(int32_t column, int32_t x, int32_t y, uint8_t modifiers) = 0;
  virtual void HeaderPickerButtonClick(int32_t column) = 0;
  // A column's search box got the focus, its text changed, a key went up.
  virtual void ColumnEnter(int32_t column) = 0;
  virtual void ColumnTextChange(int32_t column, const std::string& text) = 0;
  virtual void ColumnKeyUp(int32_t column, int key) = 0;
  // The current search's state is to be saved (its column layout changed).
  virtual void SaveCurrentSearch() = 0;

  // The header bar's Go and tab switches.
  virtual std::string GetMainSearchText() = 0;
  // Set by every edit of the search box or a column's search box.
  virtual bool SearchChanged() = 0;
  virtual void SetSearchChanged(bool changed) = 0;
  virtual void StopHitHighlighting() = 0;
  // Go is about to fetch the results of the search it applied: the window's
  // first search of the current search runs now.
  virtual void NoteSearchRun() {}
  // The window's tab switch by tab id: 0 files, 1 web, 2 e-mail,
  // 3 attachments, 6 contacts, 7 calendar, 8 notes, 9 journal, 10 tasks,
  // 11 IM, any other a generic (user) tab.
  virtual void ChangeToTab(int32_t tabId) = 0;
  // Disposes of the web tab's results.
  virtual void ClearWebResults() = 0;
  // A web search of the encoded query is on its way: the window waits for
  // its results (the page fetch ends in WebResultsArrived).
  virtual void AwaitWebResults(const std::string& encodedQuery) = 0;
  // The window's web search engine id (0..3, see GetSearchEngine); -1 when
  // the window has none (Go then fetches nothing).
  virtual int32_t WebEngineId() = 0;
  // The window's web-result handler: the header's page fetch ended (its
  // pages, possibly none, are in THeaderForm::WebFetch()).
  virtual void WebResultsArrived() = 0;
  // [General] search counters by origin (web tab or not).
  virtual void CountSearchByOrigin(bool web) = 0;
  virtual void StartPreviewUpdateTimer() = 0;
  // The search box's drop-down list (newest first).
  virtual void SetSearchHistory(const std::vector<std::string>& items) = 0;
  virtual void BringApplicationToFront() = 0;

  // The web tab's browser pool (each does nothing until the window has it).
  // A pool page's top document completed: the window starts highlighting
  // its hits into the page's bookmark list.
  virtual void HandleDocumentCompleteMultiBrowser(TMultiBrowser& /*pool*/, const std::string& /*key*/,
                                                  TDocumentBookmarkList* /*bookmarks*/) {}
  // The window hooks its key and mouse handlers to the page's document.
  virtual void AttachWebEvents(TMultiBrowser& /*pool*/, const std::string& /*key*/) {}
  // The URL box and the Back and Forward buttons.
  virtual void SetUrlBoxText(const std::string& /*url*/) {}
  virtual void EnableBackForward(bool /*back*/, bool /*forward*/) {}
  // The result list paints again.
  virtual void RepaintResultList() {}
};

// Installs the window's link (null removes it).
void SetMainFormLink(int32_t window, TMainFormLink* link);
// The window's link; null when none is installed.
TMainFormLink* MainFormLink(int32_t window);

}  // namespace ondo
