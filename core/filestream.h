#pragma once
// A file opened on a descriptor, closed when the object goes. Linux has no
// share modes: every open lets other processes read, write and delete the
// file, as the program's shared data files need.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace ondo {

enum class TFileMode {
  Create,         // create or truncate, read and write
  OpenRead,       // existing file, read only
  OpenWrite,      // existing file, write only, not truncated
  OpenReadWrite,  // existing file, read and write
};

class TFileStream {
 public:
  // Opens `path`; nullptr with errno set when that fails. A folder is never
  // opened as a file (EISDIR).
  static std::unique_ptr<TFileStream> Open(const std::string& path, TFileMode mode);

  ~TFileStream();
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  // Reads up to `size` bytes; returns how many were read (0 at the end or on
  // an error, errno telling which).
  size_t Read(void* buffer, size_t size);
  // Writes all `size` bytes; false with errno set when that fails.
  bool Write(const void* buffer, size_t size);
  // Moves to `offset` from the start; returns the new position or -1.
  int64_t Seek(int64_t offset);
  int64_t Size() const;
  const std::string& Path() const { return path_; }
  int Handle() const { return fd_; }

 private:
  TFileStream(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  int fd_;
  std::string path_;
};

}  // namespace ondo
