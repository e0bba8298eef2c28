#include "store/lists/dsmemmap.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <map>
#include <mutex>

#include "core/retry.h"

namespace ondo {

namespace {

constexpr int64_t kGrowthStep = 0x80000;                // 512 KiB
constexpr int64_t kSizeLimit = int64_t{1} << 31;        // 2 GiB
constexpr int64_t kPageSize = 4096;
constexpr uint64_t kKeepWarmIntervalMs = 10000;
constexpr int kErrorNoSystemResources = 1450;
constexpr int kErrorNotEnoughQuota = 1816;
constexpr int kErrorInvalidAddress = 487;

bool IsOutOfResources(int code) {
  return code == kErrorNotEnoughMemory || code == kErrorDiskFull || code == kErrorNoSystemResources ||
         code == kErrorNotEnoughQuota;
}

// A failed mmap: EAGAIN is the locked-memory limit, a system resource.
int MapErrorCode(int errnoValue) {
  return errnoValue == EAGAIN ? kErrorNoSystemResources : SystemErrorCode(errnoValue);
}

std::string SizeStep(int64_t size) {
  const auto bits = static_cast<uint64_t>(size);
  return "GetFileSize(" + std::to_string(bits >> 32) + "," + std::to_string(bits & 0xFFFFFFFFu) + ")";
}

struct OpenMaps {
  std::mutex lock;
  std::multimap<std::string, const TDSMemMap*> byName;

  void Forget(const TDSMemMap* map) {
    for (auto it = byName.begin(); it != byName.end();) {
      it = it->second == map ? byName.erase(it) : std::next(it);
    }
  }
};

OpenMaps& TheOpenMaps() {
  static OpenMaps maps;
  return maps;
}

}  // namespace

std::vector<std::string> OpenMemMapNames() {
  OpenMaps& maps = TheOpenMaps();
  std::lock_guard guard(maps.lock);
  std::vector<std::string> names;
  for (const auto& entry : maps.byName) names.push_back(entry.first);
  return names;
}

TDSMemMap::~TDSMemMap() {
  Close();
  OpenMaps& maps = TheOpenMaps();
  std::lock_guard guard(maps.lock);
  maps.Forget(this);
}

void TDSMemMap::Open(const std::string& fileName, int64_t size, bool keepWarm, bool writable) {
  Close();
  {
    OpenMaps& maps = TheOpenMaps();
    std::lock_guard guard(maps.lock);
    maps.Forget(this);
    maps.byName.emplace(fileName, this);
  }
  fileName_ = fileName;
  writable_ = writable;
  keepWarm_ = keepWarm;
  uint8_t* const wantedBase = preferredBase_;
  preferredBase_ = nullptr;

  struct stat st {};
  if (!writable && ::stat(fileName.c_str(), &st) != 0) return;  // missing: nothing to map

  fd_ = ::open(fileName.c_str(), (writable ? O_RDWR | O_CREAT : O_RDONLY) | O_CLOEXEC, 0666);
  if (fd_ < 0) Fail("CreateFile", LastSystemError());
  if (::fstat(fd_, &st) != 0) Fail(SizeStep(0), LastSystemError());
  if (S_ISDIR(st.st_mode)) Fail("CreateFile", SystemErrorCode(EISDIR));

  const int64_t current = st.st_size;
  int64_t mapSize = current;
  if (writable) {
    if (current == 0) {
      mapSize = size;
    } else if (size > current) {
      mapSize = current + ((size - current) / kGrowthStep + 1) * kGrowthStep;
    }
  }
  if (mapSize >= kSizeLimit) Fail(SizeStep(mapSize), 0);
  if (mapSize > current) {
    // Reserve the blocks now, so that a full disk fails here and not as a
    // fault when a page of the view is first written.
    int rc = ::posix_fallocate(fd_, current, mapSize - current);
    if (rc == EOPNOTSUPP || rc == EINVAL) rc = ::ftruncate(fd_, mapSize) == 0 ? 0 : errno;
    if (rc != 0) Fail("CreateFileMapping", SystemErrorCode(rc));
  }
  size_ = mapSize;
  if (mapSize == 0) return;  // open, nothing to map

  const int protection = writable ? PROT_READ | PROT_WRITE : PROT_READ;
  void* view = ::mmap(wantedBase, static_cast<size_t>(mapSize), protection, MAP_SHARED, fd_, 0);
  if (view == MAP_FAILED) Fail("MapViewOfFileEx", MapErrorCode(errno));
  base_ = static_cast<uint8_t*>(view);
  mappedSize_ = mapSize;
  if (wantedBase != nullptr && base_ != wantedBase) Fail("MapViewOfFileEx", kErrorInvalidAddress);
}

void TDSMemMap::Fail(const std::string& step, int errorCode) {
  const std::string name = fileName_;
  Close();
  const std::string where = " (" + step + "=" + std::to_string(errorCode) + "): " + name;
  if (IsOutOfResources(errorCode)) throw EMemMapUserError("Out of resources" + where);
  throw EMemMapOpenException("Could not open memmap" + where);
}

void TDSMemMap::Close() {
  if (base_ != nullptr) ::munmap(base_, static_cast<size_t>(mappedSize_));
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  base_ = nullptr;
  mappedSize_ = 0;
  fileName_.clear();
  size_ = 0;
  writable_ = false;
  lastTouch_ = 0;
  keepWarm_ = false;
}

uint64_t TDSMemMap::Now() const {
  if (ticks_) return ticks_();
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void TDSMemMap::TouchPages() {
  if (base_ != nullptr) {
    const volatile uint8_t* bytes = base_;
    uint8_t sum = 0;
    for (int64_t offset = 0; offset < mappedSize_; offset += kPageSize) sum = static_cast<uint8_t>(sum + bytes[offset]);
    (void)sum;
  }
  lastTouch_ = Now();
}

void TDSMemMap::KeepWarm() {
  if (keepWarm_ && Now() - lastTouch_ > kKeepWarmIntervalMs) TouchPages();
}

}  // namespace ondo
