#pragma once
// The column chooser's rules over a tab's panel layout, without widgets.
// The available list holds the columns of the layout's first row and the
// hidden ones, sorted by caption (case-sensitive, locale-aware; equal
// captions keep shown-before-hidden order), each with data = id, plus
// 65536 when the column is selected (shown in the first row: drawn grey,
// cannot be added again). The selected list is the first row, left to
// right. Columns dragged into a later row appear in neither list. Every
// change goes to the layout at once and `changed` runs (the list refits).
// Indexes out of range do nothing. User-interface thread.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ondo {

class TPanelLayout;

inline constexpr uint32_t kChosenFlag = 65536;
inline constexpr const char* kLastColumnText = "You must always have at least one column.";

struct TChooserEntry {
  std::string caption;
  uint32_t data = 0;
  int32_t Id() const { return static_cast<int32_t>(data & 0xFFFF); }
  bool Chosen() const { return (data >> 16) != 0; }
};

class TColumnChooser {
 public:
  // `captionOf`: the caption of the column carrying a sub-panel id; false
  // when no column carries it (then no entry is made).
  TColumnChooser(TPanelLayout& layout, std::function<bool(int32_t id, std::string& caption)> captionOf,
                 std::function<void()> changed);

  void Fill();
  const std::vector<TChooserEntry>& Available() const { return available_; }
  const std::vector<TChooserEntry>& Selected() const { return selected_; }

  // ">>": the column becomes first in row 0 and first in the selected list;
  // its available entry is marked chosen. False when nothing changed.
  bool Add(int32_t availableIndex);
  // "<<": the column is hidden, its available entry no longer chosen; the
  // index then selected (the same, or the last; -1 for none). kLastColumn
  // when it is the only selected column (nothing changes).
  enum class TRemoveResult { kRemoved, kLastColumn, kNothing };
  TRemoveResult Remove(int32_t selectedIndex, int32_t& nowSelected);
  // The entry's new index, or -1 when it cannot move.
  int32_t MoveUp(int32_t selectedIndex);
  int32_t MoveDown(int32_t selectedIndex);

 private:
  int32_t Move(int32_t selectedIndex, int32_t step);

  TPanelLayout& layout_;
  std::function<bool(int32_t, std::string&)> captionOf_;
  std::function<void()> changed_;
  std::vector<TChooserEntry> available_;
  std::vector<TChooserEntry> selected_;
};

}  // namespace ondo
