#include "install/appendedfiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>

#include "core/tempfiles.h"
#include "core/text/asciitext.h"
#include "install/littleendian.h"

namespace ondo {
namespace {

constexpr std::size_t kCopyChunk = 65536;
// The PE layout the signed-file rule reads: the headers' offset at 60 of the
// DOS header, the certificate table's entry at 152 of the 248 bytes of PE
// signature, file header and 32-bit optional header.
constexpr std::uint64_t kPeOffsetField = 60;
constexpr std::size_t kPeHeadersSize = 248;
constexpr std::size_t kCertificateEntry = 152;
constexpr int kMaxTableGap = 7;

bool WriteAll(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    const ssize_t written = ::write(fd, data, length);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    length -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

bool IsPlainEntryName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

TAppendedFiles::TAppendedFiles(const std::string& path, bool writeAccess) {
  fd_ = ::open(path.c_str(), (writeAccess ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  if (fd_ < 0) return;
  struct stat info {};
  if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    return;
  }
  fileSize_ = static_cast<std::uint64_t>(info.st_size);
  ReadEntries();
}

TAppendedFiles::~TAppendedFiles() {
  if (fd_ >= 0) ::close(fd_);
}

bool TAppendedFiles::ReadAt(std::uint64_t offset, void* buffer, std::size_t length) const {
  if (offset > fileSize_ || length > fileSize_ - offset) return false;
  auto* out = static_cast<char*>(buffer);
  while (length > 0) {
    const ssize_t got = ::pread(fd_, out, length, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    out += got;
    offset += static_cast<std::uint64_t>(got);
    length -= static_cast<std::size_t>(got);
  }
  return true;
}

std::uint64_t TAppendedFiles::ChainEnd() {
  unsigned char dos[64];
  if (!ReadAt(0, dos, sizeof dos) || dos[0] != 'M' || dos[1] != 'Z') return fileSize_;
  const std::uint64_t peOffset = Le32(dos + kPeOffsetField);
  if (peOffset + kPeHeadersSize >= fileSize_) return fileSize_;
  unsigned char pe[kPeHeadersSize];
  if (!ReadAt(peOffset, pe, sizeof pe)) return fileSize_;
  const std::uint64_t tableOffset = Le32(pe + kCertificateEntry);
  const std::uint64_t tableSize = Le32(pe + kCertificateEntry + 4);
  if (tableOffset >= fileSize_ || tableSize == 0 || tableOffset + tableSize != fileSize_) return fileSize_;
  // A signed file: the last entry ends up to 7 bytes before the table. The
  // entry found here is listed, and the walk goes on from its marker.
  for (int gap = 0; gap <= kMaxTableGap && static_cast<std::uint64_t>(gap) <= tableOffset; ++gap) {
    const std::size_t listed = entries_.size();
    const std::uint64_t next = ReadEntry(tableOffset - static_cast<std::uint64_t>(gap));
    if (entries_.size() > listed) return next;
  }
  return 0;
}

std::uint64_t TAppendedFiles::ReadEntry(std::uint64_t end) {
  if (end <= kEntryOverhead || end > fileSize_) return 0;
  unsigned char pointer[4];
  if (!ReadAt(end - 4, pointer, sizeof pointer)) return 0;
  const std::uint64_t marker = Le32(pointer);
  if (marker >= fileSize_ - kEntryHeaderSize) return 0;
  unsigned char head[kEntryHeaderSize];
  if (!ReadAt(marker, head, sizeof head)) return 0;
  if (std::memcmp(head, kAppendedMarker, sizeof kAppendedMarker) != 0) return 0;
  const std::uint64_t nameLength = Le32(head + 16);
  const std::uint64_t dataSize = Le32(head + 20);
  if (nameLength > kMaxEntryNameLength) return 0;
  if (marker + kEntryHeaderSize + nameLength + dataSize + 4 != end) return 0;
  std::string name(nameLength, '\0');
  if (!ReadAt(marker + kEntryHeaderSize, name.data(), name.size())) return 0;
  if (!IsPlainEntryName(name)) return 0;
  entries_.push_back({std::move(name), dataSize, marker, marker + kEntryHeaderSize + nameLength});
  return marker;
}

void TAppendedFiles::ReadEntries() {
  // After the certificate-table rule the entry before the table is listed
  // already; the walk goes on from its marker.
  std::uint64_t end = ChainEnd();
  while (end != 0) end = ReadEntry(end);
}

bool TAppendedFiles::GetEntry(int index, std::string& name, std::uint64_t& dataSize) const {
  if (index < 0 || index >= Count()) return false;
  name = entries_[static_cast<std::size_t>(index)].name;
  dataSize = entries_[static_cast<std::size_t>(index)].dataSize;
  return true;
}

const TAppendedFile* TAppendedFiles::FindEntry(const std::string& name) const {
  for (const TAppendedFile& entry : entries_)
    if (EqualsNoCase(entry.name, name)) return &entry;
  return nullptr;
}

std::uint64_t TAppendedFiles::ImageEnd() const { return entries_.empty() ? fileSize_ : entries_.back().markerOffset; }

bool TAppendedFiles::ExtractToFile(const std::string& name, const std::string& destination) {
  const TAppendedFile* entry = FindEntry(name);
  if (!entry || entry->dataOffset + entry->dataSize > fileSize_) return false;
  const int out = ::open(destination.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) return false;
  std::unique_ptr<char[]> buffer(new char[kCopyChunk]);
  std::uint64_t offset = entry->dataOffset;
  std::uint64_t left = entry->dataSize;
  bool ok = true;
  while (ok && left > 0) {
    const std::size_t chunk = left < kCopyChunk ? static_cast<std::size_t>(left) : kCopyChunk;
    ok = ReadAt(offset, buffer.get(), chunk) && WriteAll(out, buffer.get(), chunk);
    offset += chunk;
    left -= chunk;
  }
  return ::close(out) == 0 && ok;
}

bool ValidatePayload(const std::string& programFile) {
  TAppendedFiles payload(programFile);
  if (payload.Count() == 0) return true;
  const std::string copy = UniqueTempPath(kPayloadCheckEntry, false);
  if (copy.empty() || !payload.ExtractToFile(kPayloadCheckEntry, copy)) return false;
  std::ifstream in(copy, std::ios::binary);
  std::string line;
  if (!std::getline(in, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line == kPayloadCheckLine;
}

void InstallAppendedPayloadReader() {
  SetAppendedPayloadOpener([](const std::string& programFile) -> std::unique_ptr<IAppendedPayload> {
    return std::make_unique<TAppendedFiles>(programFile);
  });
}

}  // namespace ondo
