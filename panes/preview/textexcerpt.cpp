/*
 * Extracts readable text from arbitrary bytes in one forward scan with a short step back.
 * TextLength classifies the bytes at a position, TextSkippingBinary switches between copying and
 * skipping on its answer, and CopyTextSkippingBinary wraps that in file reading and writing.
 */
#include "panes/preview/textexcerpt.h"

#include <filesystem>
#include <fstream>
#include <vector>

namespace ondo {
namespace {

// The length of the text character at `i`: 1 for a printable ASCII byte or a
// line end, the sequence's length for a whole UTF-8 character, 0 otherwise.
std::size_t TextLength(std::string_view bytes, std::size_t i) {
  const auto c = static_cast<unsigned char>(bytes[i]);
  if ((c >= 32 && c <= 126) || c == '\r' || c == '\n') return 1;
  std::size_t length = 0;
  uint32_t least = 0;
  // 0xC0 and 0xC1 could only start overlong forms, and leads above 0xF4 would pass U+10FFFF.
  if (c >= 0xC2 && c <= 0xDF) length = 2, least = 0x80;
  else if (c >= 0xE0 && c <= 0xEF) length = 3, least = 0x800;
  else if (c >= 0xF0 && c <= 0xF4) length = 4, least = 0x10000;
  else return 0;
  if (i + length > bytes.size()) return 0;
  // The shift leaves the lead byte's payload bits. E2 82 AC starts as 2, becomes 0x82, then
  // 0x20AC.
  uint32_t code = c & (0x3F >> (length - 1));
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(bytes[i + k]);
    if ((next & 0xC0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3F);
  }
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

std::string TextSkippingBinary(std::string_view bytes, std::size_t maxBytes) {
  std::string out;
  bool binary = false;
  std::size_t lastOther = 0, textAfter = 0;
  std::size_t i = 0;
  // Adding on the right avoids the unsigned wrap that maxBytes - 3 would give for small limits.
  while (i < bytes.size() && maxBytes >= out.size() + 3) {
    const std::size_t length = TextLength(bytes, i);
    if (!binary) {
      if (length > 0) {
        out.append(bytes.substr(i, length));
        i += length;
      } else {
        out += "\r\n";
        binary = true;
        lastOther = i++;
        textAfter = 0;
      }
    } else if (length == 0) {
      lastOther = i++;
      textAfter = 0;
    } else {
      textAfter += length;
      i += length;
      if (textAfter > 3) {
        binary = false;
        // Go back and copy the island just measured. For 00 'a' 'b' 00 "Word", lastOther is 3 and
        // the fourth letter makes textAfter 4, so copying resumes at 4 and the result is a line
        // break and "Word".
        i = lastOther + 1;
      }
    }
  }
  return out;
}

bool CopyTextSkippingBinary(const std::string& source, const std::string& target, std::size_t maxBytes) {
  std::ifstream in(source, std::ios::binary);
  if (!in) return false;
  std::vector<char> buffer(maxBytes);
  in.read(buffer.data(), static_cast<std::streamsize>(maxBytes));
  // A file shorter than the buffer ends in a failed read, so the count decides, not the stream
  // state.
  const auto got = static_cast<std::size_t>(in.gcount());
  std::error_code ignored;
  std::filesystem::remove(target, ignored);
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  const std::string text = TextSkippingBinary(std::string_view(buffer.data(), got), maxBytes);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  return static_cast<bool>(out);
}

}  // namespace ondo
