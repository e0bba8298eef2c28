#pragma once
// The checksum behind the stable ids of index items and sources: the
// reflected CRC-32 table of the polynomial 0xEDB88320, but started at 0 and
// without the final inversion (so "abc" gives 0xCA6598D0, not the common
// 0x352441C2). Ids stored in the index depend on exactly this variant.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ondo {

// The checksum of `length` bytes at `data`; 0 for length 0.
uint32_t BufferCrc32(const void* data, std::size_t length);

// The checksum of the text's bytes; 0 for an empty text.
uint32_t StringCrc32(std::string_view text);

}  // namespace ondo
