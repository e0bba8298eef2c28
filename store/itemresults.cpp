/*
 * Wraps the library's result sets, sorted lists and text positions behind the program's own
 * interfaces. Set operations on TItemResults give new wrappers, Sort turns a set into a TItemList,
 * and ItemsOf copies such a list into a plain vector. Library failures become null pointers or
 * fixed fallback values, so callers must test returned objects for null.
 */
#include "store/itemresults.h"

#include <vector>

#include "core/text/sortorder.h"

namespace ondo {
namespace {

using platform::ComPtr;
using platform::Failed;

// The library result behind another wrapper of ours; null for foreign ones.
IOndoItemResult* LibraryOf(IItemResults* other) {
  if (!other) return nullptr;
  auto* ours = dynamic_cast<TItemResults*>(other);
  return ours ? ours->Library() : nullptr;
}

// Takes the pointer by reference because callers fill it in the same expression that computes
// `hr`: the body runs after the library call and sees the finished object. On success the
// reference moves into the wrapper.
std::shared_ptr<IItemResults> Wrap(HRESULT hr, ComPtr<IOndoItemResult>& result) {
  if (Failed(hr) || !result) return nullptr;
  return std::make_shared<TItemResults>(std::move(result));
}

// Runs a library call that writes through a pointer. The value starts as the fallback and is
// discarded on failure, so a half-done call cannot leak a partial answer.
template <class T, class F>
T CountOr(T fallback, F&& call) {
  T value = fallback;
  return Failed(call(&value)) ? fallback : value;
}

}  // namespace

int32_t TItemResults::Count() {
  return result_ ? CountOr<int32_t>(0, [&](int32_t* n) { return result_->Count(n); }) : 0;
}

// Both operands must come from this library. Null, an empty wrapper or another implementation of
// the interface gives null, which is not the same as an empty intersection.
std::shared_ptr<IItemResults> TItemResults::Intersect(IItemResults* other) {
  IOndoItemResult* theirs = LibraryOf(other);
  if (!result_ || !theirs) return nullptr;
  ComPtr<IOndoItemResult> out;
  return Wrap(result_->Intersect(theirs, out.ReleaseAndGetAddressOf()), out);
}

std::shared_ptr<IItemResults> TItemResults::Union(IItemResults* other) {
  IOndoItemResult* theirs = LibraryOf(other);
  if (!result_ || !theirs) return nullptr;
  ComPtr<IOndoItemResult> out;
  return Wrap(result_->Union(theirs, out.ReleaseAndGetAddressOf()), out);
}

std::shared_ptr<IItemResults> TItemResults::Derive() {
  if (!result_) return nullptr;
  ComPtr<IOndoItemResult> out;
  return Wrap(result_->Derive(out.ReleaseAndGetAddressOf()), out);
}

std::shared_ptr<IItemList> TItemResults::Sort(const TSortSpec* spec) {
  if (!result_) return nullptr;
  // Parallel arrays with one slot per sort key: field 3 backward, then field 5 forward, becomes
  // {3, 5} and {1, 0}.
  std::vector<int32_t> fields, descending;
  if (spec && spec->Count() > 0) {
    for (int32_t i = 0; i < spec->Count(); ++i) {
      const TFieldSortInfo* key = spec->GetSortInfo(i);
      fields.push_back(key ? key->FieldNumber() : -1);
      descending.push_back(key && key->Backward() ? 1 : 0);
    }
  } else {
    // A missing or empty spec still passes one key, field -1 ascending, the same field number a
    // null key gets above.
    fields = {-1};
    descending = {0};
  }
  ComPtr<IOndoItemList> list;
  if (Failed(result_->Sort(fields.data(), descending.data(), static_cast<int32_t>(fields.size()),
                           list.ReleaseAndGetAddressOf())) ||
      !list)
    return nullptr;
  return std::make_shared<TItemList>(std::move(list));
}

int32_t TItemList::Count() {
  return list_ ? CountOr<int32_t>(0, [&](int32_t* n) { return list_->Count(n); }) : 0;
}

// The index is not checked here; -1 stands for an index the library refuses as well as for a
// missing list.
int32_t TItemList::ItemAt(int32_t index) {
  return list_ ? CountOr<int32_t>(-1, [&](int32_t* n) { return list_->ItemAt(index, n); }) : -1;
}

int32_t TItemList::GetSecondCount() {
  return list_ ? CountOr<int32_t>(0, [&](int32_t* n) { return list_->SecondCount(n); }) : 0;
}

HRESULT TItemList::SetMode(int32_t mode) { return list_ ? list_->SetMode(mode) : platform::E_POINTER; }

int32_t TItemList::IndexOf(int32_t item) {
  return list_ ? CountOr<int32_t>(-1, [&](int32_t* n) { return list_->IndexOf(item, n); }) : -1;
}

bool TItemList::Contains(int32_t item) {
  return list_ && CountOr<bool>(false, [&](bool* b) { return list_->Contains(item, b); });
}

int32_t TPositionResults::Count() {
  return positions_ ? CountOr<int32_t>(0, [&](int32_t* n) { return positions_->Count(n); }) : 0;
}

// On failure both members are set to -1, so a caller that ignores the result code does not read
// stale positions.
HRESULT TPositionResults::GetEntry(int32_t index, OndoPosition* position) {
  if (!position) return platform::E_POINTER;
  const HRESULT hr = positions_ ? positions_->GetEntry(index, position) : platform::E_POINTER;
  if (Failed(hr)) {
    position->start = -1;
    position->length = -1;
  }
  return hr;
}

// As with the item sets, the other operand must be a TPositionResults with a library object behind
// it, otherwise the answer is null.
std::shared_ptr<IPositionResults> TPositionResults::Combine(IPositionResults* other) {
  auto* ours = other ? dynamic_cast<TPositionResults*>(other) : nullptr;
  if (!positions_ || !ours || !ours->Library()) return nullptr;
  ComPtr<IOndoPositionResult> out;
  if (Failed(positions_->Combine(ours->Library(), out.ReleaseAndGetAddressOf())) || !out) return nullptr;
  return std::make_shared<TPositionResults>(std::move(out));
}

std::vector<int32_t> ItemsOf(IItemList* list) {
  std::vector<int32_t> items;
  if (!list) return items;
  const int32_t n = list->Count();
  // A negative count is clamped to 0, since converted to the unsigned size it would become a huge
  // request and make reserve throw.
  items.reserve(n > 0 ? n : 0);
  // Entries the library fails to give arrive as -1, so the vector keeps the list's length and
  // positions.
  for (int32_t i = 0; i < n; ++i) items.push_back(list->ItemAt(i));
  return items;
}

}  // namespace ondo
