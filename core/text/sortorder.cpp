#include "core/text/sortorder.h"

#include <stdexcept>
#include <string>


namespace ondo {

TFieldSortInfo::TFieldSortInfo(std::int32_t fieldNumber, bool backward)
    : fieldNumber_(fieldNumber), backward_(backward) {}

std::unique_ptr<TFieldSortInfo> TFieldSortInfo::CreateCopy(const TFieldSortInfo& other) {
  return std::make_unique<TFieldSortInfo>(other.fieldNumber_, other.backward_);
}

bool TFieldSortInfo::SameAs(const TFieldSortInfo& other) const {
  return fieldNumber_ == other.fieldNumber_ && backward_ == other.backward_;
}

TSortSpec::TSortSpec(std::int32_t count) : keys_(count > 0 ? static_cast<std::size_t>(count) : 0) {}

std::unique_ptr<TSortSpec> TSortSpec::CreateCopy(const TSortSpec* other) {
  return other ? std::make_unique<TSortSpec>(*other) : std::make_unique<TSortSpec>();
}

TSortSpec::TSortSpec(const TSortSpec& other) : keys_(other.keys_.size()) {
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    if (other.keys_[i]) keys_[i] = TFieldSortInfo::CreateCopy(*other.keys_[i]);
  }
}

TSortSpec& TSortSpec::operator=(const TSortSpec& other) {
  if (this != &other) *this = TSortSpec(other);
  return *this;
}

void TSortSpec::CheckIndex(std::int32_t index) const {
  if (index < 0 || index >= Count()) {
    throw std::out_of_range("sort key index " + std::to_string(index) + " outside 0.." +
                            std::to_string(Count() - 1));
  }
}

TFieldSortInfo* TSortSpec::GetSortInfo(std::int32_t index) const {
  CheckIndex(index);
  return keys_[static_cast<std::size_t>(index)].get();
}

void TSortSpec::SetSortInfo(std::int32_t index, std::unique_ptr<TFieldSortInfo> key) {
  CheckIndex(index);
  keys_[static_cast<std::size_t>(index)] = std::move(key);
}

void TSortSpec::AddKey(std::int32_t fieldNumber, bool backward) {
  keys_.push_back(std::make_unique<TFieldSortInfo>(fieldNumber, backward));
}

bool TSortSpec::SameAs(const TSortSpec* other) const {
  if (!other || other->keys_.size() != keys_.size()) return false;
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    const TFieldSortInfo* mine = keys_[i].get();
    const TFieldSortInfo* theirs = other->keys_[i].get();
    if (!mine || !theirs) {
      if (mine != theirs) return false;
    } else if (!mine->SameAs(*theirs)) {
      return false;
    }
  }
  return true;
}

std::int32_t TSortSpec::IndexOfField(std::int32_t fieldNumber) const {
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    if (keys_[i] && keys_[i]->FieldNumber() == fieldNumber) return static_cast<std::int32_t>(i);
  }
  return -1;
}

TFieldSortInfo* TSortSpec::FindField(std::int32_t fieldNumber) const {
  const std::int32_t index = IndexOfField(fieldNumber);
  return index < 0 ? nullptr : keys_[static_cast<std::size_t>(index)].get();
}

}  // namespace ondo
