/*
 * Builds the payload format: a head, the name, the data and a closing pointer for each entry.
 * WriteAppendedPayload streams the program and the source files through one copy helper and keeps
 * a running offset, which becomes each entry's back-pointer. When it returns false, the output may
 * hold a partial result.
 */
#include "install/payloadwriter.h"

#include <fstream>
#include <limits>

#include "install/appendedfiles.h"

namespace ondo {
namespace {

// Lowest byte first on any machine: 0x12345678 goes out as 78 56 34 12, the order Le32 reads.
void PutLe32(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::string PayloadEntryHead(const std::string& name, std::uint32_t dataSize) {
  std::string head(reinterpret_cast<const char*>(kAppendedMarker), sizeof kAppendedMarker);
  PutLe32(head, static_cast<std::uint32_t>(name.size()));
  PutLe32(head, dataSize);
  return head + name;
}

std::string PayloadBackPointer(std::uint32_t markerOffset) {
  std::string pointer;
  PutLe32(pointer, markerOffset);
  return pointer;
}

std::string PayloadEntry(std::uint32_t markerOffset, const std::string& name, const std::string& data) {
  return PayloadEntryHead(name, static_cast<std::uint32_t>(data.size())) + data + PayloadBackPointer(markerOffset);
}

bool WriteAppendedPayload(const std::string& program, const std::string& output,
                          const std::vector<std::string>& names, const std::vector<std::string>& sources,
                          std::string& error) {
  if (names.size() != sources.size()) {
    error = "every entry needs a name and a file";
    return false;
  }
  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  if (!out) {
    error = "cannot write " + output;
    return false;
  }
  auto copy = [&](const std::string& path, std::uint64_t& size) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // Counts the bytes copied. The last read usually comes up short and still delivers its bytes
    // through gcount; eof at the end tells a finished file from a read error. An empty file
    // succeeds with 0.
    size = 0;
    std::vector<char> buffer(1 << 20);
    while (in) {
      in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
      const std::streamsize got = in.gcount();
      if (got <= 0) break;
      out.write(buffer.data(), got);
      size += static_cast<std::uint64_t>(got);
    }
    return in.eof() && static_cast<bool>(out);
  };
  std::uint64_t size = 0;
  if (!copy(program, size)) {
    error = "cannot copy " + program;
    return false;
  }
  // The first marker sits right behind the program's bytes.
  std::uint64_t offset = size;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!IsPlainEntryName(names[i]) || names[i].size() > kMaxEntryNameLength) {
      error = "not a plain entry name: " + names[i];
      return false;
    }
    std::ifstream probe(sources[i], std::ios::binary | std::ios::ate);
    if (!probe) {
      error = "cannot read " + sources[i];
      return false;
    }
    const auto dataSize = static_cast<std::uint64_t>(probe.tellg());
    // A 5-byte name with 100 bytes of data takes 24 + 5 + 100 + 4 = 133 bytes. The limit keeps
    // every marker offset within its 32-bit field.
    const std::uint64_t end = offset + kEntryOverhead + names[i].size() + dataSize;
    if (end > std::numeric_limits<std::uint32_t>::max()) {
      error = "the payload would reach 4 GiB at " + names[i];
      return false;
    }
    out << PayloadEntryHead(names[i], static_cast<std::uint32_t>(dataSize));
    std::uint64_t copied = 0;
    // The head already states `dataSize`, so a file that changed length meanwhile would break the
    // layout.
    if (!copy(sources[i], copied) || copied != dataSize) {
      error = "cannot copy " + sources[i];
      return false;
    }
    // Points to this entry's own marker, so `offset` may move on only afterwards.
    out << PayloadBackPointer(static_cast<std::uint32_t>(offset));
    offset = end;
  }
  // Closing flushes the buffer, so a late write error shows in the test below.
  out.close();
  if (!out) {
    error = "cannot write " + output;
    return false;
  }
  return true;
}

}  // namespace ondo
