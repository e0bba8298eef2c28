#include "panes/header/columnchooser.h"

#include <QString>
#include <algorithm>

#include "panes/header/panellayout.h"

namespace ondo {

TColumnChooser::TColumnChooser(TPanelLayout& layout, std::function<bool(int32_t, std::string&)> captionOf,
                               std::function<void()> changed)
    : layout_(layout), captionOf_(std::move(captionOf)), changed_(std::move(changed)) {}

void TColumnChooser::Fill() {
  available_.clear();
  selected_.clear();
  const std::vector<int32_t> shown = layout_.ShownIds();
  std::vector<int32_t> ids = shown;
  for (int32_t id : layout_.HiddenIds()) ids.push_back(id);
  for (int32_t id : ids) {
    std::string caption;
    if (layout_.RowOf(id) >= 1 || !captionOf_(id, caption)) continue;
    const bool chosen = std::find(shown.begin(), shown.end(), id) != shown.end();
    const TChooserEntry entry{caption, static_cast<uint32_t>(id) | (chosen ? kChosenFlag : 0)};
    const QString text = QString::fromStdString(caption);
    const auto at = std::find_if(available_.begin(), available_.end(), [&](const TChooserEntry& e) {
      return QString::localeAwareCompare(QString::fromStdString(e.caption), text) > 0;
    });
    available_.insert(at, entry);
  }
  for (int32_t id : shown) {
    std::string caption;
    if (layout_.RowOf(id) < 1 && captionOf_(id, caption)) selected_.push_back({caption, static_cast<uint32_t>(id)});
  }
}

bool TColumnChooser::Add(int32_t availableIndex) {
  if (availableIndex < 0 || availableIndex >= static_cast<int32_t>(available_.size())) return false;
  TChooserEntry& entry = available_[static_cast<size_t>(availableIndex)];
  if (entry.Chosen() || !layout_.ShowPanel(entry.Id(), 0, 0)) return false;
  if (changed_) changed_();
  selected_.insert(selected_.begin(), TChooserEntry{entry.caption, static_cast<uint32_t>(entry.Id())});
  entry.data = static_cast<uint32_t>(entry.Id()) | kChosenFlag;
  return true;
}

TColumnChooser::TRemoveResult TColumnChooser::Remove(int32_t selectedIndex, int32_t& nowSelected) {
  nowSelected = selectedIndex;
  if (selected_.size() == 1) return TRemoveResult::kLastColumn;
  if (selectedIndex < 0 || selectedIndex >= static_cast<int32_t>(selected_.size())) return TRemoveResult::kNothing;
  const int32_t id = selected_[static_cast<size_t>(selectedIndex)].Id();
  if (!layout_.HidePanel(id, false)) return TRemoveResult::kNothing;
  if (changed_) changed_();
  for (TChooserEntry& entry : available_) {
    if (entry.Id() == id) entry.data = static_cast<uint32_t>(id);
  }
  selected_.erase(selected_.begin() + selectedIndex);
  const int32_t count = static_cast<int32_t>(selected_.size());
  nowSelected = count == 0 ? -1 : std::min(selectedIndex, count - 1);
  return TRemoveResult::kRemoved;
}

int32_t TColumnChooser::Move(int32_t selectedIndex, int32_t step) {
  const int32_t target = selectedIndex + step;
  if (selectedIndex < 0 || target < 0 || target >= static_cast<int32_t>(selected_.size())) return -1;
  const int32_t id = selected_[static_cast<size_t>(selectedIndex)].Id();
  const int32_t position = layout_.PositionInRow(id);
  if (!layout_.HidePanel(id, false)) return -1;
  layout_.ShowPanel(id, 0, position + step);
  std::swap(selected_[static_cast<size_t>(selectedIndex)], selected_[static_cast<size_t>(target)]);
  if (changed_) changed_();
  return target;
}

int32_t TColumnChooser::MoveUp(int32_t selectedIndex) { return Move(selectedIndex, -1); }

int32_t TColumnChooser::MoveDown(int32_t selectedIndex) { return Move(selectedIndex, 1); }

}  // namespace ondo
