#include "core/filestream.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ondo {
namespace {

int OpenFlags(TFileMode mode) {
  switch (mode) {
    case TFileMode::Create: return O_RDWR | O_CREAT | O_TRUNC;
    case TFileMode::OpenRead: return O_RDONLY;
    case TFileMode::OpenWrite: return O_WRONLY;
    case TFileMode::OpenReadWrite: return O_RDWR;
  }
  return O_RDONLY;
}

}  // namespace

std::unique_ptr<TFileStream> TFileStream::Open(const std::string& path, TFileMode mode) {
  int fd;
  do {
    fd = ::open(path.c_str(), OpenFlags(mode) | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    int error = S_ISDIR(st.st_mode) ? EISDIR : errno;
    ::close(fd);
    errno = error;
    return nullptr;
  }
  return std::unique_ptr<TFileStream>(new TFileStream(fd, path));
}

TFileStream::~TFileStream() {
  int saved = errno;
  ::close(fd_);
  errno = saved;
}

size_t TFileStream::Read(void* buffer, size_t size) {
  auto* out = static_cast<char*>(buffer);
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::read(fd_, out + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

bool TFileStream::Write(const void* buffer, size_t size) {
  const auto* in = static_cast<const char*>(buffer);
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(fd_, in + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

int64_t TFileStream::Seek(int64_t offset) { return ::lseek(fd_, offset, SEEK_SET); }

int64_t TFileStream::Size() const {
  struct stat st {};
  return fstat(fd_, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

}  // namespace ondo
