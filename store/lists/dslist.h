#pragma once
// Lists of slots that take contiguous ranges out of one shared, growable slot
// array, so that many lists (or one list that grows often) share a single
// allocation.
//
// A TDSListGroup hands out ranges from the start of its array and never takes
// a range back one by one: a list that has to grow and is not the last range
// of the group moves to a fresh range, and the old one stays idle until the
// group is reset. A slot holds 64 bits, enough for a reference to a record in
// memory on a 64-bit system.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace ondo {

using TDSListSlot = std::uint64_t;

class EListError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TDSListGroup {
 public:
  // A capacity that is not above 0 means 1000 slots.
  explicit TDSListGroup(int32_t initialCapacity);

  // Hands out n consecutive slots and returns the index of the first. The
  // array starts at the initial capacity on first use and grows until the
  // range fits: by 30 % while the capacity is above 51199, else by doubling.
  int32_t Allocate(int32_t n);

  // Every range is abandoned at once (the array stays allocated).
  void Reset() { used_ = 0; }

  // Frees the array; the next Allocate starts afresh.
  void Release();

  bool Initialised() const { return initialised_; }
  int32_t Capacity() const { return capacity_; }
  int32_t Used() const { return used_; }

  TDSListSlot* Slots() { return slots_.data(); }
  const TDSListSlot* Slots() const { return slots_.data(); }

 private:
  bool initialised_ = false;
  std::vector<TDSListSlot> slots_;
  int32_t initialCapacity_;
  int32_t capacity_ = 0;
  int32_t used_ = 0;
};

// A list of slots inside a group (which it does not own and which must
// outlive it). Every index error raises EListError.
class TDSList {
 public:
  explicit TDSList(TDSListGroup& group) : group_(&group) {}

  TDSListSlot Get(int32_t i) const;
  void Put(int32_t i, TDSListSlot value);
  // i may be Count() (append).
  void Insert(int32_t i, TDSListSlot value);
  void Delete(int32_t i);
  void SetCapacity(int32_t n);
  // New slots are zero; a smaller count drops slots from the end.
  void SetCount(int32_t n);

  int32_t Count() const { return count_; }
  int32_t Capacity() const { return end_ - start_ + 1; }
  int32_t Start() const { return start_; }

 private:
  void CheckIndex(int32_t i, int32_t last) const;
  void Grow(int32_t n);
  TDSListSlot* Data() { return group_->Slots() + start_; }
  const TDSListSlot* Data() const { return group_->Slots() + start_; }

  TDSListGroup* group_;
  int32_t start_ = 0;
  int32_t count_ = 0;
  int32_t end_ = -1;
};

}  // namespace ondo
