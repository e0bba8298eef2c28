#pragma once
// A whole file mapped into memory, read-only or writable.
//
// Read-only: an existing file is mapped whole; a missing file is not opened
// and raises nothing (Size() is 0). Writable: the file is opened or created;
// asking for more than the c > 0 bytes it holds grows it in steps of 512 KiB
// above c, a new file gets the size asked for. A file of 0 bytes opened with
// size 0 stays open but unmapped. Files of 2 GiB or more are refused.
//
// Failures close everything and raise EMemMapUserError "Out of resources
// (step=code): file" when the system error code is 8, 112, 1450 or 1816, else
// EMemMapOpenException "Could not open memmap (step=code): file". The steps
// are "CreateFile", "CreateFileMapping", "MapViewOfFileEx" and
// "GetFileSize(high,low)"; the codes are the system error codes of
// core/retry.h.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ondo {

class EMemMapOpenException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class EMemMapUserError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Milliseconds of a monotonic clock.
using TickFunction = std::function<uint64_t()>;

class TDSMemMap {
 public:
  TDSMemMap() = default;
  ~TDSMemMap();
  TDSMemMap(const TDSMemMap&) = delete;
  TDSMemMap& operator=(const TDSMemMap&) = delete;

  void Open(const std::string& fileName, int64_t size, bool keepWarm, bool writable);
  // Unmaps and closes; the preferred base address is kept.
  void Close();

  int64_t Size() const { return size_; }
  int64_t IntCount() const { return size_ / 4; }
  uint32_t* IntAt(int64_t index) { return reinterpret_cast<uint32_t*>(base_ + index * 4); }
  uint8_t* At(int64_t offset) { return base_ + offset; }
  const uint8_t* At(int64_t offset) const { return base_ + offset; }
  bool IsOpen() const { return fd_ >= 0; }
  bool IsMapped() const { return base_ != nullptr; }
  bool Writable() const { return writable_; }
  const std::string& FileName() const { return fileName_; }

  // The address the next Open maps the view at (then cleared); a view that
  // lands elsewhere is a failure.
  void SetPreferredBase(void* address) { preferredBase_ = static_cast<uint8_t*>(address); }

  // Reads one byte of every 4096-byte page and records the time.
  void TouchPages();
  // TouchPages when keep-warm is on and more than 10000 ms have passed since
  // the last touch.
  void KeepWarm();
  // The tick count of the last TouchPages (0 before the first).
  uint64_t LastTouch() const { return lastTouch_; }
  // The clock of KeepWarm (tests); empty means the steady clock.
  void SetTickFunction(TickFunction ticks) { ticks_ = std::move(ticks); }

 private:
  [[noreturn]] void Fail(const std::string& step, int errorCode);
  uint64_t Now() const;

  int fd_ = -1;
  uint8_t* base_ = nullptr;
  int64_t mappedSize_ = 0;
  uint8_t* preferredBase_ = nullptr;
  std::string fileName_;
  int64_t size_ = 0;
  bool writable_ = false;
  uint64_t lastTouch_ = 0;
  bool keepWarm_ = false;
  TickFunction ticks_;
};

// The file names of every map opened and not yet destroyed, sorted.
std::vector<std::string> OpenMemMapNames();

}  // namespace ondo
