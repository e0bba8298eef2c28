// SelectedRowsText, and TMainForm's copy of the visible columns of the
// selected rows over its current tab.
#include "mainwindow/results/visiblecolumns.h"

#include <QApplication>

#include "mainwindow/window/mainform.h"
#include "mainwindow/results/resultaccess.h"
#include "panes/header/headerstrip.h"
#include "panes/list/listpane.h"
#include "panes/list/listpanestate.h"
#include "scanning/usersearch/searchstate.h"
#include "mainwindow/results/resultrows.h"
#include "store/tabs/tabtable.h"

namespace ondo {

namespace {

std::string JoinedCells(const std::vector<int32_t>& columns, const std::function<std::string(int32_t)>& cell) {
  std::string line;
  for (size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) line += '\t';
    line += cell(columns[i]);
  }
  return line;
}

}  // namespace

std::string SelectedRowsText(const TListPaneState& state, IItemList* results, const TVisibleColumns& visible) {
  int32_t item = -1;
  int32_t row = -1;
  if (!state.FindFirstSelectedRow(results, item, row)) return {};
  std::string text = JoinedCells(visible.columns, visible.caption);
  for (; item >= 0; item = state.NextSelectedInOrder(item, results)) {
    text += "\r\n";
    text += JoinedCells(visible.columns, [&](int32_t column) { return visible.cellText(item, column); });
  }
  return text;
}

std::string TMainForm::CopyVisibleColsToString() {
  TListPane* list = ResultList();
  const TabInfoPtr tab = CurrentTabInfo(interfaceIndex_);
  if (!list || !tab) return {};
  TVisibleColumns visible;
  visible.columns = ShownColumnsInPanelOrder(*tab);
  visible.caption = [&tab](int32_t column) { return tab->Columns[static_cast<size_t>(column)].Caption; };
  visible.cellText = [&tab](int32_t item, int32_t column) { return GetItemColumnText(*tab, column, item); };
  std::string text;
  results_->WithSearchResults(kSearchForced, [&](IItemList* results) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    text = SelectedRowsText(list->State(), results, visible);
    QApplication::restoreOverrideCursor();
  });
  return text;
}

}  // namespace ondo
