#pragma once
// The main window's side of the result panes' link (panes/mainformlink.h),
// installed for the window's index while the window lives. The result access
// runs the window's fetch (mainwindow/results/resultaccess.h) and hands the pane the
// window's current list; rows are painted by mainwindow/results/resultrows.h; tab
// switches, the header clicks, the column fields' events and the result
// count go to the window; opening a row and the Delete key reach the
// window's item commands; the web results and the web buttons go to the
// window (mainwindow/results/webresults.cpp).
// User-interface thread.
#include "mainwindow/results/resultrows.h"
#include "panes/mainformlink.h"

namespace ondo {

class TMainForm;

class TMainFormPaneLink : public TMainFormLink {
 public:
  explicit TMainFormPaneLink(TMainForm& form);

  void WithSearchResults(const std::function<void(IItemList* results)>& body) override;
  void PaintResultRow(QPainter& painter, const TRowPaintRequest& row) override;
  void PaintEmpty(QPainter& painter, const QRect& area, const QFont& font) override;
  void ListPaneEnter() override;
  void ListPaneExit() override;
  std::string GetItemColumnText(int32_t tabId, int32_t column, int32_t item) override;
  void ListPaneKeyDown(int key, uint8_t modifiers) override;
  std::string CopyVisibleColsToString() override;
  void OpenResult(int32_t item) override;
  void UpdateResultCountStatus() override;
  bool KeyDownPending() override;
  bool IsClosing() override;
  void SelectSearchPage(bool itemChosen) override;
  bool NoSearchPageShown() override;
  void CountListClick() override;
  void HeaderClick(int32_t column, int32_t x, int32_t y, uint8_t modifiers) override;
  void HeaderPickerButtonClick(int32_t column) override;
  void ColumnEnter(int32_t column) override;
  void ColumnTextChange(int32_t column, const std::string& text) override;
  void ColumnKeyUp(int32_t column, int key) override;
  void SaveCurrentSearch() override;
  std::string GetMainSearchText() override;
  bool SearchChanged() override;
  void SetSearchChanged(bool changed) override;
  void StopHitHighlighting() override;
  void ChangeToTab(int32_t tabId) override;
  void ClearWebResults() override;
  void AwaitWebResults(const std::string& encodedQuery) override;
  // The window's engine (none before its state is restored).
  int32_t WebEngineId() override;
  void NoteSearchRun() override;
  void WebResultsArrived() override;
  void SetUrlBoxText(const std::string& url) override;
  void EnableBackForward(bool back, bool forward) override;
  void CountSearchByOrigin(bool web) override;
  void StartPreviewUpdateTimer() override;
  void SetSearchHistory(const std::vector<std::string>& items) override;
  void BringApplicationToFront() override;
  // The page's view of the web tab's pool marks the search's hits.
  void HandleDocumentCompleteMultiBrowser(TMultiBrowser& pool, const std::string& key,
                                          TDocumentBookmarkList* bookmarks) override;

 private:
  TMainForm& form_;
  TResultRowPainter painter_;
  // From the web search's start to its page's arrival ("Searching...").
  bool webSearchRunning_ = false;
  // A delivered list is being handed to the rows.
  bool refreshing_ = false;
};

}  // namespace ondo
