#pragma once
// The sort order of a result list: an ordered list of keys, most significant
// first, each a field id and a direction. The result list, the column headers,
// the searches and the saved-search files pass sort orders as these objects.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace ondo {

// One sort key: the field by which to sort and its direction.
class TFieldSortInfo {
 public:
  TFieldSortInfo(std::int32_t fieldNumber, bool backward);
  static std::unique_ptr<TFieldSortInfo> CreateCopy(const TFieldSortInfo& other);

  std::int32_t FieldNumber() const { return fieldNumber_; }
  bool Backward() const { return backward_; }

  // True when field number and direction both agree.
  bool SameAs(const TFieldSortInfo& other) const;
  void ToggleDirection() { backward_ = !backward_; }

 private:
  std::int32_t fieldNumber_;
  bool backward_;
};

// A sort order. It owns its keys; a slot may be empty (no key yet).
class TSortSpec {
 public:
  // A sort order with `count` empty slots.
  explicit TSortSpec(std::int32_t count = 0);
  virtual ~TSortSpec() = default;

  // A deep copy: the same slots, each key copied. A null `other` gives an
  // empty sort order.
  static std::unique_ptr<TSortSpec> CreateCopy(const TSortSpec* other);
  TSortSpec(const TSortSpec& other);
  TSortSpec& operator=(const TSortSpec& other);
  TSortSpec(TSortSpec&&) noexcept = default;
  TSortSpec& operator=(TSortSpec&&) noexcept = default;

  std::int32_t Count() const { return static_cast<std::int32_t>(keys_.size()); }

  // The key in a slot (null for an empty slot); std::out_of_range outside.
  TFieldSortInfo* GetSortInfo(std::int32_t index) const;
  // Puts a key into a slot, which owns it from then on (a key already there
  // is freed); std::out_of_range outside the slots.
  void SetSortInfo(std::int32_t index, std::unique_ptr<TFieldSortInfo> key);
  // Grows the sort order by one slot holding a new key.
  void AddKey(std::int32_t fieldNumber, bool backward);
  // Frees every key; the count becomes 0.
  void Clear() { keys_.clear(); }

  // False for null (a sort order never equals nothing); otherwise true when
  // the counts agree and every slot holds an equal key (or both are empty).
  bool SameAs(const TSortSpec* other) const;

  // The first key of a field, or null.
  TFieldSortInfo* FindField(std::int32_t fieldNumber) const;
  // The slot of the first key of a field, or -1.
  std::int32_t IndexOfField(std::int32_t fieldNumber) const;

 private:
  void CheckIndex(std::int32_t index) const;

  std::vector<std::unique_ptr<TFieldSortInfo>> keys_;
};

}  // namespace ondo
