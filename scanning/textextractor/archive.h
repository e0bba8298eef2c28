#pragma once
// Reading ZIP, tar and compressed files (libarchive) from memory: the
// members one at a time, and single members of a package by name.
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
  // `bytes` must outlive the reader. `raw` also takes a plain compressed
  // stream (".gz", ".z") as one member named `rawName`.
  ArchiveReader(const std::string& bytes, bool raw, std::string rawName = {});
  ~ArchiveReader();
  ArchiveReader(const ArchiveReader&) = delete;
  ArchiveReader& operator=(const ArchiveReader&) = delete;

  bool Opened() const { return opened_; }
  // The next regular file member with its content; nothing at the end or on
  // a damaged archive (Failed() then tells).
  std::optional<ArchiveMember> Next();
  bool Failed() const { return failed_; }

 private:
  archive* archive_ = nullptr;
  bool opened_ = false;
  bool failed_ = false;
  std::string rawName_;
};

// Reads the members of a ZIP package whose names `wanted` accepts, in their
// order, handing each to `take`; false when the package cannot be read.
bool ReadPackageMembers(const std::string& bytes, const std::function<bool(const std::string& name)>& wanted,
                        const std::function<void(const ArchiveMember& member)>& take);

}  // namespace ondo::extractor
