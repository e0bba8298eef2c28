#pragma once
// A random-access file with one 16384-byte buffer and 64-bit positions.
//
// Open modes: 0 reads an existing file; 1 writes (opened or created); 2 reads
// and writes (opened or created, starting in read direction); -1 creates the
// file anew for writing. The buffer serves one direction at a time and only
// mode 2 may turn it. Reads are aligned to 4096 bytes and requests larger than
// the buffer go straight to the file.
//
// Failures raise EBufferedFileError with fixed texts; a failed write, flush
// or positioning raises EWriteError and closes the file, so later calls fail.
// A failed read counts as the end of the data.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

namespace ondo {

class EBufferedFileError : public std::runtime_error {
 public:
  EBufferedFileError(const std::string& message, int errorCode = 0)
      : std::runtime_error(message), errorCode_(errorCode) {}
  // The system error code of the failure (core/retry.h), 0 when none.
  int ErrorCode() const { return errorCode_; }

 private:
  int errorCode_;
};

// A failed write, flush or positioning: a stream write error.
class EWriteError : public EBufferedFileError {
 public:
  using EBufferedFileError::EBufferedFileError;
};

// What the file system knows of an open file.
struct TBufferedFileInformation {
  int64_t size = 0;
  int64_t modifiedSeconds = 0;      // last write, seconds since 1970 (UTC)
  int32_t modifiedNanoseconds = 0;
};

// Receives a dump of the file's state and the exception when a read fails.
using TBufferedFileErrorHandler = std::function<void(const std::string& dump, const std::exception& error)>;

// Registers the process-wide routine for read failures (empty: none).
void SetBufferedFileErrorHandler(TBufferedFileErrorHandler handler);

class TBufferedFile {
 public:
  static constexpr int64_t kBufferSize = 16384;
  static constexpr int64_t kReadAlignment = 4096;

  // Raises "Could not open buffered file (<code>): <name>", or "File mode not
  // supported" for a mode other than 0, 1, 2 and -1.
  TBufferedFile(const std::string& fileName, int mode);
  // Flushes a write buffer (a failure is logged) and closes the file.
  ~TBufferedFile();
  TBufferedFile(const TBufferedFile&) = delete;
  TBufferedFile& operator=(const TBufferedFile&) = delete;

  int64_t GetPosition() const { return position_; }
  void Seek(int64_t position);

  // Bytes read: fewer than n at the end of the file.
  int64_t Read(void* destination, int64_t n);
  // The next line without its end (CR, LF or CR LF; after a CR the next byte
  // is dropped whatever it is). Empty at the end of the file.
  std::string ReadLine();

  void Write(const void* source, int64_t n);
  void WriteInt32(int32_t value);  // little-endian
  void Flush();

  // Raises "Size property not available: <name>". Cached in read direction.
  int64_t GetSize();
  bool GetFileInformation(TBufferedFileInformation& information);
  // The last write time as a date-time (days since 1899-12-30, UTC); 0 when
  // unavailable.
  double GetModifiedTime();

  const std::string& FileName() const { return fileName_; }
  int Mode() const { return mode_; }

 private:
  enum class Direction { Read, Write };

  void NeedDirection(Direction direction);
  void SetHandlePosition(const char* failureText);
  void SeekHandle(int64_t offset, const char* failureText);
  void CloseHandle();
  int64_t ReadInto(void* destination, int64_t n);
  // The state at the start of a Read, for the dump of a failed read.
  struct ReadCall {
    int64_t n, position, start, end, handle;
  };
  std::string ReadDump(const ReadCall& call, int64_t remaining, int64_t copied) const;
  bool WriteAll(const void* source, int64_t n, int64_t* written);
  int ReadByte();

  std::string fileName_;
  int mode_;
  int fd_ = -1;
  int64_t cachedSize_ = -1;
  int64_t handlePosition_ = 0;
  Direction direction_;
  int64_t position_ = 0;
  int64_t start_ = 0;
  int64_t end_ = 0;
  unsigned char data_[kBufferSize];
};

}  // namespace ondo
