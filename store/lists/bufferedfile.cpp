#include "store/lists/bufferedfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "core/retry.h"
#include "platform/eventlog.h"

namespace ondo {

namespace {

constexpr int kModeRead = 0;
constexpr int kModeWrite = 1;
constexpr int kModeReadWrite = 2;
constexpr int kModeCreate = -1;
constexpr int kModeCreate16 = 0xFFFF;
constexpr double kUnixEpochDays = 25569.0;  // 1970-01-01 as a date-time
constexpr double kSecondsPerDay = 86400.0;

std::mutex& HandlerLock() {
  static std::mutex lock;
  return lock;
}

TBufferedFileErrorHandler& Handler() {
  static TBufferedFileErrorHandler handler;
  return handler;
}

int64_t AlignDown(int64_t offset) { return offset & ~(TBufferedFile::kReadAlignment - 1); }

int OpenFlags(int mode) {
  switch (mode) {
    case kModeRead: return O_RDONLY;
    case kModeWrite: return O_WRONLY | O_CREAT;
    case kModeReadWrite: return O_RDWR | O_CREAT;
    case kModeCreate:
    case kModeCreate16: return O_WRONLY | O_CREAT | O_TRUNC;
    default: throw EBufferedFileError("File mode not supported");
  }
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void SetBufferedFileErrorHandler(TBufferedFileErrorHandler handler) {
  std::lock_guard guard(HandlerLock());
  Handler() = std::move(handler);
}

TBufferedFile::TBufferedFile(const std::string& fileName, int mode)
    : fileName_(fileName),
      mode_(mode == kModeCreate16 ? kModeCreate : mode),
      direction_(mode_ == kModeRead || mode_ == kModeReadWrite ? Direction::Read : Direction::Write) {
  const int flags = OpenFlags(mode_);
  fd_ = ::open(fileName.c_str(), flags | O_CLOEXEC, 0666);
  int error = fd_ < 0 ? LastSystemError() : 0;
  struct stat st {};
  if (fd_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
    error = SystemErrorCode(EISDIR);
    CloseHandle();
  }
  if (fd_ < 0) throw EBufferedFileError("Could not open buffered file (" + std::to_string(error) + "): " + fileName, error);
  if (direction_ == Direction::Write) end_ = kBufferSize;
}

TBufferedFile::~TBufferedFile() {
  if (direction_ == Direction::Write && fd_ >= 0) {
    try {
      Flush();
    } catch (const std::exception& e) {
      platform::LogEvent(platform::EventType::Error, e.what());
    }
  }
  CloseHandle();
}

void TBufferedFile::CloseHandle() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void TBufferedFile::SeekHandle(int64_t offset, const char* failureText) {
  if (offset == handlePosition_ && fd_ >= 0) return;
  if (fd_ < 0 || offset < 0) {
    const int error = fd_ < 0 ? SystemErrorCode(EBADF) : SystemErrorCode(EINVAL);
    CloseHandle();
    throw EWriteError(failureText, error);
  }
  handlePosition_ = offset;
}

void TBufferedFile::SetHandlePosition(const char* failureText) {
  SeekHandle(direction_ == Direction::Write ? start_ : end_, failureText);
}

void TBufferedFile::NeedDirection(Direction direction) {
  if (direction_ == direction) return;
  if (mode_ != kModeReadWrite) throw EBufferedFileError("Cannot change access mode for buffered file (not read/write)");
  Flush();
  direction_ = direction;
  start_ = position_;
  end_ = direction == Direction::Read ? position_ : position_ + kBufferSize;
}

void TBufferedFile::Seek(int64_t position) {
  if (direction_ == Direction::Write) {
    Flush();
    position_ = start_ = position;
    end_ = position + kBufferSize;
    return;
  }
  position_ = position;
  if (position < start_) start_ = end_ = AlignDown(position);
}

int64_t TBufferedFile::ReadInto(void* destination, int64_t n) {
  // Reads from the handle position on; a failure ends the data.
  auto* out = static_cast<uint8_t*>(destination);
  int64_t total = 0;
  while (total < n && fd_ >= 0) {
    const ssize_t got = ::pread(fd_, out + total, static_cast<size_t>(n - total), handlePosition_);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    total += got;
    handlePosition_ += got;
  }
  return total;
}

std::string TBufferedFile::ReadDump(const ReadCall& call, int64_t remaining, int64_t copied) const {
  auto field = [](const char* name, int64_t value) { return std::string(",") + name + "=" + std::to_string(value); };
  return "FName=" + BaseName(fileName_) + field("FCurBufIdx", 0) + field("iFilePos", call.handle) +
         field("iDataSize", call.n) + field("iIndex", call.position) + field("iStartIndex", call.start) +
         field("iEndIndex", call.end) + field("dataSize", remaining) + field("Index", position_) +
         field("StartIndex", start_) + field("EndIndex", end_) + field("FFilePos", handlePosition_) +
         field("Result", copied);
}

int64_t TBufferedFile::Read(void* destination, int64_t n) {
  NeedDirection(Direction::Read);
  if (n <= 0) return 0;
  auto* out = static_cast<uint8_t*>(destination);
  if (position_ + n <= end_) {
    const int64_t offset = position_ - start_;
    if (offset < 0 || offset >= kBufferSize) {
      throw EBufferedFileError("FIndex range error: " + std::to_string(n) + ", " + std::to_string(position_) + ", " +
                               std::to_string(start_) + ", " + std::to_string(end_));
    }
    std::memcpy(out, data_ + offset, static_cast<size_t>(n));
    position_ += n;
    return n;
  }
  const ReadCall call{n, position_, start_, end_, handlePosition_};
  int64_t copied = 0;
  if (position_ < end_) {
    copied = end_ - position_;
    std::memcpy(out, data_ + (position_ - start_), static_cast<size_t>(copied));
    position_ += copied;
  }
  const int64_t remaining = n - copied;
  int64_t readingSize = kBufferSize;
  if (end_ + kBufferSize < position_ + remaining) {
    end_ = AlignDown(position_);
    readingSize = AlignDown(remaining + position_ - end_ + kReadAlignment - 1);
    if (readingSize > kBufferSize) {
      SeekHandle(position_, "Cannot seek in buffered file to read data");
      const int64_t got = ReadInto(out + copied, remaining);
      position_ += got;
      start_ = end_ = position_;
      return copied + got;
    }
  }
  try {
    SetHandlePosition("Cannot seek in buffered file");
    const int64_t got = ReadInto(data_, readingSize);
    start_ = end_;
    end_ += got;
    const int64_t take = std::clamp<int64_t>(end_ - position_, 0, remaining);
    if (take > 0) std::memcpy(out + copied, data_ + (position_ - start_), static_cast<size_t>(take));
    position_ += take;
    return copied + take;
  } catch (const std::exception& error) {
    TBufferedFileErrorHandler handler;
    {
      std::lock_guard guard(HandlerLock());
      handler = Handler();
    }
    if (handler) handler(ReadDump(call, remaining, copied), error);
    throw;
  }
}

int TBufferedFile::ReadByte() {
  NeedDirection(Direction::Read);
  if (position_ >= start_ && position_ < end_) return data_[position_++ - start_];
  unsigned char byte = 0;
  return Read(&byte, 1) == 1 ? byte : -1;
}

std::string TBufferedFile::ReadLine() {
  std::string line;
  for (;;) {
    NeedDirection(Direction::Read);
    if (position_ >= start_ && position_ < end_) {
      // Take the buffered run up to the next line end at once.
      const unsigned char* from = data_ + (position_ - start_);
      const unsigned char* to = data_ + (end_ - start_);
      const unsigned char* stop = std::find_if(from, to, [](unsigned char c) { return c == '\r' || c == '\n'; });
      line.append(reinterpret_cast<const char*>(from), static_cast<size_t>(stop - from));
      position_ += stop - from;
      if (stop == to) continue;
      ++position_;
      if (*stop == '\r') ReadByte();
      return line;
    }
    const int c = ReadByte();
    if (c < 0 || c == '\n') return line;
    if (c == '\r') {
      ReadByte();
      return line;
    }
    line.push_back(static_cast<char>(c));
  }
}

bool TBufferedFile::WriteAll(const void* source, int64_t n, int64_t* written) {
  const auto* in = static_cast<const uint8_t*>(source);
  *written = 0;
  while (*written < n && fd_ >= 0) {
    const ssize_t put = ::pwrite(fd_, in + *written, static_cast<size_t>(n - *written), handlePosition_);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      if (put == 0) errno = ENOSPC;
      return false;
    }
    *written += put;
    handlePosition_ += put;
  }
  if (fd_ < 0) errno = EBADF;
  return *written == n;
}

void TBufferedFile::Write(const void* source, int64_t n) {
  NeedDirection(Direction::Write);
  if (n <= 0) return;
  if (position_ + n < end_) {
    std::memcpy(data_ + (position_ - start_), source, static_cast<size_t>(n));
    position_ += n;
    return;
  }
  Flush();
  if (n > kBufferSize - 1) {
    SetHandlePosition("Cannot seek in buffered file");
    int64_t written = 0;
    if (!WriteAll(source, n, &written)) {
      const int error = LastSystemError();
      CloseHandle();
      throw EWriteError("Could not write to buffered file: " + fileName_, error);
    }
    position_ += n;
    start_ = position_;
    end_ = position_ + kBufferSize;
    return;
  }
  std::memcpy(data_, source, static_cast<size_t>(n));
  position_ += n;
}

void TBufferedFile::WriteInt32(int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  const unsigned char bytes[4] = {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
                                  static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
  Write(bytes, 4);
}

void TBufferedFile::Flush() {
  if (direction_ == Direction::Read) {
    start_ = end_ = position_;
    cachedSize_ = -1;
    return;
  }
  if (position_ > start_) {
    SetHandlePosition("Cannot seek in buffered file");
    const int64_t length = position_ - start_;
    int64_t written = 0;
    if (!WriteAll(data_, length, &written)) {
      const int error = LastSystemError();
      CloseHandle();
      throw EWriteError("Could not flush buffered file: " + fileName_ + "(len=" + std::to_string(length) +
                            ",count=" + std::to_string(written) + ",gle=" + std::to_string(error) + ")",
                        error);
    }
  }
  start_ = position_;
  end_ = position_ + kBufferSize;
  handlePosition_ = position_;
}

int64_t TBufferedFile::GetSize() {
  if (cachedSize_ >= 0) return cachedSize_;
  if (direction_ == Direction::Write) Flush();
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) throw EBufferedFileError("Size property not available: " + fileName_, LastSystemError());
  if (direction_ == Direction::Read) cachedSize_ = st.st_size;
  return st.st_size;
}

bool TBufferedFile::GetFileInformation(TBufferedFileInformation& information) {
  if (direction_ == Direction::Write) Flush();
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return false;
  information.size = st.st_size;
  information.modifiedSeconds = st.st_mtim.tv_sec;
  information.modifiedNanoseconds = static_cast<int32_t>(st.st_mtim.tv_nsec);
  return true;
}

double TBufferedFile::GetModifiedTime() {
  TBufferedFileInformation information;
  if (!GetFileInformation(information)) return 0;
  const double seconds = static_cast<double>(information.modifiedSeconds) + information.modifiedNanoseconds / 1e9;
  return kUnixEpochDays + seconds / kSecondsPerDay;
}

}  // namespace ondo
