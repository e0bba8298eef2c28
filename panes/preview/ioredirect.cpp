/*
 * Serves a file through open, read, seek and tell calls, from memory when it could be preloaded
 * and from a descriptor otherwise. Along with the position it tracks the furthest offset reached.
 * When input is waiting or the time limit has run out, the next read lowers the file's size to
 * that offset, so the reader meets an early end, and a hook can arrange a reopening. For inverted
 * files every byte is complemented before it is handed out.
 */
#include "panes/preview/ioredirect.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace ondo {
namespace {

// Applying it twice restores the bytes (0F becomes F0 and back), and no byte depends on its
// offset, so any piece can be converted alone.
void Complement(char* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>(~static_cast<unsigned char>(bytes[i]));
}

}  // namespace

TIORedirect::TIORedirect(bool preloadAllowed, THooks hooks) : preloadAllowed_(preloadAllowed), hooks_(std::move(hooks)) {
  // The default clock is a steady one, so setting the system time does not disturb the time limit.
  if (!hooks_.nowMs)
    hooks_.nowMs = [] {
      return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count();
    };
}

TIORedirect::~TIORedirect() { Close(); }

int TIORedirect::Open(const std::string& fileName) {
  Close();
  position_ = furthest_ = 0;
  cut_ = false;
  fileName_ = fileName;
  fd_ = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return -5;
  struct stat info {};
  // The size is checked in 64 bits before it is narrowed to 32 below. Folders and devices are
  // refused as well.
  if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode) || static_cast<uint64_t>(info.st_size) >= kRedirectRefusedSize) {
    Close();
    return -5;
  }
  size_ = static_cast<uint32_t>(info.st_size);
  if (preloadAllowed_ && size_ <= kRedirectPreloadSize) {
    // Allocated on first need and kept, since Close does not free it.
    if (buffer_.empty()) buffer_.resize(kRedirectPreloadSize);
    std::size_t got = 0;
    while (got < kRedirectPreloadSize) {
      const ssize_t n = ::read(fd_, buffer_.data() + got, kRedirectPreloadSize - got);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    if (got == size_) {
      // Preloaded bytes are converted once, here, so inversion must be set before Open; bytes from
      // the descriptor are converted in each Read.
      if (inverted_) Complement(buffer_.data(), got);
      inMemory_ = true;
      ::close(fd_);
      fd_ = -1;
      return 0;
    }
    ::lseek(fd_, 0, SEEK_SET);
  }
  return 0;
}

int TIORedirect::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  inMemory_ = false;
  secondary_.reset();
  return 0;
}

bool TIORedirect::ShouldCut() {
  if (hooks_.inputPending && hooks_.inputPending()) return true;
  // The limit takes effect from 1000 ms on; waiting input cuts even when no limit is running.
  return timeLimitOn_ && hooks_.nowMs() - timeLimitStart_ > 999;
}

void TIORedirect::MarkCut() {
  // With 4096 bytes reached, the file now ends at 4096: earlier parts can be read again, a read at
  // 4096 gets 0 bytes.
  size_ = furthest_;
  cut_ = true;
  if (hooks_.startReopenTimer) hooks_.startReopenTimer();
}

void TIORedirect::CheckReadAheadCut() {
  // A file already reached to its end, or already cut, is left alone, so the timer hook runs once
  // per Open at most.
  if (cut_ || furthest_ >= size_) return;
  if (ShouldCut()) MarkCut();
}

int TIORedirect::Read(char* buffer, uint32_t count, uint32_t* bytesRead) {
  CheckReadAheadCut();
  uint32_t got = 0;
  if (position_ < size_) {
    const uint32_t want = std::min(size_ - position_, count);
    if (inMemory_) {
      std::copy_n(buffer_.data() + position_, want, buffer);
      got = want;
    } else if (fd_ >= 0) {
      while (got < want) {
        const ssize_t n = ::read(fd_, buffer + got, want - got);
        if (n <= 0) break;
        got += static_cast<uint32_t>(n);
      }
      if (inverted_) Complement(buffer, got);
    }
  }
  position_ += got;
  furthest_ = std::max(furthest_, position_);
  if (bytesRead) *bytesRead = got;
  return 0;
}

int TIORedirect::Seek(int origin, int64_t offset) {
  int64_t target = 0;
  switch (origin) {
    case 0: target = offset; break;
    case 1: target = static_cast<int64_t>(position_) + offset; break;
    case 2: target = static_cast<int64_t>(size_) + offset; break;
    default: return -1;
  }
  // The end itself is a valid target: with size 100, origin 2 and offset -10 lead to 90, offset 0
  // to 100, offset 1 fails and leaves the position alone.
  if (target < 0 || target > static_cast<int64_t>(size_)) return -1;
  if (!inMemory_ && (fd_ < 0 || ::lseek(fd_, static_cast<off_t>(target), SEEK_SET) < 0)) return -1;
  position_ = static_cast<uint32_t>(target);
  furthest_ = std::max(furthest_, position_);
  return 0;
}

int TIORedirect::Tell(uint32_t* offset) const {
  if (!inMemory_ && fd_ < 0) return -1;
  if (offset) *offset = position_;
  return 0;
}

int TIORedirect::GetInfo(int id, std::string* text) const {
  switch (id) {
    case 3: {
      const auto slash = fileName_.find_last_of("/\\");
      if (slash == std::string::npos) return -7;
      const std::string name = fileName_.substr(slash + 1);
      *text = name.size() >= 256 ? std::string() : name;
      return 0;
    }
    case 6: *text = fileName_.size() >= 256 ? std::string() : fileName_; return 0;
    case 4: return -10;
    default: return -7;
  }
}

int TIORedirect::GenSecond(const std::string& name, std::string* spec, int* specType, TIORedirect** second) {
  // One second file at a time; Close, and so Open too, destroys it and ends the life of the
  // pointer handed out.
  if (secondary_) return -1;
  const auto slash = fileName_.find_last_of("/\\");
  if (slash == std::string::npos) return -1;
  const std::string path = fileName_.substr(0, slash + 1) + name;
  if (path.size() > kRedirectMaxSecondaryPath) return -1;
  // Not opened here: the caller gets the path and the object. It never preloads, but shares the
  // hooks and the inversion.
  secondary_ = std::make_unique<TIORedirect>(false, hooks_);
  secondary_->SetInverted(inverted_);
  *spec = path;
  *specType = 13;
  *second = secondary_.get();
  return 0;
}

void TIORedirect::StartTimeLimit() {
  timeLimitOn_ = true;
  timeLimitStart_ = hooks_.nowMs();
}

void TIORedirect::StopTimeLimit() { timeLimitOn_ = false; }

}  // namespace ondo
