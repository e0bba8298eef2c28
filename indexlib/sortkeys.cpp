#include "indexlib/sortkeys.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/folding.h"

namespace ondo::indexlib {

namespace {

constexpr double kNoNumber = -std::numeric_limits<double>::infinity();

double ParseNumber(std::string_view value) {
  if (value.empty()) return kNoNumber;
  const std::string text(value);
  char* end = nullptr;
  const double number = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || std::isnan(number)) return kNoNumber;
  return number;
}

uint64_t HeadOf(const std::string& folded) {
  uint64_t head = 0;
  for (size_t i = 0; i < 8; ++i) {
    head <<= 8;
    if (i < folded.size()) head |= static_cast<unsigned char>(folded[i]);
  }
  return head;
}

}  // namespace

void SortColumn::Grow(int32_t item) {
  const auto size = static_cast<size_t>(item) + 1;
  if (numeric_) {
    if (numbers_.size() < size) numbers_.resize(std::max(size, numbers_.size() * 2), kNoNumber);
  } else if (texts_.size() < size) {
    const size_t grown = std::max(size, texts_.size() * 2);
    texts_.resize(grown);
    heads_.resize(grown, 0);
  }
}

void SortColumn::Set(int32_t item, std::string_view value) {
  if (item < 0) return;
  Grow(item);
  const auto at = static_cast<size_t>(item);
  if (numeric_) {
    numbers_[at] = ParseNumber(value);
  } else {
    texts_[at] = FoldText(value);
    heads_[at] = HeadOf(texts_[at]);
  }
}

double SortColumn::Number(int32_t item) const {
  const auto at = static_cast<size_t>(item);
  return at < numbers_.size() ? numbers_[at] : kNoNumber;
}

uint64_t SortColumn::Head(int32_t item) const {
  const auto at = static_cast<size_t>(item);
  return at < heads_.size() ? heads_[at] : 0;
}

const std::string& SortColumn::Text(int32_t item) const {
  static const std::string kEmpty;
  const auto at = static_cast<size_t>(item);
  return at < texts_.size() ? texts_[at] : kEmpty;
}

const SortColumn& SortKeys::Column(int32_t field, bool numeric, const Loader& loader) {
  auto it = columns_.find(field);
  if (it != columns_.end()) return *it->second;
  auto column = std::make_unique<SortColumn>(numeric);
  loader(field, *column);
  return *columns_.emplace(field, std::move(column)).first->second;
}

void SortKeys::Update(int32_t field, int32_t item, std::string_view value) {
  auto it = columns_.find(field);
  if (it != columns_.end()) it->second->Set(item, value);
}

SortOrder::SortOrder(std::vector<int32_t> sorted) : items_(std::move(sorted)), sorted_(items_.size()) {}

SortOrder::SortOrder(std::vector<int32_t> items, const std::vector<SortKey>& keys,
                     const std::vector<const SortColumn*>& columns)
    : items_(std::move(items)) {
  for (size_t k = 0; k < keys.size(); ++k) {
    Key key;
    key.descending = keys[k].descending;
    const SortColumn* column = columns[k];
    key.byItem = column == nullptr;
    key.numeric = column && column->Numeric();
    if (key.numeric) {
      key.numbers.reserve(items_.size());
      for (int32_t item : items_) key.numbers.push_back(column->Number(item));
    } else if (column) {
      key.heads.reserve(items_.size());
      key.texts.reserve(items_.size());
      for (int32_t item : items_) {
        key.heads.push_back(column->Head(item));
        key.texts.push_back(column->Text(item));
      }
    }
    keys_.push_back(std::move(key));
  }
  order_.resize(items_.size());
  for (size_t i = 0; i < order_.size(); ++i) order_[i] = static_cast<uint32_t>(i);
}

bool SortOrder::Less(uint32_t a, uint32_t b) const {
  for (const Key& key : keys_) {
    int c = 0;
    if (key.byItem) {
      c = items_[a] < items_[b] ? -1 : (items_[a] > items_[b] ? 1 : 0);
    } else if (key.numeric) {
      c = key.numbers[a] < key.numbers[b] ? -1 : (key.numbers[b] < key.numbers[a] ? 1 : 0);
    } else if (key.heads[a] != key.heads[b]) {
      c = key.heads[a] < key.heads[b] ? -1 : 1;
    } else {
      c = key.texts[a].compare(key.texts[b]);
    }
    if (c != 0) return key.descending ? c > 0 : c < 0;
  }
  return items_[a] < items_[b];
}

void SortOrder::SortUpTo(size_t count) {
  if (count <= sorted_) return;
  const auto less = [this](uint32_t a, uint32_t b) { return Less(a, b); };
  const size_t target = std::max({count, sorted_ * 4, kFirstPage});
  const auto from = order_.begin() + static_cast<std::ptrdiff_t>(sorted_);
  if (target >= order_.size() / 4) {
    std::sort(from, order_.end(), less);
    sorted_ = order_.size();
  } else {
    // Everything after the sorted stretch is at least its last item.
    std::partial_sort(from, order_.begin() + static_cast<std::ptrdiff_t>(target), order_.end(), less);
    sorted_ = target;
  }
}

int32_t SortOrder::At(size_t index) {
  if (order_.empty()) return items_[index];
  SortUpTo(index + 1);
  return items_[order_[index]];
}

}  // namespace ondo::indexlib
