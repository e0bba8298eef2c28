/*
 * Collects the addresses and keys of a complete result first and hands them to the tab's browser
 * pool only after the fetch has returned. The list building gets its row and address lookups as
 * functions, so it needs neither a window nor a database.
 */
#include "mainwindow/preview/usertabpages.h"

#include "mainwindow/window/mainform.h"
#include "mainwindow/results/resultaccess.h"
#include "panes/list/listpane.h"
#include "panes/preview/multibrowser.h"
#include "scanning/usersearch/searchstate.h"
#include "store/database.h"
#include "store/tabs/tabtable.h"

namespace ondo {

TUserTabPageLists UserTabPageLists(int32_t rows, const std::function<int32_t(int32_t row)>& itemAtRow,
                                   const std::function<std::string(int32_t item)>& urlOf) {
  TUserTabPageLists lists;
  for (int32_t row = 0; row < rows; ++row) {
    const int32_t item = itemAtRow(row);
    lists.urls.push_back(urlOf(item));
    lists.keys.push_back(std::to_string(item));
  }
  return lists;
}

bool UpdateUserTabPages(TMainForm& form) {
  const TabInfoPtr tab = CurrentTabInfo(form.InterfaceIndex());
  // The field is stored one-based, so a value below 1 means no address field; a stored 3 reads
  // field 2 below.
  if (!tab || tab->PageUrlField < 1 || !tab->Browser) return false;
  auto* list = dynamic_cast<TListPane*>(form.ListPane());
  TDatabase* database = TabDatabase(*tab);
  if (!list || !database) return false;
  const TListPaneState& state = list->State();
  const int32_t field = tab->PageUrlField - 1;
  TUserTabPageLists lists;
  const bool delivered = form.Results().WithSearchResults(kSearchForced, [&](IItemList* results) {
    // A row without an item keeps its place with an empty address and the key "-1", so both lists
    // stay parallel and as long as the result.
    lists = UserTabPageLists(
        state.TotalRows(), [&](int32_t row) { return state.ItemAtRow(row, results); },
        [&](int32_t item) { return item < 0 ? std::string() : database->GetFieldText(field, item); });
  });
  if (!delivered) return false;
  tab->Browser->UpdatePages(lists.urls, lists.keys);
  return true;
}

}  // namespace ondo
