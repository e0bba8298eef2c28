/*
 * Keeps a search window's state in plain maps and counters, and hands out the one window that the
 * rest of the program talks to. Search texts and hidden flags are keyed by window and tab id,
 * while column layouts and header row counts are keyed by tab id alone, so both windows share
 * them. What LayOutColumns stores is what WriteColumns later writes into a state.
 */
#include "search/saved/searchwindow.h"

#include "search/saved/savedsearch.h"

namespace ondo {

bool THeadlessSearchWindow::TabHidden(int32_t window, const TTabInfo& tab) {
  return hiddenTabs.count({window, tab.TabId}) != 0;
}

void THeadlessSearchWindow::SelectTab(int32_t window, int32_t tabId) {
  // A lookup that gives null leaves the current tab as it was.
  if (TabInfoPtr tab = LookupTabInfo(window, tabId)) SetCurrentTabInfo(window, tab);
}

std::string THeadlessSearchWindow::MainSearchText(int32_t window, const TTabInfo& tab) {
  auto found = mainTexts.find({window, tab.TabId});
  return found == mainTexts.end() ? std::string() : found->second;
}

void THeadlessSearchWindow::SetMainSearchText(int32_t window, const TTabInfo& tab, const std::string& text) {
  mainTexts[{window, tab.TabId}] = text;
}

std::string THeadlessSearchWindow::ColumnSearchText(int32_t window, const TTabInfo& tab,
                                                    const std::string& caption) {
  // Uses find rather than [], so reading adds no entries; an unknown tab and an unknown caption
  // both read as empty text.
  auto found = columnTexts.find({window, tab.TabId});
  if (found == columnTexts.end()) return {};
  auto text = found->second.find(caption);
  return text == found->second.end() ? std::string() : text->second;
}

void THeadlessSearchWindow::SetColumnSearchText(int32_t window, const TTabInfo& tab, const std::string& caption,
                                                const std::string& text) {
  columnTexts[{window, tab.TabId}][caption] = text;
}

void THeadlessSearchWindow::WriteColumns(const TTabInfo& tab, TSearchState& state) {
  std::vector<Column> columns;
  auto found = layouts.find(tab.TabId);
  if (found != layouts.end()) {
    columns = found->second;
  } else {
    // Before any layout the tab's own columns stand in: row 0, index equal to their position, all
    // visible.
    for (int32_t i = 0; i < tab.ColumnCount(); ++i) {
      columns.push_back({tab.Columns[i].Caption, 0, i, tab.Columns[i].Width, true});
    }
  }
  for (const Column& column : columns) {
    auto colState = std::make_unique<TColSearchState>();
    colState->Name = column.caption;
    colState->Visible = column.visible;
    colState->Width = column.width;
    // Hidden columns keep only their width: one held at row 1, index 3 is written as row 0, index
    // 0.
    colState->RowIndex = column.visible ? column.row : 0;
    colState->ColIndex = column.visible ? column.index : 0;
    state.AddColState(colState);
  }
}

void THeadlessSearchWindow::LayOutColumns(const TTabInfo& tab, const TSearchState& state) {
  // The entry is made even when the state has no columns; WriteColumns then finds an empty layout
  // and writes nothing instead of falling back to the tab's columns.
  std::vector<Column>& columns = layouts[tab.TabId];
  columns.clear();
  for (int32_t i = 0; i < state.ColStateCount(); ++i) {
    const TColSearchState& c = *state.GetColState(i);
    columns.push_back({c.Name, c.RowIndex, c.ColIndex, c.Width, c.Visible});
  }
  headerRows[tab.TabId] = state.HeaderRows;
}

int32_t THeadlessSearchWindow::HeaderRowCount(const TTabInfo& tab) {
  auto found = headerRows.find(tab.TabId);
  // One row is the default, matching the row 0 that WriteColumns gives columns without a layout.
  return found == headerRows.end() ? 1 : found->second;
}

void THeadlessSearchWindow::SetRememberedListSize(int32_t width, int32_t height) {
  rememberedWidth = width;
  rememberedHeight = height;
}

void THeadlessSearchWindow::SetPaneLayout(int32_t layout_, int32_t width, int32_t height) {
  layout = layout_;
  listWidth = width;
  listHeight = height;
  ++paneLayouts;
}

namespace {
// Returns a reference to the pointer, so that SetSearchWindow can assign through it.
TSearchWindow*& InstalledWindow() {
  static TSearchWindow* window = nullptr;
  return window;
}
}  // namespace

void SetSearchWindow(TSearchWindow* window) { InstalledWindow() = window; }

TSearchWindow& SearchWindow() {
  // Made once and kept, so its values are still there when null is set after another window was
  // installed.
  static THeadlessSearchWindow headless;
  return InstalledWindow() ? *InstalledWindow() : headless;
}

}  // namespace ondo
