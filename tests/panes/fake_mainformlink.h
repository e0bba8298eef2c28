/*
 * Registers itself as the main form link of one window for its own lifetime and answers the panes
 * from public fields that a test sets. Many actions append a line to calls, while painted rows,
 * count updates and list clicks raise counters instead. Cell text has one source,
 * GetItemColumnText, which serves both the row painter and the copied text: it asks the columnText
 * hook first and the tab's database otherwise.
 */
#pragma once
// A recording main-window link for the panes' tests and the test host: every
// call but the result access is written to `calls` ("OpenResult 5"); the
// result access hands over `results` under the UI database access lock; the
// row painter draws each cell's text in row bands, selected rows in the
// selection colour, so rows are visible without the real painter.
#include <QApplication>
#include <QFont>
#include <QPainter>
#include <QPalette>
#include <QRect>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "panes/list/listpanestate.h"
#include "panes/mainformlink.h"
#include "panes/list/rowlayout.h"
#include "store/database.h"
#include "store/dbaccesslock.h"
#include "store/itemresults.h"
#include "store/tabs/tabtable.h"

namespace ondo::test {

class RecordingMainFormLink : public TMainFormLink {
 public:
  explicit RecordingMainFormLink(int32_t window = 0) : window_(window) { SetMainFormLink(window_, this); }
  ~RecordingMainFormLink() override { SetMainFormLink(window_, nullptr); }
  // Copies are ruled out because the registered pointer is this object's own address, and the
  // destructor of a copy would clear the registration while the first object still lives.
  RecordingMainFormLink(const RecordingMainFormLink&) = delete;
  RecordingMainFormLink& operator=(const RecordingMainFormLink&) = delete;

  // The lock is held until body returns, so the list should be used inside body and not kept. body
  // receives null as long as the test has set no results, and has to cope with that.
  void WithSearchResults(const std::function<void(IItemList*)>& body) override {
    TDBAccessGuard guard;
    body(results.get());
  }
  // Draws in the row's own coordinates: (0, 0) is the top left corner of this row, so the painter
  // must have been moved there beforehand. Each layout line takes one lineHeight below the one
  // before.
  void PaintResultRow(QPainter& painter, const TRowPaintRequest& row) override {
    ++rowsPainted;
    const QPalette palette = QApplication::palette();
    QColor background = row.row % 2 == 0 ? QColor(Qt::white) : QColor(0xE8, 0xEE, 0xF6);
    QColor text = Qt::black;
    // The selection replaces the band colour. The active or inactive palette group shows whether
    // the pane has the focus.
    if (row.selected) {
      background = palette.color(row.paneFocused ? QPalette::Active : QPalette::Inactive, QPalette::Highlight);
      text = palette.color(row.paneFocused ? QPalette::Active : QPalette::Inactive, QPalette::HighlightedText);
    }
    // The fill ignores the scroll position, so the band covers the full row width however far the
    // cells are shifted.
    painter.fillRect(0, 0, row.width, row.height, background);
    painter.setPen(text);
    for (int32_t line = 0; line < row.layout->LineCount(); ++line) {
      // Each layout line starts again at the left edge, shifted by the scroll position. With
      // scrollX 20 and cells 100 and 50 wide, the boxes start at -17 and 83 and are 94 and 44
      // wide, which leaves 3 pixels free on either side of a text.
      int32_t x = -row.scrollX;
      for (const TRowCell& cell : row.layout->lines[static_cast<size_t>(line)]) {
        const QRect box(x + 3, line * row.lineHeight, cell.width - 6, row.lineHeight);
        const QString cellText = QString::fromStdString(GetItemColumnText(row.tabId, cell.column, row.item));
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(cellText, Qt::ElideRight, box.width()));
        x += cell.width;
      }
    }
  }
  void PaintEmpty(QPainter& painter, const QRect& area, const QFont& font) override {
    calls.push_back("PaintEmpty");
    painter.setFont(font);
    painter.setPen(Qt::darkGray);
    painter.drawText(area.adjusted(10, 10, -10, -10), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                     QString::fromStdString(emptyText));
  }
  void ListPaneEnter() override { calls.push_back("ListPaneEnter"); }
  void ListPaneExit() override { calls.push_back("ListPaneExit"); }
  // A set hook decides alone, even when it returns an empty text. Without it the column number is
  // an index into the tab's Columns, whose FieldId is what the database is asked for. An unknown
  // tab, a column out of range or a tab without a database gives an empty text.
  std::string GetItemColumnText(int32_t tabId, int32_t column, int32_t item) override {
    if (columnText) return columnText(tabId, column, item);
    const TabInfoPtr tab = LookupTabInfo(window_, tabId);
    if (!tab || column < 0 || column >= tab->ColumnCount()) return {};
    TDatabase* database = TabDatabase(*tab);
    return database ? database->GetFieldText(tab->Columns[static_cast<size_t>(column)].FieldId, item) : std::string();
  }
  void ListPaneKeyDown(int key, uint8_t modifiers) override {
    // Both values are written as decimal numbers, so key 13 without modifiers is recorded as
    // "ListPaneKeyDown 13 0".
    calls.push_back("ListPaneKeyDown " + std::to_string(key) + " " + std::to_string(modifiers));
  }
  // The cells of the layout's lines of each selected row in result order,
  // tab-separated, CR LF after each row.
  std::string CopyVisibleColsToString() override {
    calls.push_back("CopyVisibleColsToString");
    std::string text;
    // Without a pane there is no selection to read: the call is still recorded, but the text is
    // empty.
    if (!pane) return text;
    // The whole copy is one result access, so the database lock stays held while the cell texts
    // are read.
    WithSearchResults([&](IItemList* list) {
      // The rows of a web tab are counted by the pane itself; for other tabs a null list means no
      // rows.
      const int32_t count = pane->IsWebTab() ? pane->TotalRows() : (list ? list->Count() : 0);
      for (int32_t row = 0; row < count; ++row) {
        const int32_t item = pane->ItemAtRow(row, list);
        if (!pane->IsItemSelected(item)) continue;
        std::string line;
        // The cells of all layout lines end up in one line of text: a first line with name and
        // date and a second with the folder give name, date and folder, parted by tabs.
        for (const auto& cells : pane->RowLayout().lines) {
          for (const TRowCell& cell : cells) {
            if (!line.empty()) line += '\t';
            line += GetItemColumnText(pane->CurrentTabId(), cell.column, item);
          }
        }
        text += line + "\r\n";
      }
    });
    return text;
  }
  void OpenResult(int32_t item) override { calls.push_back("OpenResult " + std::to_string(item)); }
  void UpdateResultCountStatus() override { ++countUpdates; }
  bool KeyDownPending() override { return keyDownPending; }
  bool IsClosing() override { return closing; }
  void SelectSearchPage(bool itemChosen) override {
    calls.push_back(std::string("SelectSearchPage ") + (itemChosen ? "1" : "0"));
  }
  bool NoSearchPageShown() override { return noSearchPageShown; }
  void CountListClick() override { ++listClicks; }
  void ResetHorizontalScroll(int32_t tabId) override {
    calls.push_back("ResetHorizontalScroll " + std::to_string(tabId));
  }

  void HeaderClick(int32_t column, int32_t, int32_t, uint8_t) override { calls.push_back("HeaderClick " + std::to_string(column)); }
  void HeaderPickerButtonClick(int32_t column) override {
    calls.push_back("HeaderPickerButtonClick " + std::to_string(column));
  }
  void ColumnEnter(int32_t column) override { calls.push_back("ColumnEnter " + std::to_string(column)); }
  void ColumnTextChange(int32_t column, const std::string& text) override {
    calls.push_back("ColumnTextChange " + std::to_string(column) + " " + text);
  }
  void ColumnKeyUp(int32_t column, int key) override {
    calls.push_back("ColumnKeyUp " + std::to_string(column) + " " + std::to_string(key));
  }
  void SaveCurrentSearch() override { calls.push_back("SaveCurrentSearch"); }
  std::string GetMainSearchText() override { return mainSearchText; }
  bool SearchChanged() override { return searchChanged; }
  // The value is stored for SearchChanged and leaves no entry in calls, so a test checks the
  // field.
  void SetSearchChanged(bool changed) override { searchChanged = changed; }
  void StopHitHighlighting() override { calls.push_back("StopHitHighlighting"); }
  void ChangeToTab(int32_t tabId) override { calls.push_back("ChangeToTab " + std::to_string(tabId)); }
  void ClearWebResults() override { calls.push_back("ClearWebResults"); }
  void AwaitWebResults(const std::string& query) override { calls.push_back("AwaitWebResults " + query); }
  // None by default: a test that wants a fetch sets an engine and points the
  // header's fetch at a loopback server.
  int32_t WebEngineId() override { return webEngineId; }
  void WebResultsArrived() override {
    calls.push_back("WebResultsArrived");
    // The hook runs after the call is recorded, so it already finds "WebResultsArrived" in calls.
    if (onWebResults) onWebResults();
  }
  int32_t webEngineId = -1;
  std::function<void()> onWebResults;
  void CountSearchByOrigin(bool web) override { calls.push_back(std::string("CountSearchByOrigin ") + (web ? "1" : "0")); }
  void StartPreviewUpdateTimer() override { calls.push_back("StartPreviewUpdateTimer"); }
  void SetSearchHistory(const std::vector<std::string>& items) override { history = items; }
  void BringApplicationToFront() override { calls.push_back("BringApplicationToFront"); }

  // Whether a call was recorded.
  bool Called(const std::string& call) const {
    // Whole entries are compared, arguments included: "ColumnEnter 1" does not match "ColumnEnter
    // 12".
    for (const std::string& c : calls) {
      if (c == call) return true;
    }
    return false;
  }

  // Null until a test sets it; the shared pointer lets the test keep its own hold on the list.
  std::shared_ptr<IItemList> results;
  std::string mainSearchText;
  bool searchChanged = false;
  std::vector<std::string> history;
  // Not owned: the pane state has to live as long as text may be copied through this link.
  const TListPaneState* pane = nullptr;  // for the copied text
  std::function<std::string(int32_t tabId, int32_t column, int32_t item)> columnText;
  std::string emptyText = "No results. Type in the search box to find your files.";
  std::vector<std::string> calls;
  // This and the next two fields are the answers to KeyDownPending, IsClosing and
  // NoSearchPageShown, which a test sets to steer the pane.
  bool keyDownPending = false;
  bool closing = false;
  bool noSearchPageShown = true;
  int listClicks = 0;
  int countUpdates = 0;
  int rowsPainted = 0;

 private:
  // The destructor must clear the same window that the constructor registered, and tab look-ups
  // use this number too.
  int32_t window_;
};

}  // namespace ondo::test
