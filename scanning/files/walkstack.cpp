#include "scanning/files/walkstack.h"

namespace ondo {

void TWalkStack::Push(const std::string& path, std::int32_t value, bool itemKind) {
  std::string kept = path.rfind("//", 0) == 0 ? path.substr(1) : path;
  entries_.emplace_back(std::move(kept), itemKind ? kItemEntry : value);
}

TWalkEntry TWalkStack::Decode(const std::pair<std::string, std::int32_t>& raw) {
  TWalkEntry entry;
  entry.path = raw.first;
  entry.item = raw.second < 0 ? -1 : raw.second;
  entry.itemEntry = raw.second >= 0 || raw.second == kItemEntry;
  return entry;
}

bool TWalkStack::Peek(TWalkEntry& entry) const {
  if (entries_.empty()) return false;
  entry = Decode(entries_.back());
  return true;
}

bool TWalkStack::Pop(TWalkEntry& entry) {
  if (!Peek(entry)) return false;
  entries_.pop_back();
  return true;
}

void TWalkStack::Reset() { std::vector<std::pair<std::string, std::int32_t>>().swap(entries_); }

}  // namespace ondo
