#pragma once
// Sort keys of item fields, kept in memory per field once a sort needs
// them, and the order of item numbers by a list of keys.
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

  // The key of one item: its number (numeric columns, the lowest value when
  // it has none, so that items without a key sort first), or its folded text
  // and the first eight bytes of it (empty when it has none).
  double Number(int32_t item) const;
  uint64_t Head(int32_t item) const;
  const std::string& Text(int32_t item) const;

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

// Items in the order of a list of keys; ties keep ascending item numbers.
// The keys of the items are copied when the order is made, so that later
// changes of the columns leave it as it was. The order is worked out only as
// far as it is read: the first kFirstPage items at the first read, further
// stretches (each at least four times the last) as later positions are
// read, and all the rest at once when that is the smaller work. A list read
// only at its top thus never sorts every item.
class SortOrder {
 public:
  static constexpr size_t kFirstPage = 128;

  // Items that are already in their order.
  explicit SortOrder(std::vector<int32_t> sorted);
  // `columns[i]` is the column of keys[i], or null for the item number.
  SortOrder(std::vector<int32_t> items, const std::vector<SortKey>& keys,
            const std::vector<const SortColumn*>& columns);

  size_t Size() const { return items_.size(); }
  // The item at a position below Size().
  int32_t At(size_t index);

 private:
  struct Key {
    bool descending = false;
    bool byItem = false;   // the item number
    bool numeric = false;  // numbers, else heads and texts
    std::vector<double> numbers;
    std::vector<uint64_t> heads;
    std::vector<std::string> texts;
  };
  bool Less(uint32_t a, uint32_t b) const;
  void SortUpTo(size_t count);

  std::vector<int32_t> items_;   // as given
  std::vector<Key> keys_;        // values by position in items_
  std::vector<uint32_t> order_;  // positions in items_, sorted up to sorted_
  size_t sorted_ = 0;
};

}  // namespace ondo::indexlib
