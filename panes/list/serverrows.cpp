/*
 * Forwards the list pane's two server questions to one program-wide set of callbacks, each tested
 * for being empty before the call.
 */
#include "panes/list/serverrows.h"

namespace ondo {
namespace {

TServerRowHooks& Hooks() {
  static TServerRowHooks hooks;
  return hooks;
}

}  // namespace

// Replaces both callbacks together; one left empty returns to its default.
void SetServerRowHooks(TServerRowHooks hooks) { Hooks() = std::move(hooks); }

bool IsServerItemLoaded(int32_t databaseId, int32_t item) {
  return !Hooks().isItemLoaded || Hooks().isItemLoaded(databaseId, item);
}

void SetServerUserIsScrolling(bool scrolling) {
  if (Hooks().setUserIsScrolling) Hooks().setUserIsScrolling(scrolling);
}

}  // namespace ondo
