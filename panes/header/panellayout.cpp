#include "panes/header/panellayout.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

#include "search/saved/savedsearch.h"

namespace ondo {

void TPanelLayout::Raise(const std::function<void()>& event) const {
  if (eventsOn && event) event();
}

int32_t TPanelLayout::AddPanel(int32_t width, int32_t height, bool canMove) {
  if (rows_.empty()) rows_.emplace_back();
  rows_[0].push_back(TPanelEntry{nextId_, width, height, canMove});
  return nextId_++;
}

int32_t TPanelLayout::PanelCountInRow(int32_t row) const {
  return row >= 0 && row < RowCount() ? static_cast<int32_t>(rows_[static_cast<size_t>(row)].size()) : 0;
}

int32_t TPanelLayout::RowWidth(int32_t row) const {
  if (row < 0 || row >= RowCount()) return 0;
  int32_t width = 0;
  for (const TPanelEntry& entry : rows_[static_cast<size_t>(row)]) width += entry.width;
  return width;
}

int32_t TPanelLayout::MaxRowWidth() const {
  int32_t widest = 0;
  for (int32_t row = 0; row < RowCount(); ++row) widest = std::max(widest, RowWidth(row));
  return widest;
}

int32_t TPanelLayout::RowsHeight(int32_t n) const {
  int32_t height = 0;
  for (int32_t row = 0; row < std::min(n, RowCount()); ++row) {
    if (!rows_[static_cast<size_t>(row)].empty()) height += rows_[static_cast<size_t>(row)][0].height;
  }
  return height;
}

TPanelLayout::Place TPanelLayout::Locate(int32_t id) const {
  for (size_t r = 0; r < rows_.size(); ++r) {
    for (size_t p = 0; p < rows_[r].size(); ++p) {
      if (rows_[r][p].id == id) return Place{static_cast<int32_t>(r), static_cast<int32_t>(p)};
    }
  }
  return Place{};
}

bool TPanelLayout::HasPanel(int32_t id) const { return Locate(id).row >= 0; }

const TPanelEntry* TPanelLayout::FindPanel(int32_t id) const {
  const Place place = Locate(id);
  if (place.row >= 0) return &rows_[static_cast<size_t>(place.row)][static_cast<size_t>(place.position)];
  for (const TPanelEntry& entry : hidden_) {
    if (entry.id == id) return &entry;
  }
  return nullptr;
}

int32_t TPanelLayout::RowOf(int32_t id) const { return std::max(0, Locate(id).row); }

int32_t TPanelLayout::PositionInRow(int32_t id) const { return std::max(0, Locate(id).position); }

std::vector<int32_t> TPanelLayout::ShownIds() const {
  std::vector<int32_t> ids;
  for (const auto& row : rows_) {
    for (const TPanelEntry& entry : row) ids.push_back(entry.id);
  }
  return ids;
}

std::vector<int32_t> TPanelLayout::HiddenIds() const {
  std::vector<int32_t> ids;
  for (const TPanelEntry& entry : hidden_) ids.push_back(entry.id);
  return ids;
}

int32_t TPanelLayout::Left(int32_t id) const {
  const Place place = Locate(id);
  if (place.row < 0) return -1;
  int32_t left = leftMargin;
  for (int32_t p = 0; p < place.position; ++p) left += rows_[static_cast<size_t>(place.row)][static_cast<size_t>(p)].width;
  return left;
}

int32_t TPanelLayout::Top(int32_t id) const {
  const Place place = Locate(id);
  return place.row < 0 ? -1 : topMargin + RowsHeight(place.row);
}

TRowLayout TPanelLayout::ToRowLayout() const {
  TRowLayout layout;
  for (const auto& row : rows_) {
    std::vector<TRowCell>& line = layout.lines.emplace_back();
    for (const TPanelEntry& entry : row) line.push_back(TRowCell{entry.id, entry.width});
  }
  return layout;
}

// --- changes ---

TPanelEntry TPanelLayout::TakeFromRow(Place place) {
  Raise(onBeforeRemove);
  auto& row = rows_[static_cast<size_t>(place.row)];
  const TPanelEntry entry = row[static_cast<size_t>(place.position)];
  row.erase(row.begin() + place.position);
  if (row.empty()) {
    rows_.erase(rows_.begin() + place.row);
    Raise(onRowRemoved);
  }
  return entry;
}

void TPanelLayout::InsertIntoRow(TPanelEntry entry, int32_t row, int32_t position) {
  if (rows_.empty()) rows_.emplace_back();
  row = std::clamp(row, 0, RowCount() - 1);
  auto& target = rows_[static_cast<size_t>(row)];
  position = std::clamp(position, 0, static_cast<int32_t>(target.size()));
  target.insert(target.begin() + position, entry);
}

bool TPanelLayout::HidePanel(int32_t id, bool free) {
  const Place place = Locate(id);
  if (place.row < 0) {
    if (!free) return false;
    const auto at = std::find_if(hidden_.begin(), hidden_.end(), [id](const TPanelEntry& e) { return e.id == id; });
    if (at == hidden_.end()) return false;
    hidden_.erase(at);
    return true;
  }
  if (RowCount() == 1 && PanelCountInRow(0) == 1) return false;
  TPanelEntry entry = TakeFromRow(place);
  if (!free) hidden_.push_back(entry);
  return true;
}

bool TPanelLayout::ShowPanel(int32_t id, int32_t row, int32_t position) {
  const auto at = std::find_if(hidden_.begin(), hidden_.end(), [id](const TPanelEntry& e) { return e.id == id; });
  if (at == hidden_.end()) return false;
  const TPanelEntry entry = *at;
  hidden_.erase(at);
  InsertIntoRow(entry, row, position);
  return true;
}

void TPanelLayout::SetPanelWidth(int32_t id, int32_t width) {
  const Place place = Locate(id);
  if (place.row < 0) return;
  rows_[static_cast<size_t>(place.row)][static_cast<size_t>(place.position)].width = std::max(width, minWidth);
}

void TPanelLayout::SetPanelHeights(int32_t height) {
  for (auto& row : rows_) {
    for (TPanelEntry& entry : row) entry.height = height;
  }
  for (TPanelEntry& entry : hidden_) entry.height = height;
}

// --- presses, moves and drags ---

int32_t TPanelLayout::ResizeTargetAt(int32_t id, int32_t x, int32_t y) const {
  const Place place = Locate(id);
  if (place.row < 0) return -1;
  const auto& row = rows_[static_cast<size_t>(place.row)];
  const TPanelEntry& entry = row[static_cast<size_t>(place.position)];
  if (y < 0 || y > entry.height) return -1;
  if (x >= entry.width - 4 && x <= entry.width) return entry.id;
  if (x >= 0 && x <= 4 && place.position > 0) return row[static_cast<size_t>(place.position - 1)].id;
  return -1;
}

bool TPanelLayout::DragStarts(int32_t dx, int32_t dy) { return std::abs(dx) > 4 || std::abs(dy) >= 5; }

int32_t TPanelLayout::PositionAtX(int32_t row, int32_t x) const {
  const auto& cells = rows_[static_cast<size_t>(row)];
  int32_t left = leftMargin;
  for (size_t p = 0; p < cells.size(); ++p) {
    if (x < left + cells[p].width) return static_cast<int32_t>(x > left + cells[p].width / 2 ? p + 1 : p);
    left += cells[p].width;
  }
  return static_cast<int32_t>(cells.size());
}

void TPanelLayout::NewRow(TPanelEntry entry, bool below) {
  rows_.insert(below ? rows_.end() : rows_.begin(), std::vector<TPanelEntry>{entry});
  Raise(onRowAdded);
}

void TPanelLayout::TrackDrag(int32_t id, int32_t left, int32_t top) {
  const Place place = Locate(id);
  if (place.row < 0) return;
  auto& row = rows_[static_cast<size_t>(place.row)];
  const TPanelEntry dragged = row[static_cast<size_t>(place.position)];
  int32_t target = -1;
  if (place.position > 0) {
    const int32_t before = place.position - 1;
    const TPanelEntry& previous = row[static_cast<size_t>(before)];
    if (left < Left(previous.id) + previous.width / 2) target = before;
  }
  if (target < 0 && place.position + 1 < static_cast<int32_t>(row.size())) {
    const TPanelEntry& next = row[static_cast<size_t>(place.position + 1)];
    if (Left(next.id) + next.width / 2 < left + dragged.width) target = place.position + 1;
  }
  if (target >= 0) {
    std::swap(row[static_cast<size_t>(place.position)], row[static_cast<size_t>(target)]);
    Raise(onOrderChanged);
    return;
  }
  if (!allowNewRows) return;
  const int32_t draggedTop = Top(id);
  const bool alone = row.size() == 1;
  if (top > draggedTop + dragged.height) {
    if (place.row == RowCount() - 1) {
      if (alone) return;
      Raise(onBeforeRowAdded);
      NewRow(TakeFromRow(place), true);
    } else {
      const TPanelEntry entry = TakeFromRow(place);
      const int32_t next = alone ? place.row : place.row + 1;
      InsertIntoRow(entry, next, PositionAtX(next, left));
    }
  } else if (top < draggedTop - dragged.height) {
    if (place.row == 0) {
      if (alone) return;
      Raise(onBeforeRowAdded);
      NewRow(TakeFromRow(place), false);
    } else {
      const TPanelEntry entry = TakeFromRow(place);
      InsertIntoRow(entry, place.row - 1, PositionAtX(place.row - 1, left));
    }
  }
}

// --- column states ---

void TPanelLayout::ApplyColumnStates(const std::vector<const TColSearchState*>& states) {
  std::map<int32_t, TPanelEntry> lookup;
  for (const auto& row : rows_) {
    for (const TPanelEntry& entry : row) lookup[entry.id] = entry;
  }
  for (const TPanelEntry& entry : hidden_) lookup[entry.id] = entry;
  std::vector<const TColSearchState*> visible, hiddenStates;
  std::set<int32_t> named;
  for (const TColSearchState* state : states) {
    const int32_t id = state->ColumnPosition;
    if (id < 0 || !lookup.count(id) || !named.insert(id).second) continue;
    (state->Visible ? visible : hiddenStates).push_back(state);
  }
  if (visible.empty()) return;
  std::stable_sort(visible.begin(), visible.end(), [](const TColSearchState* a, const TColSearchState* b) {
    return a->RowIndex != b->RowIndex ? a->RowIndex < b->RowIndex : a->ColIndex < b->ColIndex;
  });
  rows_.clear();
  hidden_.clear();
  int32_t lastRowIndex = 0;
  for (const TColSearchState* state : visible) {
    if (rows_.empty() || state->RowIndex != lastRowIndex) rows_.emplace_back();
    lastRowIndex = state->RowIndex;
    TPanelEntry entry = lookup[state->ColumnPosition];
    entry.width = std::max(state->Width, minWidth);
    rows_.back().push_back(entry);
    lookup.erase(state->ColumnPosition);
  }
  for (const TColSearchState* state : hiddenStates) {
    TPanelEntry entry = lookup[state->ColumnPosition];
    if (state->Width > 0) entry.width = std::max(state->Width, minWidth);
    hidden_.push_back(entry);
    lookup.erase(state->ColumnPosition);
  }
  for (const auto& [id, entry] : lookup) hidden_.push_back(entry);
}

std::vector<TColSearchState> TPanelLayout::StoreColumnStates(
    const std::function<std::string(int32_t id)>& caption) const {
  std::vector<TColSearchState> states;
  for (size_t r = 0; r < rows_.size(); ++r) {
    for (size_t p = 0; p < rows_[r].size(); ++p) {
      TColSearchState& state = states.emplace_back();
      state.Name = caption(rows_[r][p].id);
      state.ColumnPosition = rows_[r][p].id;
      state.Width = rows_[r][p].width;
      state.ColIndex = static_cast<int32_t>(p);
      state.RowIndex = static_cast<int32_t>(r);
      state.Visible = true;
    }
  }
  for (const TPanelEntry& entry : hidden_) {
    TColSearchState& state = states.emplace_back();
    state.Name = caption(entry.id);
    state.ColumnPosition = entry.id;
    state.Width = entry.width;
    state.Visible = false;
  }
  return states;
}

}  // namespace ondo
