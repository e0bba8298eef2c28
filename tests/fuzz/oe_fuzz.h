#pragma once
// The Outlook Express reader's fuzz entry: the bytes as a folder file and as
// "folders.dbx", walked whole, every record's block chain read and parsed.
// The crafted files of the hostile table, for the replay and the unit tests.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ondo::test {

// Reads the bytes as the scanner and the extractors would; never raises.
void RunOEFuzzInput(const std::uint8_t* data, std::size_t size);

// Crafted folder files by name: offsets past the end, wrong own offsets,
// node and block-chain cycles, depth 6,000, counts of 255 with a short file,
// length 0xFFFFFFFF, a data area over 16 KiB, unterminated texts, item
// counts of 0 and below.
std::vector<std::pair<std::string, std::string>> HostileDbxFiles();

}  // namespace ondo::test
