#include "core/text/crc32.h"

#include <zlib.h>

namespace ondo {

uint32_t BufferCrc32(const void* data, std::size_t length) {
  if (length == 0) return 0;
  // zlib inverts the running value on the way in and out; inverting both
  // sides gives the same table walk started at 0 with no final inversion.
  const uLong zlibValue = crc32_z(0xFFFFFFFFUL, static_cast<const Bytef*>(data), length);
  return static_cast<uint32_t>(~zlibValue);
}

uint32_t StringCrc32(std::string_view text) { return BufferCrc32(text.data(), text.size()); }

}  // namespace ondo
