#pragma once
// Bytes as hexadecimal text and back, for helper programs and tests that pass
// binary messages on a command line or a text pipe.
#include <cstddef>
#include <string>

#include "core/text/numbers.h"

namespace ondo::test {

inline std::string ToHex(const std::string& bytes) { return BytesToHex(bytes.data(), bytes.size()); }

// Pairs of hex digits (either case) to bytes; a trailing odd digit is ignored.
inline std::string FromHex(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

}  // namespace ondo::test
