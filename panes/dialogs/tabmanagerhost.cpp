#include "panes/dialogs/tabmanagerhost.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "scanning/tabs/usertabs.h"
#include "store/tabs/tabfacts.h"
#include "store/tabs/tabtable.h"

namespace ondo {

namespace {

TTabBarLink& Link() {
  static TTabBarLink link;
  return link;
}

// Tabs hidden while no tab bar keeps them.
std::set<std::pair<int32_t, int32_t>>& HiddenHere() {
  static std::set<std::pair<int32_t, int32_t>> hidden;
  return hidden;
}

std::vector<int32_t> TableIds(int32_t window, bool hidden) {
  std::vector<int32_t> ids;
  for (int32_t i = 0; i < TabTableLength(window); ++i) {
    const TabInfoPtr tab = TabInfoAt(window, i);
    if (tab && HiddenHere().contains({window, tab->TabId}) == hidden) ids.push_back(tab->TabId);
  }
  return ids;
}

}  // namespace

void SetTabBarLink(const TTabBarLink& link) { Link() = link; }

std::vector<int32_t> TTabTableManagerHost::ShownTabIds() {
  return Link().shownIds ? Link().shownIds(window_) : TableIds(window_, false);
}

std::vector<int32_t> TTabTableManagerHost::HiddenTabIds() {
  return Link().hiddenIds ? Link().hiddenIds(window_) : TableIds(window_, true);
}

bool TTabTableManagerHost::IsListed(int32_t tabId) {
  const TabInfoPtr tab = LookupTabInfo(window_, tabId);
  return tab && tab->Kind != kServerSearchTab && !(!tab->IsUserTab() && IsTabDisabled(tabId));
}

std::string TTabTableManagerHost::Caption(int32_t tabId) {
  for (int32_t i = 0; i < TabTableLength(window_); ++i) {
    const TabInfoPtr tab = TabInfoAt(window_, i);
    if (tab && tab->TabId == tabId) return tab->IsUserTab() ? tab->Name : TabDisplayName(i, window_);
  }
  return {};
}

void TTabTableManagerHost::ShowTab(int32_t tabId) {
  if (Link().showTab) return Link().showTab(window_, tabId);
  HiddenHere().erase({window_, tabId});
}

void TTabTableManagerHost::HideTab(int32_t tabId) {
  if (Link().hideTab) return Link().hideTab(window_, tabId);
  HiddenHere().insert({window_, tabId});
}

int32_t TTabTableManagerHost::CurrentTabId() {
  const TabInfoPtr tab = CurrentTabInfo(window_);
  return tab ? tab->TabId : -1;
}

void TTabTableManagerHost::GoToAnyVisibleTab() {
  if (Link().goToAnyVisibleTab) return Link().goToAnyVisibleTab(window_);
  for (int32_t id : ShownTabIds()) {
    if (!IsListed(id)) continue;
    SetCurrentTabInfo(window_, LookupTabInfo(window_, id));
    return;
  }
}

void TTabTableManagerHost::LayOutBars() {
  if (Link().layOutBars) Link().layOutBars(window_);
}

std::optional<int32_t> TTabTableManagerHost::AddTableTab(const std::string& file) {
  try {
    const TabInfoPtr tab = AddUserTab(file, window_, nullptr);
    if (tab) return tab->TabId;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

void TTabTableManagerHost::RemoveTab(int32_t tabId) { RemoveUserTab(tabId, window_); }

}  // namespace ondo
