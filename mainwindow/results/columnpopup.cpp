/*
 * Shows and changes the sort of one column, always reading the direction from the current tab's
 * sort keys instead of storing it. Opening the pop-up records the column, and both sort actions
 * use that record later, also when triggered from a bar. A real change replaces the tab's keys,
 * passes them to the list pane and then requests a new search.
 */
#include "mainwindow/results/columnpopup.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

#include "core/text/sortorder.h"
#include "mainwindow/commands/mainbars.h"
#include "mainwindow/window/mainform.h"
#include "store/tabs/columntable.h"
#include "store/tabs/tabtable.h"

namespace ondo {

int ColumnSortDirection(int32_t window, int32_t column, bool* several) {
  const TabInfoPtr tab = CurrentTabInfo(window);
  if (several) *several = false;
  if (!tab || !tab->SortSpec || column < 0 || column >= static_cast<int32_t>(tab->Columns.size())) return -1;
  const int32_t index = tab->SortSpec->IndexOfField(ColumnFieldId(column, *tab));
  if (index < 0) return -1;
  // Set only for a column that is itself a key: with keys A descending and B ascending, A gives 1
  // and true, while a third column gives -1 and false.
  if (several) *several = tab->SortSpec->Count() > 1;
  const TFieldSortInfo* key = tab->SortSpec->GetSortInfo(index);
  return key && key->Backward() ? 1 : 0;
}

TColumnPopup::TColumnPopup(TMainForm& form, TMainBars& bars) : QObject(&form), form_(form) {
  menu_ = new QMenu(&form_);
  menu_->setObjectName("ColumnHeaderPopup");
  ascending_ = menu_->addAction("Sort &Ascending");
  ascending_->setObjectName("SortColumnsAscendingButton");
  descending_ = menu_->addAction("Sort &Descending");
  descending_->setObjectName("SortColumnsDescendingButton");
  // Qt toggles a checkable action by itself when it is triggered, so SortColumn has to set both
  // marks again afterwards.
  for (QAction* entry : {ascending_, descending_}) entry->setCheckable(true);
  // The bars may show them too (they act on the column last picked).
  bars.RegisterCommand("SortColumnsAscendingButton", ascending_);
  bars.RegisterCommand("SortColumnsDescendingButton", descending_);
  menu_->addAction(bars.Command("LayoutButton"));
  connect(ascending_, &QAction::triggered, this, [this] { SortColumn(column_, 0); });
  connect(descending_, &QAction::triggered, this, [this] { SortColumn(column_, 1); });
}

void TColumnPopup::HeaderPickerButtonClick(int32_t column) {
  column_ = column;
  ColumnHeaderPopupPopup(column);
  menu_->popup(QCursor::pos());
}

void TColumnPopup::ColumnHeaderPopupPopup(int32_t column) {
  const int direction = ColumnSortDirection(form_.InterfaceIndex(), column);
  ascending_->setChecked(direction == 0);
  descending_->setChecked(direction == 1);
}

void TColumnPopup::SortColumn(int32_t column, int direction) {
  // Choosing the direction already in force has just unchecked its entry; the marks are restored
  // and neither the keys nor the search are touched, so further sort keys survive.
  if (ColumnSortDirection(form_.InterfaceIndex(), column) == direction) {
    ColumnHeaderPopupPopup(column);
    return;
  }
  const TabInfoPtr tab = CurrentTabInfo(form_.InterfaceIndex());
  // The recorded column is -1 until the pop-up first opens, and it can exceed the columns of a tab
  // switched to since; both end here.
  if (!tab || column < 0 || column >= static_cast<int32_t>(tab->Columns.size())) return;
  auto spec = std::make_unique<TSortSpec>();
  spec->AddKey(ColumnFieldId(column, *tab), direction == 1);
  tab->SortSpec = std::move(spec);
  // The result fetch takes its sort keys from the list pane and not from the tab, so the pane must
  // have them before the search runs.
  form_.ApplyTabSortToListPane();
  form_.SetSearchChanged(true);
  form_.SetSearchPending(true);
  ColumnHeaderPopupPopup(column);
}

}  // namespace ondo
