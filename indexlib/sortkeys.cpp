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

int SortColumn::Compare(int32_t a, int32_t b) const {
  const auto ia = static_cast<size_t>(a), ib = static_cast<size_t>(b);
  if (numeric_) {
    const double na = ia < numbers_.size() ? numbers_[ia] : kNoNumber;
    const double nb = ib < numbers_.size() ? numbers_[ib] : kNoNumber;
    return na < nb ? -1 : (nb < na ? 1 : 0);
  }
  const uint64_t ha = ia < heads_.size() ? heads_[ia] : 0;
  const uint64_t hb = ib < heads_.size() ? heads_[ib] : 0;
  if (ha != hb) return ha < hb ? -1 : 1;
  static const std::string kEmpty;
  const std::string& ta = ia < texts_.size() ? texts_[ia] : kEmpty;
  const std::string& tb = ib < texts_.size() ? texts_[ib] : kEmpty;
  const int c = ta.compare(tb);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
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

void SortItems(std::vector<int32_t>& items, const std::vector<SortKey>& keys,
               const std::vector<const SortColumn*>& columns) {
  std::stable_sort(items.begin(), items.end(), [&](int32_t a, int32_t b) {
    for (size_t k = 0; k < keys.size(); ++k) {
      int c = 0;
      if (columns[k]) {
        c = columns[k]->Compare(a, b);
      } else {
        c = a < b ? -1 : (a > b ? 1 : 0);
      }
      if (c != 0) return keys[k].descending ? c > 0 : c < 0;
    }
    return a < b;
  });
}

}  // namespace ondo::indexlib
