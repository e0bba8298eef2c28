#include "core/text/crc32.h"

#include <gtest/gtest.h>

#include <string>

using namespace ondo;

namespace {

// The checksum written out bit by bit, as the stored ids define it.
uint32_t BitwiseCrc(std::string_view bytes) {
  uint32_t crc = 0;
  for (unsigned char b : bytes) {
    crc ^= b;
    for (int i = 0; i < 8; ++i) crc = (crc >> 1) ^ ((crc & 1) ? 0xEDB88320u : 0u);
  }
  return crc;
}

}  // namespace

TEST(Crc32, KnownValues) {
  struct Case { std::string text; uint32_t want; } cases[] = {
      {"", 0},
      {"abc", 0xCA6598D0u},
      {std::string(1, '\0'), 0},  // a zero byte from a zero start stays 0
      {"a", BitwiseCrc("a")},
      {"Caf\xC3\xA9", BitwiseCrc("Caf\xC3\xA9")},
  };
  for (const Case& c : cases) EXPECT_EQ(StringCrc32(c.text), c.want) << c.text;
  EXPECT_NE(StringCrc32("abc"), 0x352441C2u);  // the common CRC-32 of "abc"
}

TEST(Crc32, MatchesTheBitwiseDefinitionOnLongInput) {
  std::string bytes;
  for (int i = 0; i < 100000; ++i) bytes += static_cast<char>((i * 131) ^ (i >> 5));
  EXPECT_EQ(StringCrc32(bytes), BitwiseCrc(bytes));
  EXPECT_EQ(BufferCrc32(bytes.data(), bytes.size()), BitwiseCrc(bytes));
  EXPECT_EQ(BufferCrc32(bytes.data(), 0), 0u);
}
