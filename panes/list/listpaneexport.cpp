#include "panes/list/listpaneexport.h"

#include <algorithm>

#include "panes/list/listpanestate.h"
#include "store/itemresults.h"

namespace ondo {

// The web tab's rows are its web results, not a list.
int32_t TListPaneExportWalk::Count() {
  if (state_.IsWebTab()) return state_.TotalRows();
  return results_ ? std::max(results_->Count(), 0) : 0;
}

int32_t TListPaneExportWalk::FirstItem() {
  last_ = state_.FirstItem(results_);
  return last_;
}

int32_t TListPaneExportWalk::NextItem() {
  if (last_ < 0) return -1;
  last_ = state_.NextItem(last_, results_);
  return last_;
}

}  // namespace ondo
