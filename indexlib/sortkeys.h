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

  // -1, 0 or 1 for the keys of two items; items without a key sort first.
  int Compare(int32_t a, int32_t b) const;
  // One past the highest item that was given a value.
  int32_t End() const { return end_; }

 private:
  void Grow(int32_t item);

  bool numeric_;
  int32_t end_ = 0;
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

  // The column of `field`, made with `loader` on first use. A holder of the
  // column (a list still being ordered) sees it unchanged for the items it
  // had: a later value for such an item goes into a copy, and Clear lets go
  // of the column instead of emptying it.
  std::shared_ptr<const SortColumn> Column(int32_t field, bool numeric, const Loader& loader);
  // A value written for an item: kept in the column when there is one.
  void Update(int32_t field, int32_t item, std::string_view value);
  bool HasColumn(int32_t field) const { return columns_.count(field) != 0; }
  // Forgets every column (after an erase or a lost transaction).
  void Clear() { columns_.clear(); }

 private:
  std::map<int32_t, std::shared_ptr<SortColumn>> columns_;
};

// Items in the order of a list of keys; ties keep ascending item numbers.
// The order is worked out only as far as it is read: the first kFirstPage
// items at the first read, further stretches (each at least four times the
// last) as later positions are read, and all the rest at once when that is
// the smaller work. A list read only at its top thus never sorts every
// item. It holds the columns of its keys until it is wholly ordered.
class SortOrder {
 public:
  static constexpr size_t kFirstPage = 128;

  // Items that are already in their order.
  explicit SortOrder(std::vector<int32_t> sorted);
  // `columns[i]` is the column of keys[i], or null for the item number.
  SortOrder(std::vector<int32_t> items, std::vector<SortKey> keys,
            std::vector<std::shared_ptr<const SortColumn>> columns);

  size_t Size() const { return items_.size(); }
  // The item at a position below Size().
  int32_t At(size_t index);
  // Every item, in no particular order beyond the part already worked out.
  const std::vector<int32_t>& Items() const { return items_; }
  // The part worked out so far: the first SortedCount() items are in order.
  size_t SortedCount() const { return sorted_; }

 private:
  bool Less(int32_t a, int32_t b) const;
  void SortUpTo(size_t count);

  std::vector<int32_t> items_;  // sorted up to sorted_
  std::vector<SortKey> keys_;
  std::vector<std::shared_ptr<const SortColumn>> columns_;
  size_t sorted_ = 0;
};

}  // namespace ondo::indexlib
