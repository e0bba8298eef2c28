#pragma once
// Writing the appended payload's entries (the layout of appendedfiles.h):
// the build's ondo-append-payload tool and the reader's tests write through
// these.
#include <cstdint>
#include <string>
#include <vector>

namespace ondo {

// The 24 header bytes of an entry: marker, name length, data size; then the
// name itself.
std::string PayloadEntryHead(const std::string& name, std::uint32_t dataSize);
// The 4-byte back-pointer that closes an entry whose marker is at `markerOffset`.
std::string PayloadBackPointer(std::uint32_t markerOffset);
// A whole entry with its data, its marker at `markerOffset`.
std::string PayloadEntry(std::uint32_t markerOffset, const std::string& name, const std::string& data);

// Appends to `output` (made or truncated) the bytes of `program`, then one
// entry per `names[i]` holding the file `sources[i]`, in that order. False,
// with `error` set, when a file cannot be read or written, a name is not a
// plain file name, or the result would reach 4 GiB.
bool WriteAppendedPayload(const std::string& program, const std::string& output,
                          const std::vector<std::string>& names, const std::vector<std::string>& sources,
                          std::string& error);

}  // namespace ondo
