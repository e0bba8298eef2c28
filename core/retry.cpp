#include "core/retry.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <thread>

namespace ondo {
namespace {

constexpr int kFileCreatorBudgetMs = 10000;
constexpr uint64_t kLowDiskBytes = 128ull << 20;
constexpr uint64_t kLowMemoryBytes = 256ull << 20;

std::optional<uint64_t> FreeDiskBytes(const std::string& root) {
  struct statvfs vfs {};
  if (statvfs(root.c_str(), &vfs) != 0) return std::nullopt;
  return static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
}

// MemAvailable of /proc/meminfo: what can be had without swapping.
std::optional<uint64_t> AvailableMemoryBytes() {
  std::ifstream in("/proc/meminfo");
  std::string key;
  uint64_t kib = 0;
  std::string unit;
  while (in >> key >> kib) {
    std::getline(in, unit);
    if (key == "MemAvailable:") return kib * 1024;
  }
  return std::nullopt;
}

}  // namespace

TTryTryAgain::TTryTryAgain(int runBudgetMs, int totalBudgetMs)
    : runBudget_(runBudgetMs), totalBudget_(totalBudgetMs) {}

void TTryTryAgain::SetBudgets(int runBudgetMs, int totalBudgetMs) {
  runBudget_ = runBudgetMs;
  totalBudget_ = totalBudgetMs;
}

void TTryTryAgain::Sleep(int milliseconds) {
  if (sleep_) {
    sleep_(milliseconds);
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
}

void RetryWithDelays(TTryTryAgain& operation) {
  int delayIndex = -1;
  int runSlept = 0;
  for (;;) {
    try {
      operation.Execute();
      operation.Clear();
      return;
    } catch (...) {
      if (operation.sleptTotal_ >= operation.totalBudget_ || runSlept >= operation.runBudget_) throw;
    }
    if (delayIndex + 1 < static_cast<int>(kRetryDelays.size())) ++delayIndex;
    int delay = kRetryDelays[static_cast<size_t>(delayIndex)];
    operation.Sleep(delay);
    operation.sleptTotal_ += delay;
    runSlept += delay;
  }
}

TFileCreator::TFileCreator(std::string path, TFileMode mode)
    : TTryTryAgain(kFileCreatorBudgetMs, kFileCreatorBudgetMs), path_(std::move(path)), mode_(mode) {}

void TFileCreator::Execute() {
  errno = 0;
  stream_ = TFileStream::Open(path_, mode_);
  if (stream_) return;
  int error = errno;
  if (error == 0) return;
  std::string verb = mode_ == TFileMode::Create ? "create" : "open";
  throw TFileStreamError("Cannot " + verb + " file \"" + path_ + "\". " + std::strerror(error),
                         SystemErrorCode(error));
}

std::unique_ptr<TFileStream> CreateFileWithRetry(const std::string& path, TFileMode mode,
                                                 SleepFunction sleep) {
  TFileCreator creator(path, mode);
  creator.SetSleep(std::move(sleep));
  RetryWithDelays(creator);
  return creator.TakeStream();
}

bool CreateEmptyFile(const std::string& path, int* errorCode, SleepFunction sleep) {
  int code = kErrorOpenFailed;
  try {
    if (CreateFileWithRetry(path, TFileMode::Create, std::move(sleep))) code = 0;
  } catch (const TFileStreamError& e) {
    code = e.ErrorCode();
  }
  if (errorCode) *errorCode = code;
  return code == 0;
}

int FileOpenError(const std::string& path) {
  errno = 0;
  if (TFileStream::Open(path, TFileMode::OpenRead)) return 0;
  return errno ? SystemErrorCode(errno) : kErrorOpenFailed;
}

int SystemErrorCode(int errnoValue) {
  switch (errnoValue) {
    case 0: return 0;
    case ENOENT: return 2;                   // file not found
    case ENOTDIR: return 3;                  // path not found
    case EMFILE: case ENFILE: return 4;      // too many open files
    case EACCES: case EPERM: case EISDIR: return 5;  // access denied
    case EBADF: return 6;                    // invalid handle
    case ENOMEM: return kErrorNotEnoughMemory;
    case EROFS: return 19;                   // write protected
    case EBUSY: case ETXTBSY: return 32;     // sharing violation
    case EAGAIN: return 33;                  // lock violation
    case EEXIST: return 80;                  // file exists
    case EINVAL: return 87;                  // invalid parameter
    case ENOSPC: case EDQUOT: return kErrorDiskFull;
    case ENAMETOOLONG: return 206;           // name too long
    case EIO: return 1117;                   // device I/O error
    default: return kErrorGenericFailure;
  }
}

int LastSystemError() { return SystemErrorCode(errno); }

std::string DriveRootOf(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path p = fs::absolute(path.empty() ? fs::path(".") : fs::path(path), ec).lexically_normal();
  struct stat st {};
  while (stat(p.c_str(), &st) != 0 && p.has_relative_path()) p = p.parent_path();
  for (;;) {
    fs::path parent = p.parent_path();
    struct stat up {};
    if (parent == p || stat(parent.c_str(), &up) != 0 || up.st_dev != st.st_dev) break;
    p = parent;
    st = up;
  }
  std::string root = p.string();
  if (root.empty() || root.back() != '/') root += '/';
  return root;
}

bool IsLowResource(int errorCode, std::optional<uint64_t> freeDiskBytes,
                   std::optional<uint64_t> availableMemoryBytes) {
  if (errorCode == kErrorDiskFull || errorCode == kErrorNotEnoughMemory) return true;
  if (freeDiskBytes.value_or(0) < kLowDiskBytes) return true;
  return availableMemoryBytes && *availableMemoryBytes < kLowMemoryBytes;
}

bool IsLowResourceError(const std::string& fileName, std::string* driveRoot, int* lastError) {
  int error = SystemErrorCode(errno);
  std::string root = DriveRootOf(fileName);
  if (driveRoot) *driveRoot = root;
  if (lastError) *lastError = error;
  return IsLowResource(error, FreeDiskBytes(root), AvailableMemoryBytes());
}

}  // namespace ondo
