#include "install/unzip.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/text/asciitext.h"
#include "core/tempfiles.h"
#include "install/littleendian.h"

namespace ondo {

namespace {

constexpr std::uint32_t kLocalSignature = 0x04034B50;
constexpr std::uint32_t kCentralSignature = 0x02014B50;
constexpr std::uint32_t kEndSignature = 0x06054B50;
constexpr std::uint32_t kDescriptorSignature = 0x08074B50;
constexpr std::uint32_t kZip64Size = 0xFFFFFFFF;
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::size_t kCentralHeaderSize = 46;
constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kChunkSize = 256 * 1024;
constexpr int kMaxNestingDepth = 8;


// Kept out of line: inlined into a 4-byte read, GCC's vectorised loop draws a
// false buffer-overflow warning at -O3.
[[gnu::noinline]] void Complement(unsigned char* data, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) data[i] = static_cast<unsigned char>(~data[i]);
}

class TFd {
 public:
  explicit TFd(int fd = -1) : fd_(fd) {}
  ~TFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  TFd(TFd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  TFd& operator=(TFd&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }

 private:
  int fd_;
};

// A read-only stream over the archive; in the variant every byte read is
// given back complemented.
class TZipFileStream {
 public:
  explicit TZipFileStream(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    struct stat st {};
    if (fd_.Valid() && ::fstat(fd_.Get(), &st) == 0 && S_ISREG(st.st_mode)) size_ = static_cast<std::uint64_t>(st.st_size);
    else fd_ = TFd();
  }
  bool IsOpen() const { return fd_.Valid(); }
  bool Variant() const { return variant_; }
  void SetVariant(bool on) { variant_ = on; }
  std::uint64_t Size() const { return size_; }
  std::uint64_t Position() const { return position_; }
  void Seek(std::uint64_t position) { position_ = position; }
  // Reads up to `length` bytes at the position and advances past them.
  std::size_t Read(void* buffer, std::size_t length) {
    const std::size_t got = ReadAt(position_, buffer, length);
    position_ += got;
    return got;
  }
  std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t length) const {
    std::size_t done = 0;
    auto* out = static_cast<unsigned char*>(buffer);
    while (done < length) {
      const ssize_t n = ::pread(fd_.Get(), out + done, length - done, static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    if (variant_) Complement(out, done);
    return done;
  }

 private:
  TFd fd_;
  std::uint64_t size_ = 0;
  std::uint64_t position_ = 0;
  bool variant_ = false;
};

struct TMemberSizes {
  std::uint32_t crc = 0;
  std::uint32_t compressed = 0;
  std::uint32_t uncompressed = 0;
};

// The central directory's sizes by local header offset; empty when the end
// record is missing, damaged or Zip64.
std::unordered_map<std::uint32_t, TMemberSizes> ReadCentralSizes(const TZipFileStream& stream) {
  std::unordered_map<std::uint32_t, TMemberSizes> sizes;
  if (stream.Size() < kEndRecordSize) return sizes;
  const std::uint64_t tailLength = std::min<std::uint64_t>(stream.Size(), kEndRecordSize + 0xFFFF);
  std::vector<unsigned char> tail(tailLength);
  if (stream.ReadAt(stream.Size() - tailLength, tail.data(), tail.size()) != tail.size()) return sizes;
  std::optional<std::size_t> end;
  for (std::size_t i = tail.size() - kEndRecordSize + 1; i-- > 0;) {
    if (Le32(&tail[i]) == kEndSignature) {
      end = i;
      break;
    }
  }
  if (!end) return sizes;
  const std::uint32_t directorySize = Le32(&tail[*end + 12]);
  const std::uint32_t directoryOffset = Le32(&tail[*end + 16]);
  if (directoryOffset == kZip64Size || std::uint64_t{directoryOffset} + directorySize > stream.Size()) return sizes;
  std::vector<unsigned char> directory(directorySize);
  if (stream.ReadAt(directoryOffset, directory.data(), directory.size()) != directory.size()) return sizes;
  std::size_t at = 0;
  while (at + kCentralHeaderSize <= directory.size() && Le32(&directory[at]) == kCentralSignature) {
    const unsigned char* entry = &directory[at];
    TMemberSizes member{Le32(entry + 16), Le32(entry + 20), Le32(entry + 24)};
    sizes.emplace(Le32(entry + 42), member);
    at += kCentralHeaderSize + Le16(entry + 28) + Le16(entry + 30) + Le16(entry + 32);
  }
  return sizes;
}

bool WriteAll(int fd, unsigned char* data, std::size_t length, bool complement) {
  if (complement) Complement(data, length);
  std::size_t done = 0;
  while (done < length) {
    const ssize_t n = ::write(fd, data + done, length - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool HasRoomFor(int fd, std::uint64_t bytes) {
  struct statvfs fs {};
  if (::fstatvfs(fd, &fs) != 0) return true;
  return bytes <= static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize;
}

// Writes one member's bytes from `dataStart` into `out`; true when the data
// was complete and gave exactly `sizes.uncompressed` bytes with its CRC-32.
bool WriteMember(const TZipFileStream& stream, std::uint64_t dataStart, unsigned method, const TMemberSizes& sizes,
                 int out) {
  if (method != 0 && method != 8) return false;
  if (method == 0 && sizes.compressed != sizes.uncompressed) return false;
  if (!HasRoomFor(out, sizes.uncompressed)) return false;
  const bool complement = stream.Variant();
  std::vector<unsigned char> input(kChunkSize);
  std::uint64_t inputLeft = sizes.compressed;
  std::uint64_t offset = dataStart;
  std::uint64_t written = 0;
  uLong crc = crc32(0L, Z_NULL, 0);
  if (method == 0) {
    while (inputLeft > 0) {
      const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(inputLeft, input.size()));
      if (stream.ReadAt(offset, input.data(), want) != want) return false;
      offset += want;
      inputLeft -= want;
      crc = crc32(crc, input.data(), static_cast<uInt>(want));
      if (!WriteAll(out, input.data(), want, complement)) return false;
    }
    return crc == sizes.crc;
  }
  z_stream zs{};
  if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) return false;
  std::vector<unsigned char> output(kChunkSize);
  bool ended = false;
  bool ok = true;
  while (ok && !ended) {
    if (zs.avail_in == 0) {
      if (inputLeft == 0) break;
      const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(inputLeft, input.size()));
      if (stream.ReadAt(offset, input.data(), want) != want) {
        ok = false;
        break;
      }
      offset += want;
      inputLeft -= want;
      zs.next_in = input.data();
      zs.avail_in = static_cast<uInt>(want);
    }
    zs.next_out = output.data();
    zs.avail_out = static_cast<uInt>(output.size());
    const int rc = inflate(&zs, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) ok = false;
    if (rc == Z_STREAM_END) ended = true;
    const std::size_t produced = output.size() - zs.avail_out;
    if (produced == 0 && rc == Z_OK && zs.avail_in > 0) ok = false;  // no progress
    written += produced;
    if (written > sizes.uncompressed) ok = false;
    if (ok && produced > 0) {
      crc = crc32(crc, output.data(), static_cast<uInt>(produced));
      ok = WriteAll(out, output.data(), produced, complement);
    }
  }
  inflateEnd(&zs);
  return ok && ended && written == sizes.uncompressed && crc == sizes.crc;
}

// The member name with "\" as "/", split into its steps (empty and "." steps
// dropped); nullopt when the name is absolute, has a drive prefix, a ".."
// step or a NUL.
std::optional<std::vector<std::string>> SafeNameSteps(const std::string& name) {
  if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find('\0') != std::string::npos) return std::nullopt;
  if (name.size() >= 2 && name[1] == ':') return std::nullopt;
  std::vector<std::string> steps;
  std::string step;
  for (std::size_t i = 0; i <= name.size(); ++i) {
    const char c = i < name.size() ? name[i] : '/';
    if (c != '/' && c != '\\') {
      step += c;
      continue;
    }
    if (step == "..") return std::nullopt;
    if (!step.empty() && step != ".") steps.push_back(step);
    step.clear();
  }
  return steps;
}

std::string BaseName(const std::string& name) {
  const std::size_t slash = name.find_last_of("/\\");
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

bool EndsWithZip(const std::string& base) { return base.size() >= 4 && base.compare(base.size() - 4, 4, ".zip") == 0; }

// Opens (making when missing) each folder step below `root` without following
// symbolic links; an invalid descriptor when one cannot be made or opened.
TFd OpenFolderChain(int root, const std::vector<std::string>& folders) {
  TFd current(::dup(root));
  for (const std::string& folder : folders) {
    if (!current.Valid()) break;
    if (::mkdirat(current.Get(), folder.c_str(), 0755) != 0 && errno != EEXIST) return TFd();
    current = TFd(::openat(current.Get(), folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  }
  return current;
}

class TZipWalk {
 public:
  TZipWalk(const std::string& target, bool searchNested, bool extractAll, int depth)
      : target_(target), searchNested_(searchNested), extractAll_(extractAll), depth_(depth) {}

  std::string Run(const std::string& zipPath) {
    TZipFileStream stream(zipPath);
    if (!stream.IsOpen()) return {};
    if (extractAll_ && !OpenTarget()) return kZipErrorMarker;
    bool first = true;
    while (!done_) {
      if (!Member(stream, first)) break;
      first = false;
    }
    return result_;
  }

 private:
  bool OpenTarget() {
    std::error_code ec;
    std::filesystem::create_directories(target_, ec);
    targetFd_ = TFd(::open(target_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!target_.empty() && target_.back() != '/') target_ += '/';
    return targetFd_.Valid();
  }

  // One member from the stream's position; false when the walk ends.
  bool Member(TZipFileStream& stream, bool first) {
    unsigned char header[kLocalHeaderSize];
    const std::uint64_t headerOffset = stream.Position();
    if (stream.Read(header, sizeof header) != sizeof header) return false;
    if (first && std::memcmp(header, kComplementedZipMark, 4) == 0) {
      stream.SetVariant(true);
      stream.Seek(0);
      if (stream.Read(header, sizeof header) != sizeof header) return false;
    }
    if (Le32(header) != kLocalSignature) return false;
    const bool hasDescriptor = (Le16(header + 6) & 0x8) != 0;
    const unsigned method = Le16(header + 8);
    TMemberSizes sizes{Le32(header + 14), Le32(header + 18), Le32(header + 22)};
    std::string name(Le16(header + 26), '\0');
    if (stream.Read(name.data(), name.size()) != name.size()) return false;
    stream.Seek(stream.Position() + Le16(header + 28));
    if (hasDescriptor) {
      if (!central_) central_ = ReadCentralSizes(stream);
      const auto found = central_->find(static_cast<std::uint32_t>(headerOffset));
      if (found == central_->end()) return false;
      sizes = found->second;
    }
    if (sizes.compressed == kZip64Size || sizes.uncompressed == kZip64Size) return false;
    const std::uint64_t dataStart = stream.Position();
    std::uint64_t next = dataStart;
    if (static_cast<std::int32_t>(sizes.compressed) > 0) {
      next += sizes.compressed;
      if (next > stream.Size()) return false;
      Produce(stream, name, method, sizes, dataStart);
    }
    if (hasDescriptor) {
      unsigned char signature[4];
      const bool signed4 = stream.ReadAt(next, signature, 4) == 4 && Le32(signature) == kDescriptorSignature;
      next += signed4 ? 16 : 12;
    }
    stream.Seek(next);
    return !done_;
  }

  // Steps 8 to 14 for a member with data.
  void Produce(const TZipFileStream& stream, const std::string& name, unsigned method, const TMemberSizes& sizes,
               std::uint64_t dataStart) {
    const std::string base = BaseName(name);
    if (searchNested_ && !extractAll_ && EndsWithZip(base) && depth_ + 1 < kMaxNestingDepth) {
      const std::string inner = WriteToTemp(stream, base, method, sizes, dataStart);
      if (!inner.empty()) {
        std::string found = TZipWalk(target_, true, false, depth_ + 1).Run(inner);
        std::remove(inner.c_str());
        if (!found.empty()) {
          result_ = found;
          done_ = true;
          return;
        }
      }
    }
    if (extractAll_) {
      WriteBelowTarget(stream, name, method, sizes, dataStart);
      return;
    }
    if (!EqualsNoCase(base, target_)) return;
    result_ = WriteToTemp(stream, base, method, sizes, dataStart);
    done_ = true;
  }

  // The member in a new temp file; its path, "" on failure (the file removed).
  static std::string WriteToTemp(const TZipFileStream& stream, const std::string& base, unsigned method,
                                 const TMemberSizes& sizes, std::uint64_t dataStart) {
    const std::string path = UniqueTempPath(base, false);
    if (path.empty()) return {};
    TFd out(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!out.Valid()) return {};
    if (WriteMember(stream, dataStart, method, sizes, out.Get())) return path;
    ::unlink(path.c_str());
    return {};
  }

  void WriteBelowTarget(const TZipFileStream& stream, const std::string& name, unsigned method,
                        const TMemberSizes& sizes, std::uint64_t dataStart) {
    std::optional<std::vector<std::string>> steps = SafeNameSteps(name);
    done_ = true;
    if (!steps || steps->empty()) {
      result_ += kZipErrorMarker;
      return;
    }
    const std::string file = steps->back();
    steps->pop_back();
    TFd folder = OpenFolderChain(targetFd_.Get(), *steps);
    if (!folder.Valid()) {
      result_ += kZipErrorMarker;
      return;
    }
    std::string path = target_;
    for (const std::string& step : *steps) path += step + "/";
    path += file;
    const std::size_t before = result_.size();
    if (!result_.empty()) result_ += '\t';
    result_ += path;
    TFd out(::openat(folder.Get(), file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!out.Valid()) {
      result_ += kZipErrorMarker;
      return;
    }
    if (!WriteMember(stream, dataStart, method, sizes, out.Get())) {
      ::unlinkat(folder.Get(), file.c_str(), 0);
      result_.resize(before);
      return;
    }
    done_ = false;
  }

  std::string target_;
  bool searchNested_;
  bool extractAll_;
  int depth_;
  TFd targetFd_;
  std::string result_;
  bool done_ = false;
  std::optional<std::unordered_map<std::uint32_t, TMemberSizes>> central_;
};

}  // namespace

std::string ExtractZipMembers(const std::string& zipPath, const std::string& target, bool searchNested,
                              bool extractAll) {
  return TZipWalk(target, searchNested && !extractAll, extractAll, 0).Run(zipPath);
}

bool InflateRawBuffer(const void* input, std::size_t inputLength, void* output, std::size_t outputLength) {
  z_stream zs{};
  if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) return false;
  zs.next_in = static_cast<Bytef*>(const_cast<void*>(input));
  zs.avail_in = static_cast<uInt>(inputLength);
  zs.next_out = static_cast<Bytef*>(output);
  zs.avail_out = static_cast<uInt>(outputLength);
  const int rc = inflate(&zs, Z_FINISH);
  const bool ok = rc == Z_STREAM_END && zs.total_out == outputLength;
  inflateEnd(&zs);
  return ok;
}

}  // namespace ondo
