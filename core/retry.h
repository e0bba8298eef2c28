#pragma once
// Retried operations on files that other processes (the index library, virus
// scanners, a second copy of the program) may hold for a moment, and the two
// probes that decide how a failure is reported.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "core/filestream.h"

namespace ondo {

// Sleeps between attempts, in milliseconds; used in this order, the last one
// for every further attempt.
inline constexpr std::array<int, 12> kRetryDelays = {100, 100, 100, 100, 100, 500,
                                                     1000, 1000, 1000, 1000, 1000, 2000};

// How a retry waits. Empty means a real sleep of the calling thread.
using SleepFunction = std::function<void(int milliseconds)>;

// An operation that is tried again after a failure (an exception from
// Execute) until it succeeds or a budget of sleep time is spent. The slept
// total survives a run that gave up, so consecutive failing runs share the
// total budget until the next success.
class TTryTryAgain {
 public:
  TTryTryAgain(int runBudgetMs, int totalBudgetMs);
  virtual ~TTryTryAgain() = default;

  // The operation itself; failure is signalled by raising an exception.
  virtual void Execute() = 0;

  // Slept total back to 0.
  void Clear() { sleptTotal_ = 0; }

  int SleptTotal() const { return sleptTotal_; }
  int RunBudget() const { return runBudget_; }
  int TotalBudget() const { return totalBudget_; }
  void SetBudgets(int runBudgetMs, int totalBudgetMs);
  void SetSleep(SleepFunction sleep) { sleep_ = std::move(sleep); }

 private:
  friend void RetryWithDelays(TTryTryAgain& operation);
  void Sleep(int milliseconds);

  int sleptTotal_ = 0;
  int runBudget_;
  int totalBudget_;
  SleepFunction sleep_;
};

// Runs operation.Execute() with retries: returns after the first attempt that
// succeeds (slept total back to 0); once the run's or the total budget of
// sleep time is reached, the last failure is raised again unchanged. Budgets
// are checked before each sleep, so the last sleep may end past a budget.
void RetryWithDelays(TTryTryAgain& operation);

// The failure to open or create a file, with the system's error code
// (SystemErrorCode; 0 when the system gave none).
class TFileStreamError : public std::runtime_error {
 public:
  TFileStreamError(const std::string& message, int errorCode)
      : std::runtime_error(message), errorCode_(errorCode) {}
  int ErrorCode() const { return errorCode_; }

 private:
  int errorCode_;
};

// Opens a file stream with retries; 10000 ms per run and in total.
class TFileCreator : public TTryTryAgain {
 public:
  TFileCreator(std::string path, TFileMode mode);

  // One attempt. A failure with a system error code raises TFileStreamError
  // (and so is retried); one without counts as done with no stream.
  void Execute() override;

  std::unique_ptr<TFileStream> TakeStream() { return std::move(stream_); }

 private:
  std::string path_;
  TFileMode mode_;
  std::unique_ptr<TFileStream> stream_;
};

// Opens `path` in `mode` with retries and hands the stream to the caller.
// nullptr when the last attempt ended without a system error code; raises
// TFileStreamError when the budget is spent.
std::unique_ptr<TFileStream> CreateFileWithRetry(const std::string& path, TFileMode mode,
                                                 SleepFunction sleep = {});

// Creates `path` as an empty file (truncating one that is there), with
// retries. Returns whether the file was created; on failure *errorCode (when
// given) holds the system error code of the last attempt. Never raises.
bool CreateEmptyFile(const std::string& path, int* errorCode = nullptr, SleepFunction sleep = {});

// Opens the file for reading and closes it again: 0 when that works, else the
// system error code; 110 (open failed) when the system gave none.
int FileOpenError(const std::string& path);

// System error codes as the rest of the program knows them (the codes of the
// Windows API, which stored files and messages use): 0 for 0, a generic
// failure (31) for an errno without a counterpart.
int SystemErrorCode(int errnoValue);
// SystemErrorCode(errno).
int LastSystemError();

inline constexpr int kErrorNotEnoughMemory = 8;
inline constexpr int kErrorGenericFailure = 31;
inline constexpr int kErrorDiskFull = 112;
inline constexpr int kErrorOpenFailed = 110;

// The mount point holding `path` (its nearest existing folder), with a
// trailing "/".
std::string DriveRootOf(const std::string& path);

// The decision of IsLowResourceError: error 112 or 8, less than 128 MiB of
// free disk space (an unknown amount counts as none) or less than 256 MiB of
// available memory (an unknown amount counts as enough).
bool IsLowResource(int errorCode, std::optional<uint64_t> freeDiskBytes,
                   std::optional<uint64_t> availableMemoryBytes);

// Whether the failure that just happened is due to a full disk or too little
// memory. Call directly after the failing call: errno is read first. Gives
// the drive root of `fileName` and the system error code of that failure.
bool IsLowResourceError(const std::string& fileName, std::string* driveRoot = nullptr,
                        int* lastError = nullptr);

}  // namespace ondo
