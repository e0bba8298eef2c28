#include "core/gzipbody.h"

#include <zlib.h>

namespace ondo {

namespace {

// One inflate run with the given window bits; true on a complete stream.
bool InflateWith(int windowBits, std::string_view in, std::size_t maxBytes, std::string& out) {
  out.clear();
  z_stream zs{};
  if (inflateInit2(&zs, windowBits) != Z_OK) return false;
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  zs.avail_in = static_cast<uInt>(in.size());
  char buffer[16384];
  int rc = Z_OK;
  bool fits = true;
  while (rc == Z_OK) {
    zs.next_out = reinterpret_cast<Bytef*>(buffer);
    zs.avail_out = sizeof buffer;
    rc = inflate(&zs, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) break;
    const std::size_t produced = sizeof buffer - zs.avail_out;
    if (out.size() + produced > maxBytes) {
      out.append(buffer, maxBytes - out.size());
      fits = false;
      break;
    }
    out.append(buffer, produced);
    if (rc == Z_OK && produced == 0 && zs.avail_in == 0) break;  // truncated input
  }
  inflateEnd(&zs);
  return fits && rc == Z_STREAM_END;
}

}  // namespace

bool InflateBody(std::string_view compressed, std::size_t maxBytes, std::string& out) {
  // 32 + MAX_WBITS detects gzip and zlib headers; some servers send a raw
  // deflate stream for "deflate", so try that as well.
  if (InflateWith(32 + MAX_WBITS, compressed, maxBytes, out)) return true;
  if (out.size() >= maxBytes) return false;
  std::string raw;
  if (InflateWith(-MAX_WBITS, compressed, maxBytes, raw)) {
    out = std::move(raw);
    return true;
  }
  return false;
}

std::string GzipText(std::string_view text) {
  z_stream zs{};
  std::string out;
  if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    return out;
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  zs.avail_in = static_cast<uInt>(text.size());
  char buffer[16384];
  int rc = Z_OK;
  while (rc == Z_OK) {
    zs.next_out = reinterpret_cast<Bytef*>(buffer);
    zs.avail_out = sizeof buffer;
    rc = deflate(&zs, Z_FINISH);
    out.append(buffer, sizeof buffer - zs.avail_out);
  }
  deflateEnd(&zs);
  return out;
}

}  // namespace ondo
