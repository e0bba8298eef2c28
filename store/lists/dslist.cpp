#include "store/lists/dslist.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace ondo {

namespace {

constexpr int32_t kDefaultGroupCapacity = 1000;
// Above this capacity a group grows by 30 % instead of doubling.
constexpr int32_t kDoublingLimit = 51199;

[[noreturn]] void RaiseListError(const char* what, int64_t value) {
  throw EListError(std::string(what) + " (" + std::to_string(value) + ")");
}

}  // namespace

TDSListGroup::TDSListGroup(int32_t initialCapacity)
    : initialCapacity_(initialCapacity > 0 ? initialCapacity : kDefaultGroupCapacity) {}

int32_t TDSListGroup::Allocate(int32_t n) {
  if (n < 1) RaiseListError("DSListGroup count out of bounds", n);
  if (!initialised_) {
    capacity_ = initialCapacity_;
    used_ = 0;
    slots_.assign(static_cast<size_t>(capacity_), 0);
    initialised_ = true;
  }
  if (capacity_ - used_ < n) {
    const int64_t needed = static_cast<int64_t>(used_) + n;
    if (needed > std::numeric_limits<int32_t>::max()) RaiseListError("DSListGroup count out of bounds", n);
    int64_t capacity = capacity_;
    while (capacity < needed) capacity += capacity > kDoublingLimit ? capacity * 3 / 10 : capacity;
    capacity_ = static_cast<int32_t>(std::min<int64_t>(capacity, std::numeric_limits<int32_t>::max()));
    slots_.resize(static_cast<size_t>(capacity_), 0);
  }
  const int32_t first = used_;
  used_ += n;
  return first;
}

void TDSListGroup::Release() {
  std::vector<TDSListSlot>().swap(slots_);
  initialised_ = false;
  capacity_ = 0;
  used_ = 0;
}

void TDSList::CheckIndex(int32_t i, int32_t last) const {
  if (i < 0 || i > last) RaiseListError("DSList index out of bounds", i);
}

TDSListSlot TDSList::Get(int32_t i) const {
  CheckIndex(i, count_ - 1);
  return Data()[i];
}

void TDSList::Put(int32_t i, TDSListSlot value) {
  CheckIndex(i, count_ - 1);
  Data()[i] = value;
}

void TDSList::Insert(int32_t i, TDSListSlot value) {
  CheckIndex(i, count_);
  if (count_ == Capacity()) Grow(1);
  TDSListSlot* data = Data();
  std::memmove(data + i + 1, data + i, static_cast<size_t>(count_ - i) * sizeof(TDSListSlot));
  ++count_;
  data[i] = value;
}

void TDSList::Delete(int32_t i) {
  CheckIndex(i, count_ - 1);
  --count_;
  TDSListSlot* data = Data();
  std::memmove(data + i, data + i + 1, static_cast<size_t>(count_ - i) * sizeof(TDSListSlot));
}

void TDSList::SetCapacity(int32_t n) {
  if (n < count_) RaiseListError("DSList capacity out of bounds", n);
  if (Capacity() < n) Grow(n - Capacity());
}

void TDSList::SetCount(int32_t n) {
  if (n < 0) RaiseListError("DSList count out of bounds", n);
  if (Capacity() < n) Grow(n - Capacity());
  if (n > count_) std::fill(Data() + count_, Data() + n, TDSListSlot{0});
  count_ = n;
}

void TDSList::Grow(int32_t n) {
  if (group_->Initialised() && end_ >= start_ && end_ + 1 == group_->Used()) {
    // The last range of the group: extend it in place.
    group_->Allocate(n);
    end_ += n;
    return;
  }
  const int64_t wanted = static_cast<int64_t>(Capacity()) + n;
  if (wanted > std::numeric_limits<int32_t>::max()) RaiseListError("DSList capacity out of bounds", wanted);
  const int32_t first = group_->Allocate(static_cast<int32_t>(wanted));
  // The old range is abandoned, not freed; after a reset it may overlap the
  // new one, hence memmove. After a release its values are gone.
  if (count_ > 0 && start_ + count_ <= group_->Capacity()) {
    TDSListSlot* slots = group_->Slots();
    std::memmove(slots + first, slots + start_, static_cast<size_t>(count_) * sizeof(TDSListSlot));
  }
  start_ = first;
  end_ = first + static_cast<int32_t>(wanted) - 1;
}

}  // namespace ondo
