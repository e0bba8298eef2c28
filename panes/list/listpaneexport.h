#pragma once
// The export's walk over the result list as the list shows it: the first
// row's item (TListPaneState::FirstItem), then each next row's item
// (NextItem), over the list the window's result access delivered (the web
// tab's rows need none). The walk is only used inside that access
// (SetResults before, null after). Does not
// own the state or the list. User-interface thread.
#include "panes/list/exportlines.h"

namespace ondo {

class IItemList;
class TListPaneState;

class TListPaneExportWalk : public IExportItems {
 public:
  explicit TListPaneExportWalk(const TListPaneState& state) : state_(state) {}
  void SetResults(IItemList* results) { results_ = results; }

  int32_t Count() override;
  int32_t FirstItem() override;
  int32_t NextItem() override;

 private:
  const TListPaneState& state_;
  IItemList* results_ = nullptr;
  int32_t last_ = -1;
};

}  // namespace ondo
