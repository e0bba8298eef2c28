/*
 * Turns field values into comparable keys and orders item numbers by them, a stretch at a time.
 * Values enter through SortColumn::Set, either from a loader on first use or from a later Update,
 * and become a number or folded text. SortOrder holds shared columns and compares through them as
 * At asks for positions, so the columns must stay unchanged for its items until it is wholly
 * sorted.
 */
#include "indexlib/sortkeys.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/text/folding.h"

namespace ondo::indexlib {

namespace {

// Below every finite number, so items without a readable number come first in ascending order.
constexpr double kNoNumber = -std::numeric_limits<double>::infinity();

// Only the leading number counts: "12 kg" gives 12. NaN becomes kNoNumber because it compares as
// neither less nor greater, which would break the ordering std::sort relies on.
double ParseNumber(std::string_view value) {
  if (value.empty()) return kNoNumber;
  const std::string text(value);
  char* end = nullptr;
  const double number = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || std::isnan(number)) return kNoNumber;
  return number;
}

// The first byte lands in the highest position, so comparing heads agrees with comparing bytes.
// Short text is padded with zeros: "ab" gives 0x6162000000000000.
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
  end_ = std::max(end_, item + 1);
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
  // Equal heads decide nothing: "invoice 1" and "invoice 2" share their first eight bytes, so the
  // full texts are compared.
  if (ha != hb) return ha < hb ? -1 : 1;
  static const std::string kEmpty;
  const std::string& ta = ia < texts_.size() ? texts_[ia] : kEmpty;
  const std::string& tb = ib < texts_.size() ? texts_[ib] : kEmpty;
  const int c = ta.compare(tb);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::shared_ptr<const SortColumn> SortKeys::Column(int32_t field, bool numeric, const Loader& loader) {
  auto it = columns_.find(field);
  if (it != columns_.end()) return it->second;
  auto column = std::make_shared<SortColumn>(numeric);
  loader(field, *column);
  return columns_.emplace(field, std::move(column)).first->second;
}

void SortKeys::Update(int32_t field, int32_t item, std::string_view value) {
  auto it = columns_.find(field);
  if (it == columns_.end()) return;
  std::shared_ptr<SortColumn>& column = it->second;
  // An item at or past End() had no value yet, so appending needs no copy even while the column is
  // shared.
  if (column.use_count() > 1 && item < column->End()) column = std::make_shared<SortColumn>(*column);
  column->Set(item, value);
}

SortOrder::SortOrder(std::vector<int32_t> sorted) : items_(std::move(sorted)), sorted_(items_.size()) {}

SortOrder::SortOrder(std::vector<int32_t> items, std::vector<SortKey> keys,
                     std::vector<std::shared_ptr<const SortColumn>> columns)
    : items_(std::move(items)), keys_(std::move(keys)), columns_(std::move(columns)) {}

bool SortOrder::Less(int32_t a, int32_t b) const {
  for (size_t k = 0; k < keys_.size(); ++k) {
    const int c = columns_[k] ? columns_[k]->Compare(a, b) : (a < b ? -1 : (a > b ? 1 : 0));
    if (c != 0) return keys_[k].descending ? c > 0 : c < 0;
  }
  // Breaking ties by number, even under descending keys, leaves no two distinct items equal, so
  // sorting in stretches gives the same order as one full sort.
  return a < b;
}

void SortOrder::SortUpTo(size_t count) {
  if (count <= sorted_) return;
  const auto less = [this](int32_t a, int32_t b) { return Less(a, b); };
  const size_t target = std::max({count, sorted_ * 4, kFirstPage});
  const auto from = items_.begin() + static_cast<std::ptrdiff_t>(sorted_);
  // With 10000 items the stretches end at 128, 512 and 2048; the next target, 8192, exceeds 2500,
  // so the rest is sorted at once.
  if (target >= items_.size() / 4) {
    std::sort(from, items_.end(), less);
    sorted_ = items_.size();
    columns_.clear();
  } else {
    // Everything after the sorted stretch is at least its last item.
    std::partial_sort(from, items_.begin() + static_cast<std::ptrdiff_t>(target), items_.end(), less);
    sorted_ = target;
  }
}

int32_t SortOrder::At(size_t index) {
  SortUpTo(index + 1);
  return items_[index];
}

}  // namespace ondo::indexlib
