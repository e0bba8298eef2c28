#pragma once
// The tab manager's host over the window's tab table: captions and listing
// from the table, adding and removing through the user tabs
// (scanning/tabs/usertabs.h). The tab bar's side (which buttons show, showing and
// hiding one, moving to a visible tab, laying the bars out) goes through a
// link the header bar fills; until it does, every tab of the table counts
// as shown, hiding is kept here and moving goes to the first listed shown
// tab. User-interface thread only.
#include <functional>

#include "panes/dialogs/tabmanagermodel.h"

namespace ondo {

struct TTabBarLink {
  std::function<std::vector<int32_t>(int32_t window)> shownIds;
  std::function<std::vector<int32_t>(int32_t window)> hiddenIds;
  std::function<void(int32_t window, int32_t tabId)> showTab;
  std::function<void(int32_t window, int32_t tabId)> hideTab;
  std::function<void(int32_t window)> goToAnyVisibleTab;
  std::function<void(int32_t window)> layOutBars;
};
void SetTabBarLink(const TTabBarLink& link);

class TTabTableManagerHost : public ITabManagerHost {
 public:
  explicit TTabTableManagerHost(int32_t window) : window_(window) {}
  std::vector<int32_t> ShownTabIds() override;
  std::vector<int32_t> HiddenTabIds() override;
  // Not switched off and no server-search tab.
  bool IsListed(int32_t tabId) override;
  // The display name of a built-in tab, the name of a user tab.
  std::string Caption(int32_t tabId) override;
  void ShowTab(int32_t tabId) override;
  void HideTab(int32_t tabId) override;
  int32_t CurrentTabId() override;
  void GoToAnyVisibleTab() override;
  void LayOutBars() override;
  // AddUserTab; none when it raises or gives no tab.
  std::optional<int32_t> AddTableTab(const std::string& file) override;
  void RemoveTab(int32_t tabId) override;

 private:
  int32_t window_;
};

}  // namespace ondo
