#include "scanning/searchstate.h"

namespace ondo {

void TSearchLastState::Assign(const TSearchLastState& source) {
  if (&source == this) return;
  searchTabId = source.searchTabId;
  sortSpec = source.sortSpec ? TSortSpec::CreateCopy(source.sortSpec.get()) : nullptr;
}

void TUserSearch::Assign(const TUserSearch& source) {
  if (&source == this) return;
  tabId = source.tabId;
  termsText = source.termsText;
}

}  // namespace ondo
