/*
 * Serves a fixed result list to tests and answers look-ups both ways, row to item and item to row.
 * The constructor builds the reverse table once, so IndexOf and Contains need no search, and the
 * items do not change after that.
 */
#pragma once
// An item list over a vector of item numbers, with a fast position look-up.
#include <cstdint>
#include <numeric>
#include <vector>

#include "store/itemresults.h"

namespace ondo::test {

class FakeItemList : public IItemList {
 public:
  explicit FakeItemList(std::vector<int32_t> items) : items_(std::move(items)) {
    int32_t highest = -1;
    for (int32_t item : items_) highest = std::max(highest, item);
    // One slot for each number up to the highest, -1 where the item is absent: items {4, 1} give
    // {-1, 1, -1, -1, 0}. Item numbers must be zero or more, as each is used as an index. A number
    // listed twice keeps its last row, and an empty list gives an empty table.
    positions_.assign(static_cast<size_t>(highest + 1), -1);
    for (size_t i = 0; i < items_.size(); ++i) positions_[static_cast<size_t>(items_[i])] = static_cast<int32_t>(i);
  }
  // Items first .. first + count - 1 in order.
  static std::vector<int32_t> Range(int32_t count, int32_t first = 0) {
    std::vector<int32_t> items(static_cast<size_t>(count));
    std::iota(items.begin(), items.end(), first);
    return items;
  }

  int32_t Count() override { return static_cast<int32_t>(items_.size()); }
  int32_t ItemAt(int32_t index) override {
    return index >= 0 && index < Count() ? items_[static_cast<size_t>(index)] : -1;
  }
  int32_t GetSecondCount() override { return 0; }
  // The modes are kept in call order for the test to read; the list itself stays the same.
  HRESULT SetMode(int32_t mode) override {
    modes.push_back(mode);
    return 0;
  }
  int32_t IndexOf(int32_t item) override {
    return item >= 0 && item < static_cast<int32_t>(positions_.size()) ? positions_[static_cast<size_t>(item)] : -1;
  }
  bool Contains(int32_t item) override { return IndexOf(item) >= 0; }
  void* GetObject() override { return this; }

  std::vector<int32_t> modes;

 private:
  std::vector<int32_t> items_;
  std::vector<int32_t> positions_;
};

}  // namespace ondo::test
