#pragma once
// What the list pane asks of the server-search client about a server-search
// tab: whether a row's item has arrived yet, and the flag that tells the
// client the user is scrolling (it then holds back requests). Until the
// client installs its answers every item counts as loaded and the flag goes
// nowhere. User-interface thread.
#include <cstdint>
#include <functional>

namespace ondo {

struct TServerRowHooks {
  std::function<bool(int32_t databaseId, int32_t item)> isItemLoaded{};
  std::function<void(bool scrolling)> setUserIsScrolling{};
};
void SetServerRowHooks(TServerRowHooks hooks);

bool IsServerItemLoaded(int32_t databaseId, int32_t item);
void SetServerUserIsScrolling(bool scrolling);

}  // namespace ondo
