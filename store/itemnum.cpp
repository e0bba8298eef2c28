/*
 * Wraps the library's item-number object and replaces its error codes with plain default values.
 * If the object could not be made, setters do nothing and getters return their defaults: -1 for
 * item and database, false for a flag, 0 for sizes and counts.
 */
#include "store/itemnum.h"

namespace ondo {

TItemNum::TItemNum(IOndo* core) {
  if (core) core->CreateItemNum(num_.ReleaseAndGetAddressOf());
  SetItem(-1, -1);
}

void TItemNum::SetItem(int32_t item, int32_t databaseId) {
  if (!num_) return;
  num_->SetItem(item);
  num_->SetDatabaseId(databaseId);
}

// A failed call returns -1 explicitly, whatever the library may have put into `item`.
int32_t TItemNum::GetItemNum() const {
  int32_t item = -1;
  if (!num_ || platform::Failed(num_->GetItem(&item))) return -1;
  return item;
}

int32_t TItemNum::GetDatabaseId() const {
  int32_t id = -1;
  if (!num_ || platform::Failed(num_->GetDatabaseId(&id))) return -1;
  return id;
}

bool TItemNum::GetFlag(int32_t position) const {
  bool flag = false;
  if (!num_ || platform::Failed(num_->GetFlag(position, &flag))) return false;
  return flag;
}

// The pair's database id is overwritten as well, even when setting the flag fails; SetFlags keeps
// the old id in that case.
void TItemNum::SetFlag(int32_t position, bool flag, int32_t databaseId) {
  if (!num_) return;
  num_->SetFlag(position, flag);
  num_->SetDatabaseId(databaseId);
}

void TItemNum::SetFlags(std::span<const int32_t> positions, bool flag, int32_t databaseId) {
  // An empty span returns early, so the database id stays unchanged too.
  if (!num_ || positions.empty()) return;
  if (platform::Failed(num_->SetFlags(positions.data(), static_cast<int32_t>(positions.size()), flag))) return;
  num_->SetDatabaseId(databaseId);
}

int32_t TItemNum::GetSize() const {
  int32_t size = 0;
  if (!num_ || platform::Failed(num_->GetSize(&size))) return 0;
  return size;
}

void TItemNum::SetSize(int32_t size) {
  if (num_) num_->SetSize(size);
}

int32_t TItemNum::GetFlagCount() const {
  int32_t count = 0;
  if (!num_ || platform::Failed(num_->FlagsSet(&count))) return 0;
  return count;
}

}  // namespace ondo
