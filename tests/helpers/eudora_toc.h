#pragma once
// Eudora tables of contents for tests: the bytes of a ".toc" file (102
// unused bytes, the u16 entry count, 218-byte entries of u32 offset, u32
// length, u32 date and a status byte, little-endian), and the entries of an
// mbox text (one per "From " line at a line start).
#include <cstdint>
#include <string>
#include <vector>

namespace ondo::test {

struct TocEntry {
  std::uint32_t offset = 0, length = 0, date = 0;
  std::uint8_t status = 1;
};

inline void PutU32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// `count` < 0: the number of entries.
inline std::string EudoraTocBytes(const std::vector<TocEntry>& entries, int count = -1) {
  std::string bytes(104 + 218 * entries.size(), '\0');
  const auto n = static_cast<std::uint32_t>(count < 0 ? static_cast<int>(entries.size()) : count);
  bytes[102] = static_cast<char>(n & 0xFF);
  bytes[103] = static_cast<char>((n >> 8) & 0xFF);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::size_t at = 104 + 218 * i;
    PutU32(bytes, at, entries[i].offset);
    PutU32(bytes, at + 4, entries[i].length);
    PutU32(bytes, at + 8, entries[i].date);
    bytes[at + 12] = static_cast<char>(entries[i].status);
  }
  return bytes;
}

// One entry per message of the mbox text: its offset and length, the date
// and status given.
inline std::vector<TocEntry> MboxTocEntries(const std::string& mbox, std::uint32_t date = 1767000000,
                                            std::uint8_t status = 1) {
  std::vector<std::size_t> starts;
  for (std::size_t at = 0; at < mbox.size(); at = mbox.find('\n', at), at = at == std::string::npos ? mbox.size() : at + 1)
    if (mbox.compare(at, 5, "From ") == 0) starts.push_back(at);
  std::vector<TocEntry> entries;
  for (std::size_t i = 0; i < starts.size(); ++i) {
    const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : mbox.size();
    entries.push_back({static_cast<std::uint32_t>(starts[i]), static_cast<std::uint32_t>(end - starts[i]), date, status});
  }
  return entries;
}

}  // namespace ondo::test
