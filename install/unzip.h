#pragma once
// The ZIP extractor of the install payload and of ZIP attachments. It walks an
// archive front to back through its local file headers; members are stored
// (method 0) or raw deflate (method 8), inflated by zlib in chunks straight
// into their file. A member whose sizes stand only in a trailing data
// descriptor (flag bit 3) takes its sizes and CRC-32 from its central
// directory entry, found by its local header's offset.
//
// The complemented variant: an archive whose every byte is complemented. Its
// first four bytes read AF B4 FC FB (the complement of the local header
// signature); it is read back through the complement, and the members of a
// complemented archive are written complemented, so that a nested archive
// stays readable here.
//
// Member names: "\" counts as "/". A member whose name is absolute, has a
// drive prefix or a ".." step is not written; folders and files below the
// target are created without following symbolic links.
//
// A member counts only when its data is complete, it has the size and CRC-32
// it declares, and the target's file system has room for it; a failed
// member's partial file is removed and the walk ends. Every failure ends the
// walk; what was written before stays on disk. Nothing is shown or thrown.
//
// Each call has its own decompression state: calls may run on any thread at
// the same time.
#include <cstddef>
#include <string>

namespace ondo {

// Appended to the result text of the all-members mode when a folder or file
// cannot be made (or a member's name may not be written).
inline constexpr const char* kZipErrorMarker = "**Error**";

// The complement of the local header signature that marks the variant.
inline constexpr unsigned char kComplementedZipMark[4] = {0xAF, 0xB4, 0xFC, 0xFB};

// extractAll false: `target` is a member name; the first member whose base
// name equals it (letter case ignored) is written to a unique path in the
// product temp folder, and that path is returned; "" when no member matched
// or the member failed. With `searchNested`, a member whose base name ends in
// ".zip" (letter case counts) is searched first, at most 8 archives deep; the
// temporary copy of the inner archive is always deleted.
//
// extractAll true: `target` is a folder (made when missing); every member
// with data is written below it keeping its folder part. The result lists the
// written paths, one tab between two, with kZipErrorMarker appended when a
// folder or a file could not be made or a name may not be written. A failed
// inflation, a size or CRC mismatch or a truncated archive ends the walk
// without the marker.
std::string ExtractZipMembers(const std::string& zipPath, const std::string& target, bool searchNested,
                              bool extractAll);

// Inflates one raw deflate stream (no zlib or gzip wrapper) of `inputLength`
// bytes into `output`; true when the stream ended and filled exactly
// `outputLength` bytes.
bool InflateRawBuffer(const void* input, std::size_t inputLength, void* output, std::size_t outputLength);

}  // namespace ondo
