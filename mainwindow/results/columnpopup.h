#pragma once
// The column header's pop-up (ColumnHeaderPopup): "Sort &Ascending", "Sort
// &Descending" and the column chooser's "&Columns...". It opens at the
// pointer for the header's picker button. The entry of the clicked column's
// direction is checked when the current tab sorts by that column; choosing
// the other one makes the column the tab's only sort key in that direction
// and runs the search again. Both sort entries are commands of the bars by
// their names (on a bar they act on the column the pop-up last opened for).
// User-interface thread only.
#include <QObject>
#include <cstdint>

class QAction;
class QMenu;

namespace ondo {

class TMainForm;
class TMainBars;

// The checked entry for a column: 0 ascending, 1 descending, -1 none (the
// column is not among the tab's sort keys); several keys set `several`.
int ColumnSortDirection(int32_t window, int32_t column, bool* several = nullptr);

class TColumnPopup : public QObject {
 public:
  TColumnPopup(TMainForm& form, TMainBars& bars);

  // The header's picker: the pop-up for the column at the pointer.
  void HeaderPickerButtonClick(int32_t column);
  // The pop-up's states for the column (also its aboutToShow).
  void ColumnHeaderPopupPopup(int32_t column);
  // A sort entry chosen: 0 ascending, 1 descending.
  void SortColumn(int32_t column, int direction);

  QMenu* Menu() const { return menu_; }
  QAction* Ascending() const { return ascending_; }
  QAction* Descending() const { return descending_; }

 private:
  TMainForm& form_;
  QMenu* menu_ = nullptr;
  QAction* ascending_ = nullptr;
  QAction* descending_ = nullptr;
  int32_t column_ = -1;
};

}  // namespace ondo
