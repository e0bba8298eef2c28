/*
 * Holds item sets belonging to a database, sorted lists made from them, and a growable row of
 * flags with a running count. An ItemResult produces further results by set operations or by
 * asking the database which items are live, and Sort turns one into an ItemList. That list shares
 * the core state with the database and orders its items lazily, so look-ups take the core lock
 * even though they seem only to read. ItemNum guards its flags with the core lock too, and changes
 * to them must keep the count in step.
 */
#include "indexlib/results.h"

#include <algorithm>
#include <iterator>

#include "indexlib/database.h"

namespace ondo::indexlib {

ItemResult::ItemResult(ComPtr<Database> database, std::vector<int32_t> items)
    : database_(std::move(database)), items_(std::move(items)) {}

HRESULT ItemResult::Count(int32_t* count) {
  if (!count) return E_POINTER;
  *count = static_cast<int32_t>(items_.size());
  return S_OK;
}

template <class Combine>
HRESULT ItemResult::CombineWith(IOndoItemResult* other, IOndoItemResult** result, Combine combine) {
  if (!result) return E_POINTER;
  *result = nullptr;
  // The cast yields null both for a null argument and for another implementation of the interface,
  // so either ends in E_INVALIDARG. Results of different databases are refused as well, since
  // their item numbers are unrelated.
  auto* mine = dynamic_cast<ItemResult*>(other);
  if (!mine || mine->database_ != database_) return E_INVALIDARG;
  LockGuard guard(database_->Core());
  std::vector<int32_t> items;
  combine(items_, mine->items_, std::back_inserter(items));
  *result = MakeCom<ItemResult>(database_, std::move(items)).Detach();
  return S_OK;
}

HRESULT ItemResult::Intersect(IOndoItemResult* other, IOndoItemResult** result) {
  // The set algorithms need both item lists in ascending order. With 1, 3 and 3, 5 the result is
  // 3.
  return CombineWith(other, result, [](const auto& a, const auto& b, auto out) {
    std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), out);
  });
}

HRESULT ItemResult::Union(IOndoItemResult* other, IOndoItemResult** result) {
  // An item in both lists appears once: 1, 3 and 3, 5 give 1, 3, 5. The output is ascending again,
  // so it can be combined further.
  return CombineWith(other, result, [](const auto& a, const auto& b, auto out) {
    std::set_union(a.begin(), a.end(), b.begin(), b.end(), out);
  });
}

HRESULT ItemResult::Derive(IOndoItemResult** result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  std::vector<int32_t> live;
  // On failure the caller gets the database's error and a null result, as nothing is assigned
  // until the live items are known.
  const HRESULT hr = database_->LiveItems(items_, &live);
  if (platform::Failed(hr)) return hr;
  *result = MakeCom<ItemResult>(database_, std::move(live)).Detach();
  return S_OK;
}

HRESULT ItemResult::Sort(const int32_t* fields, const int32_t* descending, int32_t keyCount,
                         IOndoItemList** list) {
  if (!list) return E_POINTER;
  *list = nullptr;
  // Null arrays are accepted when keyCount is 0; the database then gets an empty key list.
  if (keyCount < 0 || (keyCount > 0 && (!fields || !descending))) return E_INVALIDARG;
  std::vector<SortKey> keys;
  // Keys keep the caller's order, and any nonzero value in descending counts as true.
  for (int32_t k = 0; k < keyCount; ++k) keys.push_back({fields[k], descending[k] != 0});
  std::unique_ptr<SortOrder> order;
  const HRESULT hr = database_->SortItems(items_, keys, &order);
  if (platform::Failed(hr)) return hr;
  *list = MakeCom<ItemList>(database_->CoreShared(), std::move(order)).Detach();
  return S_OK;
}

// ---- ItemList -----------------------------------------------------------------

ItemList::ItemList(CoreStatePtr core, std::unique_ptr<SortOrder> order)
    : core_(std::move(core)), order_(std::move(order)) {}

HRESULT ItemList::Count(int32_t* count) {
  if (!count) return E_POINTER;
  *count = static_cast<int32_t>(order_->Size());
  return S_OK;
}

HRESULT ItemList::ItemAt(int32_t index, int32_t* item) {
  if (!item) return E_POINTER;
  if (index < 0 || static_cast<size_t>(index) >= order_->Size()) return E_INVALIDARG;
  // At may order a further stretch of the list, which changes shared state, so this read needs the
  // lock.
  LockGuard guard(*core_);
  *item = order_->At(static_cast<size_t>(index));
  return S_OK;
}

// The caller must hold the core lock, since the first call fills members_. A size differing from
// the order's marks the copy as not built yet; for an empty list the sizes agree at once and the
// search finds nothing.
bool ItemList::IsMember(int32_t item) {
  if (members_.size() != order_->Size()) {
    members_ = order_->Items();
    if (!std::is_sorted(members_.begin(), members_.end())) std::sort(members_.begin(), members_.end());
  }
  return std::binary_search(members_.begin(), members_.end(), item);
}

// A look-up orders no more of the list than it must: an item that is not in
// the list is told by the ascending copy of its items, and one near the top
// is found in the ordered part, which grows in the list's own stretches
// (the first page, then four times as much) while it is short. Only an item
// further down orders the whole list and maps every item to its place.
int32_t ItemList::Find(int32_t item) {
  constexpr size_t kScannedPart = 4096;  // an ordered part longer than this is mapped instead
  LockGuard guard(*core_);
  const size_t size = order_->Size();
  // A filled map covers the whole list, so a miss here is final and needs no membership test.
  if (!positions_.empty()) {
    const auto it = positions_.find(item);
    return it == positions_.end() ? -1 : it->second;
  }
  // Past this point the item is known to be in the list, so the list is not empty and size - 1
  // below cannot wrap.
  if (!IsMember(item)) return -1;
  const std::vector<int32_t>& items = order_->Items();
  // Kept across rounds so that each pass looks only at the newly ordered stretch; places already
  // ordered do not move.
  size_t scanned = 0;
  for (;;) {
    const size_t ordered = order_->SortedCount();
    if (ordered > kScannedPart) break;
    for (; scanned < ordered; ++scanned)
      if (items[scanned] == item) return static_cast<int32_t>(scanned);
    if (ordered >= size) break;
    order_->At(ordered);  // the next stretch
  }
  positions_.reserve(size);
  order_->At(size - 1);  // the whole order at once
  // emplace keeps the first entry for a repeated item, so the map gives the lowest place, as the
  // scan above does.
  for (size_t i = 0; i < size; ++i) positions_.emplace(order_->At(i), static_cast<int32_t>(i));
  const auto it = positions_.find(item);
  return it == positions_.end() ? -1 : it->second;
}

HRESULT ItemList::IndexOf(int32_t item, int32_t* index) {
  if (!index) return E_POINTER;
  *index = Find(item);
  return S_OK;
}

HRESULT ItemList::Contains(int32_t item, bool* contains) {
  if (!contains) return E_POINTER;
  LockGuard guard(*core_);
  *contains = IsMember(item);
  return S_OK;
}

HRESULT ItemList::SecondCount(int32_t* count) {
  if (!count) return E_POINTER;
  *count = 0;
  return S_OK;
}

HRESULT ItemList::SetMode(int32_t mode) {
  // A mode outside 0 to 2 is refused and the earlier one stays.
  if (mode < 0 || mode > 2) return E_INVALIDARG;
  mode_ = mode;
  return S_OK;
}

// ---- ItemNum ------------------------------------------------------------------

HRESULT ItemNum::GetItem(int32_t* item) { return PutLocked(*core_, item, item_); }

HRESULT ItemNum::SetItem(int32_t item) {
  LockGuard guard(*core_);
  item_ = item;
  return S_OK;
}

HRESULT ItemNum::GetDatabaseId(int32_t* databaseId) { return PutLocked(*core_, databaseId, databaseId_); }

HRESULT ItemNum::SetDatabaseId(int32_t databaseId) {
  LockGuard guard(*core_);
  databaseId_ = databaseId;
  return S_OK;
}

// A position that is negative or beyond the end reads as false with S_OK, whereas SetFlag rejects
// a negative one.
HRESULT ItemNum::GetFlag(int32_t position, bool* flag) {
  if (!flag) return E_POINTER;
  LockGuard guard(*core_);
  *flag = position >= 0 && static_cast<size_t>(position) < flags_.size() && flags_[static_cast<size_t>(position)];
  return S_OK;
}

HRESULT ItemNum::SetFlag(int32_t position, bool flag) {
  if (position < 0) return E_INVALIDARG;
  LockGuard guard(*core_);
  const auto at = static_cast<size_t>(position);
  // The row grows even when the flag being stored is false: clearing position 5 of an empty row
  // leaves a size of 6.
  if (at >= flags_.size()) flags_.resize(at + 1, false);
  PutFlag(at, flag);
  return S_OK;
}

HRESULT ItemNum::SetFlags(const int32_t* positions, int32_t count, bool flag) {
  if (count < 0 || (count > 0 && !positions)) return E_INVALIDARG;
  const int32_t* end = positions + count;
  // All positions are checked before anything changes, so one negative entry leaves the flags as
  // they were. Finding the highest also allows a single resize; with no positions it stays -1 and
  // the size is kept.
  int32_t highest = -1;
  for (const int32_t* p = positions; p != end; ++p) {
    if (*p < 0) return E_INVALIDARG;
    highest = std::max(highest, *p);
  }
  LockGuard guard(*core_);
  if (highest >= 0 && static_cast<size_t>(highest) >= flags_.size()) flags_.resize(static_cast<size_t>(highest) + 1, false);
  for (const int32_t* p = positions; p != end; ++p) PutFlag(static_cast<size_t>(*p), flag);
  return S_OK;
}

// Needs the core lock held and at within flags_. Only a real change moves set_, so repeats are
// harmless: setting 2, 7, 2 in a clear row adds 2 to the count, not 3.
void ItemNum::PutFlag(size_t at, bool flag) {
  if (flags_[at] == flag) return;
  flags_[at] = flag;
  set_ += flag ? 1 : -1;
}

HRESULT ItemNum::GetSize(int32_t* size) {
  if (!size) return E_POINTER;
  LockGuard guard(*core_);
  *size = static_cast<int32_t>(flags_.size());
  return S_OK;
}

HRESULT ItemNum::SetSize(int32_t size) {
  if (size < 0) return E_INVALIDARG;
  LockGuard guard(*core_);
  // Flags about to be cut off must leave the count first. For 1, 0, 1, 1 cut to size 2, set_ drops
  // from 3 to 1. When the row grows the loop does not run, and the added flags are false.
  for (size_t i = static_cast<size_t>(size); i < flags_.size(); ++i) set_ -= flags_[i] ? 1 : 0;
  flags_.resize(static_cast<size_t>(size), false);
  return S_OK;
}

HRESULT ItemNum::FlagsSet(int32_t* count) { return PutLocked(*core_, count, set_); }

}  // namespace ondo::indexlib
