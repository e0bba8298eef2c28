#pragma once
// Reading ZIP, tar and compressed files (libarchive) from memory: the
// members one at a time, and single members of a package by name. Only the
// formats of the program's archive list are read (ZIP, tar, LHA, RAR, CAB,
// cpio, 7z, ISO 9660), and the compressions gzip, bzip2, compress and
// xz/lzma.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

struct archive;

namespace ondo::extractor {

struct ArchiveMember {
  std::string name;       // as stored, "/" between folders
  std::uint32_t dosDate;  // MS-DOS packed local date-time
  std::uint32_t size;     // bytes (capped at 2^32 - 1)
  std::string bytes;      // the content, when read
  bool tooLarge = false;  // the content was not read
};

class ArchiveReader {
 public:
  // `bytes` must outlive the reader. `raw` (a compressed file: ".gz", ".z",
  // ".bz2", ".xz") reads a compressed tar as an archive, and any other
  // compressed content as one member named `rawName`; bytes that are not
  // compressed at all are a damaged file then.
  ArchiveReader(const std::string& bytes, bool raw, std::string rawName = {});
  ~ArchiveReader();
  ArchiveReader(const ArchiveReader&) = delete;
  ArchiveReader& operator=(const ArchiveReader&) = delete;

  bool Opened() const { return opened_; }
  // The next regular file member with its content; nothing at the end or on
  // a damaged archive (Failed() then tells).
  std::optional<ArchiveMember> Next();
  bool Failed() const { return failed_; }
  // Whether the content is one compressed stream rather than an archive of
  // members (its one member then is that content). Reads ahead the first
  // member, which Next still gives.
  bool SingleStream();

 private:
  std::optional<ArchiveMember> ReadNext();

  archive* archive_ = nullptr;
  bool opened_ = false;
  bool failed_ = false;
  bool singleStream_ = false;
  bool readAhead_ = false;
  std::optional<ArchiveMember> ahead_;
  std::string rawName_;
};

// Reads the members of a ZIP package whose names `wanted` accepts, in their
// order, handing each to `take` (which may keep its bytes by moving them);
// false when the package cannot be read.
bool ReadPackageMembers(const std::string& bytes, const std::function<bool(const std::string& name)>& wanted,
                        const std::function<void(ArchiveMember& member)>& take);

}  // namespace ondo::extractor
