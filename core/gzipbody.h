#pragma once
// Decoding of compressed HTTP bodies ("gzip" and "deflate" content codings).
#include <cstddef>
#include <string>
#include <string_view>

namespace ondo {

// Inflates a gzip, zlib or raw deflate stream into `out`. False when the data
// is broken or when the result would grow beyond `maxBytes` (out then holds
// what was decoded so far).
bool InflateBody(std::string_view compressed, std::size_t maxBytes, std::string& out);

// Compresses `text` as one gzip member (for tests and for senders that want it).
std::string GzipText(std::string_view text);

}  // namespace ondo
