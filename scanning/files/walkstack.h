#pragma once
// The walk stack of the file source: last in, first out, so the walk goes
// depth first. An entry is a path (a folder's with a trailing "/") and a
// value: for a folder -1 walks its contents (an expand entry) and -2 makes
// or refreshes its own item (an item entry); for a file the value is its
// item number, or -1 or -2 when that is not known. Paths are kept as they
// are, never folded.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ondo {

inline constexpr std::int32_t kExpandEntry = -1;
inline constexpr std::int32_t kItemEntry = -2;

struct TWalkEntry {
  std::string path;
  std::int32_t item = -1;  // the item number, -1 when not known
  bool itemEntry = false;
};

class TWalkStack {
 public:
  // A path that starts with "//" loses one of the two; with `itemKind` the
  // value is -2.
  void Push(const std::string& path, std::int32_t value, bool itemKind = false);
  // The top entry; false when the stack is empty. A value below 0 gives item
  // -1 and an item entry when it is -2; a value of 0 or more is that item
  // number and an item entry.
  bool Peek(TWalkEntry& entry) const;
  bool Pop(TWalkEntry& entry);
  bool Empty() const { return entries_.empty(); }
  // Empties the stack and gives its memory back.
  void Reset();

 private:
  static TWalkEntry Decode(const std::pair<std::string, std::int32_t>& raw);
  std::vector<std::pair<std::string, std::int32_t>> entries_;
};

}  // namespace ondo
