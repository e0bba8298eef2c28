#pragma once
// A text excerpt of any file for the preview: the readable runs of its first
// bytes, each run of other bytes turned into one line break.
#include <cstddef>
#include <string>
#include <string_view>

namespace ondo {

// The excerpt of `bytes` within `maxBytes` of output: text bytes (32..126,
// CR, LF, and whole UTF-8 sequences) are copied; the first byte of a run of
// other bytes (a tab among them) gives "\r\n", the rest nothing; islands of
// up to 3 text bytes inside such a run are dropped. Output stops when fewer
// than 3 bytes of room remain.
std::string TextSkippingBinary(std::string_view bytes, std::size_t maxBytes);

// Writes the excerpt of the first `maxBytes` bytes of `source` to `target`
// (an existing target is replaced). Either file failing to open: nothing
// happens; false.
bool CopyTextSkippingBinary(const std::string& source, const std::string& target, std::size_t maxBytes);

}  // namespace ondo
