#pragma once
// Sort keys of item fields, kept in memory per field once a sort needs
// them, and the sort of item numbers by a list of keys.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ondo::indexlib {

// The keys of one field, indexed by item number.
class SortColumn {
 public:
  explicit SortColumn(bool numeric) : numeric_(numeric) {}
  bool Numeric() const { return numeric_; }
  void Set(int32_t item, std::string_view value);

  // -1, 0 or 1 for the keys of two items; items without a key sort first.
  int Compare(int32_t a, int32_t b) const;

 private:
  void Grow(int32_t item);

  bool numeric_;
  std::vector<double> numbers_;
  // Folded text, and its first eight bytes as a number for quick compares.
  std::vector<uint64_t> heads_;
  std::vector<std::string> texts_;
};

struct SortKey {
  int32_t field = -1;  // -1: the item number
  bool descending = false;
};

class SortKeys {
 public:
  // Fills a new column by calling back with a setter for every stored value.
  using Loader = std::function<void(int32_t field, SortColumn& column)>;

  // The column of `field`, made with `loader` on first use.
  const SortColumn& Column(int32_t field, bool numeric, const Loader& loader);
  // A value written for an item: kept in the column when there is one.
  void Update(int32_t field, int32_t item, std::string_view value);
  bool HasColumn(int32_t field) const { return columns_.count(field) != 0; }
  // Forgets every column (after an erase or a lost transaction).
  void Clear() { columns_.clear(); }

 private:
  std::map<int32_t, std::unique_ptr<SortColumn>> columns_;
};

// Sorts `items` by the keys in order; ties keep ascending item numbers.
// `columns[i]` is the column of keys[i], or null for the item number.
void SortItems(std::vector<int32_t>& items, const std::vector<SortKey>& keys,
               const std::vector<const SortColumn*>& columns);

}  // namespace ondo::indexlib
