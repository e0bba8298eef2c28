#pragma once
// The payload appended to the installer's program file: a chain of named
// entries behind the executable image, each laid out as
//
//   marker (16 bytes) | name length N (u32) | data size S (u32) | name (N) |
//   data (S) | back-pointer: the file offset of the entry's marker (u32)
//
// (integers little-endian, offsets absolute). Entries follow one another;
// the last one ends at the file end, or, in a signed PE file, 0 to 7 bytes
// before its certificate table. The reader walks the chain backwards from
// that end, one back-pointer at a time.
//
// Every offset and sum is worked in 64 bits, so no header can make a sum
// wrap around to a plausible end. An entry is refused (the walk ends at it,
// as at a broken link) when its name is longer than kMaxEntryNameLength or is
// not one plain file name (see IsPlainEntryName), or when its data reaches
// beyond the file. Nothing is shown or thrown: an unreadable or foreign file
// lists no entries.
#include <cstdint>
#include <string>
#include <vector>

#include "core/appendedfile.h"

namespace ondo {

// {2D60D247-AAFF-4D7A-949F-B3566D1DAF7D} in its in-memory byte order.
inline constexpr unsigned char kAppendedMarker[16] = {0x47, 0xD2, 0x60, 0x2D, 0xFF, 0xAA, 0x7A, 0x4D,
                                                      0x94, 0x9F, 0xB3, 0x56, 0x6D, 0x1D, 0xAF, 0x7D};
inline constexpr std::uint64_t kEntryHeaderSize = 24;
inline constexpr std::uint64_t kEntryOverhead = 28;  // header and back-pointer
inline constexpr std::uint32_t kMaxEntryNameLength = 4096;
// The completeness marker: the first entry written, its first line.
inline constexpr const char* kPayloadCheckEntry = "%%filetracker%%.txt";
inline constexpr const char* kPayloadCheckLine = "ENDOFLASTFILEINEXE_VALIDATEME";

// True for a name that can stand as one file name in a folder: not empty,
// not "." or "..", without "/", "\" or NUL.
bool IsPlainEntryName(const std::string& name);

// One listed entry.
struct TAppendedFile {
  std::string name;
  std::uint64_t dataSize = 0;
  std::uint64_t markerOffset = 0;
  std::uint64_t dataOffset = 0;
};

class TAppendedFiles : public IAppendedPayload {
 public:
  // Opens `path` for reading (and writing with `writeAccess`) and reads the
  // chain; a file that cannot be opened lists nothing.
  explicit TAppendedFiles(const std::string& path, bool writeAccess = false);
  ~TAppendedFiles() override;
  TAppendedFiles(const TAppendedFiles&) = delete;
  TAppendedFiles& operator=(const TAppendedFiles&) = delete;

  // The entries in walk order: the last written first, the first written
  // (the completeness marker) last.
  const std::vector<TAppendedFile>& Entries() const { return entries_; }
  int Count() const { return static_cast<int>(entries_.size()); }
  // False when `index` is outside 0 .. Count() - 1.
  bool GetEntry(int index, std::string& name, std::uint64_t& dataSize) const;
  // The first entry in walk order named `name` (ASCII case ignored): of two
  // entries of one name, the one written later; null when none.
  const TAppendedFile* FindEntry(const std::string& name) const;
  std::uint64_t FileSize() const { return fileSize_; }
  // Where the executable image ends: the first written entry's marker, or
  // the file size when nothing is listed.
  std::uint64_t ImageEnd() const;

  bool HasEntry(const std::string& name) const override { return FindEntry(name) != nullptr; }
  // Copies the entry's data into `destination` (created or truncated) in
  // chunks; false when there is no such entry, its data reaches beyond the
  // file, or a read or write fails (a partial file then stays).
  bool ExtractToFile(const std::string& name, const std::string& destination) override;

 private:
  void ReadEntries();
  // Reads the entry that ends at `end`; lists it and returns its marker
  // offset, or 0 when there is none.
  std::uint64_t ReadEntry(std::uint64_t end);
  // The offset the chain ends at: the file end, or before a certificate
  // table that ends the file (0 when no entry ends there).
  std::uint64_t ChainEnd();
  bool ReadAt(std::uint64_t offset, void* buffer, std::size_t length) const;

  int fd_ = -1;
  std::uint64_t fileSize_ = 0;
  std::vector<TAppendedFile> entries_;
};

// True when the container of `programFile` is complete (its completeness
// marker is listed and its first line reads kPayloadCheckLine exactly) or
// holds no entries at all. The marker's copy goes to the product temp folder.
bool ValidatePayload(const std::string& programFile);

// Makes TAppendedFiles the payload reader behind core/appendedfile.h.
void InstallAppendedPayloadReader();

}  // namespace ondo
