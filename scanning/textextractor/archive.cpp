/*
 * Walks archives with libarchive and copies out the members' contents under a size limit.
 * ArchiveReader goes through ReadNext for each member; SingleStream may fetch the first one early
 * and park it in ahead_, from where Next hands it out before reading on. Once failed_ is set,
 * ReadNext gives nothing more. ReadPackageMembers is separate: it opens its own ZIP reader, makes
 * one pass and delivers through callbacks.
 */
#include "scanning/textextractor/archive.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <ctime>

#include "scanning/textextractor/textformats.h"

namespace ondo::extractor {
namespace {

// Packs year since 1980, month, day, hour, minute and half seconds from the top bit down: local
// time 2024-03-15 10:30:20 gives 44, 3, 15, 10, 30, 10, which is 0x586F53CA. An odd second is
// lost. A missing time or one before 1980 gives 0, since the year field cannot go below 1980.
std::uint32_t DosDate(std::time_t when) {
  std::tm local{};
  if (when <= 0 || !localtime_r(&when, &local) || local.tm_year < 80) return 0;
  return (static_cast<std::uint32_t>(local.tm_year - 80) << 25) | (static_cast<std::uint32_t>(local.tm_mon + 1) << 21) |
         (static_cast<std::uint32_t>(local.tm_mday) << 16) | (static_cast<std::uint32_t>(local.tm_hour) << 11) |
         (static_cast<std::uint32_t>(local.tm_min) << 5) | (static_cast<std::uint32_t>(local.tm_sec / 2));
}

}  // namespace

ArchiveReader::ArchiveReader(const std::string& bytes, bool raw, std::string rawName)
    : archive_(archive_read_new()), rawName_(std::move(rawName)) {
  // Every other reader of the library would take some stray bytes for an
  // archive (a gzipped text as an mtree listing, say); only these are asked.
  archive_read_support_filter_gzip(archive_);
  archive_read_support_filter_bzip2(archive_);
  archive_read_support_filter_compress(archive_);
  archive_read_support_filter_xz(archive_);
  archive_read_support_filter_lzma(archive_);
  archive_read_support_format_tar(archive_);
  if (raw) {
    // The raw format bids lowest in libarchive, so a compressed tar is still recognised as tar and
    // only other content falls through to it.
    archive_read_support_format_raw(archive_);
  } else {
    archive_read_support_format_zip(archive_);
    archive_read_support_format_lha(archive_);
    archive_read_support_format_rar(archive_);
    archive_read_support_format_rar5(archive_);
    archive_read_support_format_cab(archive_);
    archive_read_support_format_cpio(archive_);
    archive_read_support_format_7zip(archive_);
    archive_read_support_format_iso9660(archive_);
  }
  opened_ = archive_read_open_memory(archive_, bytes.data(), bytes.size()) == ARCHIVE_OK;
  failed_ = !opened_;
}

ArchiveReader::~ArchiveReader() { archive_read_free(archive_); }

bool ArchiveReader::SingleStream() {
  if (!readAhead_) {
    // The format is known only after a header has been read, hence the early read; a second call
    // reuses the stored answer.
    ahead_ = ReadNext();
    readAhead_ = true;
  }
  return singleStream_;
}

std::optional<ArchiveMember> ArchiveReader::Next() {
  if (readAhead_) {
    std::optional<ArchiveMember> member = std::move(ahead_);
    ahead_.reset();
    readAhead_ = false;
    // A member whose data broke off is still handed out although failed_ is already set; the call
    // after it ends at ReadNext's first check.
    if (member || failed_) return member;
  }
  return ReadNext();
}

std::optional<ArchiveMember> ArchiveReader::ReadNext() {
  if (!opened_ || failed_) return std::nullopt;
  for (;;) {
    archive_entry* entry = nullptr;
    const int r = archive_read_next_header(archive_, &entry);
    if (r == ARCHIVE_EOF) return std::nullopt;
    // After a warning the entry is still usable; any other result ends the reading for good.
    if (r != ARCHIVE_OK && r != ARCHIVE_WARN) {
      failed_ = true;
      return std::nullopt;
    }
    if (archive_format(archive_) == ARCHIVE_FORMAT_RAW) {
      singleStream_ = true;
      // The raw reader takes any bytes: without a compression that
      // recognised them they are no compressed file.
      if (archive_filter_count(archive_) < 2) {
        failed_ = true;
        return std::nullopt;
      }
    }
    // Type 0 means the archive states no kind, and such an entry counts as a file; folders and
    // links are passed over.
    if (archive_entry_filetype(entry) != AE_IFREG && archive_entry_filetype(entry) != 0) continue;
    ArchiveMember member;
    const char* name = archive_entry_pathname_utf8(entry);
    // The UTF-8 form is null when the stored name cannot be converted; the name as stored is used
    // then.
    if (!name) name = archive_entry_pathname(entry);
    member.name = name ? name : "";
    // The raw reader calls its only entry "data". Without a rawName_ that name stays.
    if (member.name.empty() || member.name == "data") member.name = rawName_.empty() ? member.name : rawName_;
    member.dosDate = DosDate(archive_entry_mtime(entry));
    const la_int64_t size = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0;
    // A stated size of 5 GB becomes 4294967295 here instead of wrapping to a small number.
    member.size = static_cast<std::uint32_t>(std::clamp<la_int64_t>(size, 0, 0xFFFFFFFF));
    // Plain text is read only as far as its text can reach; anything else
    // whole, when it fits.
    const std::size_t limit = ReadLimit(member.name, false);
    if (limit == kMaxDocumentBytes && size > static_cast<la_int64_t>(kMaxDocumentBytes)) {
      member.tooLarge = true;
      archive_read_data_skip(archive_);
      return member;
    }
    // The reserve is capped by the limit, so a huge stated size does not by itself claim that much
    // memory.
    if (size > 0) member.bytes.reserve(std::min(static_cast<std::size_t>(size), limit));
    char buffer[65536];
    for (;;) {
      const la_ssize_t n = archive_read_data(archive_, buffer, sizeof buffer);
      if (n < 0) {
        failed_ = true;
        break;
      }
      if (n == 0) break;
      const auto got = static_cast<std::size_t>(n);
      // The bytes that arrive are counted because the stated size may be absent or wrong. With a
      // limit of 100000 and 65536 bytes held, another 65536 would pass it: a plain text then takes
      // just 34464 more, while a document that has to be whole is dropped.
      if (member.bytes.size() + got > limit) {
        if (limit == kMaxDocumentBytes) {
          member.tooLarge = true;
          member.bytes.clear();
        } else {
          member.bytes.append(buffer, limit - member.bytes.size());
        }
        archive_read_data_skip(archive_);
        break;
      }
      member.bytes.append(buffer, got);
    }
    if (!archive_entry_size_is_set(entry)) {
      member.size = static_cast<std::uint32_t>(std::min<std::size_t>(member.bytes.size(), 0xFFFFFFFF));
    }
    return member;
  }
}

bool ReadPackageMembers(const std::string& bytes, const std::function<bool(const std::string& name)>& wanted,
                        const std::function<void(ArchiveMember& member)>& take) {
  archive* a = archive_read_new();
  archive_read_support_format_zip(a);
  bool ok = archive_read_open_memory(a, bytes.data(), bytes.size()) == ARCHIVE_OK;
  bool any = false;
  while (ok) {
    archive_entry* entry = nullptr;
    const int r = archive_read_next_header(a, &entry);
    if (r == ARCHIVE_EOF) break;
    if (r != ARCHIVE_OK && r != ARCHIVE_WARN) {
      // A damaged header after at least one readable entry ends the pass but still counts as
      // success, with the members delivered so far; damage at the very first header means no
      // package. An empty package reaches the end at once and succeeds.
      ok = any;
      break;
    }
    any = true;
    const char* name = archive_entry_pathname(entry);
    if (!name || !wanted(name)) {
      archive_read_data_skip(a);
      continue;
    }
    ArchiveMember member;
    member.name = name;
    // The size the package states, so that the bytes grow without copies.
    if (archive_entry_size_is_set(entry) && archive_entry_size(entry) > 0) {
      member.bytes.reserve(std::min(static_cast<std::size_t>(archive_entry_size(entry)), kMaxDocumentBytes));
    }
    char buffer[65536];
    la_ssize_t n;
    // Reading stops at the end, on an error, or before the block that would pass the limit, and
    // what was gathered is delivered in each case.
    while ((n = archive_read_data(a, buffer, sizeof buffer)) > 0 &&
           member.bytes.size() + static_cast<std::size_t>(n) <= kMaxDocumentBytes) {
      member.bytes.append(buffer, static_cast<std::size_t>(n));
    }
    // The callback may rely on name and bytes only; size and dosDate are not set on this path.
    take(member);
  }
  archive_read_free(a);
  return ok;
}

}  // namespace ondo::extractor
