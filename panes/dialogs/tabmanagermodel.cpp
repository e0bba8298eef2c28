#include "panes/dialogs/tabmanagermodel.h"

#include <algorithm>

namespace ondo {

void TTabManagerModel::Build() {
  items_.clear();
  const std::vector<int32_t> shown = host_.ShownTabIds();
  const std::vector<int32_t> hidden = host_.HiddenTabIds();
  for (bool builtIn : {true, false}) {
    for (bool checked : {true, false}) {
      for (int32_t id : checked ? shown : hidden) {
        if ((id < kFirstNonBuiltInTabId) != builtIn || !host_.IsListed(id)) continue;
        items_.push_back({id, host_.Caption(id), checked});
      }
    }
  }
}

int TTabManagerModel::CheckedCount() const {
  return static_cast<int>(std::count_if(items_.begin(), items_.end(), [](const TManagedTab& t) { return t.checked; }));
}

bool TTabManagerModel::DeleteEnabled() const {
  const int checked = CheckedCount();
  if (items_.size() > 1 && checked > 1) return true;
  if (checked != 1) return false;
  return std::find_if(items_.begin(), items_.end(), [](const TManagedTab& t) { return t.checked; })->builtIn();
}

bool TTabManagerModel::SetChecked(size_t index, bool checked) {
  if (index >= items_.size()) return false;
  TManagedTab& item = items_[index];
  const std::vector<int32_t> shown = host_.ShownTabIds();
  const bool isShown = std::find(shown.begin(), shown.end(), item.id) != shown.end();
  if (checked && !isShown) {
    host_.ShowTab(item.id);
    host_.LayOutBars();
  } else if (!checked && isShown) {
    if (shown.size() <= 1) {
      item.checked = true;  // the last shown tab stays
      return true;
    }
    host_.HideTab(item.id);
    if (host_.CurrentTabId() == item.id)
      host_.GoToAnyVisibleTab();
    else
      host_.LayOutBars();
  }
  item.checked = checked;
  return checked;
}

bool TTabManagerModel::AddTable(const std::string& file) {
  const std::optional<int32_t> id = host_.AddTableTab(file);
  if (!id) return false;
  items_.push_back({*id, host_.Caption(*id), true});
  return true;
}

bool TTabManagerModel::Remove(size_t index) {
  if (index >= items_.size() || items_[index].builtIn()) return false;
  host_.RemoveTab(items_[index].id);
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
  return true;
}

}  // namespace ondo
