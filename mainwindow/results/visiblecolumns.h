#pragma once
// The text of the visible columns of the selected rows, as the Copy command
// and a drag carry it: a line of the columns' captions, then one line per
// selected row in result order; cells are joined by a tab, lines separated
// by CR LF (none after the last). Nothing selected gives "". No widgets.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ondo {

class IItemList;
class TListPaneState;

struct TVisibleColumns {
  std::vector<int32_t> columns;  // column indexes of the tab, in panel order
  std::function<std::string(int32_t column)> caption;
  std::function<std::string(int32_t item, int32_t column)> cellText;
};

std::string SelectedRowsText(const TListPaneState& state, IItemList* results, const TVisibleColumns& visible);

}  // namespace ondo
