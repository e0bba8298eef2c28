#include "platform/namedmutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/folders.h"

namespace ondo::platform {
namespace {

constexpr char kGlobalPrefix[] = "Global\\";
// Room for the ".lock" ending and a hash well inside the usual 255-byte limit.
constexpr size_t kMaxStem = 200;
constexpr size_t kKeptWhenShortened = 160;

bool IsGlobalName(const std::string& name) { return name.rfind(kGlobalPrefix, 0) == 0; }

uint64_t Fnv1a64(const std::string& text) {
  uint64_t hash = 1469598103934665603ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

// One file name per mutex name, never "." or "..", never holding "/".
std::string FileStem(const std::string& name) {
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == '%' || (i == 0 && c == '.')) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  if (out.size() <= kMaxStem) return out;
  size_t keep = kKeptWhenShortened;
  // Never cut through a %XX escape.
  if (out[keep - 1] == '%') keep -= 1;
  else if (out[keep - 2] == '%') keep -= 2;
  char hash[24];
  std::snprintf(hash, sizeof hash, "~%016llx", static_cast<unsigned long long>(Fnv1a64(name)));
  return out.substr(0, keep) + hash;
}

int OpenLockFile(const std::string& name, std::string* error) {
  const std::string path = NamedMutexPath(name, error);
  if (path.empty()) return -1;
  const mode_t mode = IsGlobalName(name) ? 0644 : 0600;
  int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, mode);
  if (fd < 0) {
    if (error) *error = "cannot open " + path + ": " + std::strerror(errno);
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    if (error) *error = path + " is not a lock file";
    return -1;
  }
  return fd;
}

// Takes a lock of `operation` without waiting; false only when another
// handle's lock stands in the way.
bool LockWithoutWaiting(int fd, int operation) {
  int rc;
  do rc = ::flock(fd, operation | LOCK_NB);
  while (rc != 0 && errno == EINTR);
  return rc == 0;
}

// A shared probe: it conflicts only with an owner, so two processes that
// look at the same moment never see each other.
bool OwnedElsewhere(int fd) {
  if (!LockWithoutWaiting(fd, LOCK_SH)) return true;
  ::flock(fd, LOCK_UN);
  return false;
}

}  // namespace

std::string NamedMutexPath(const std::string& name, std::string* error) {
  if (name.empty()) {
    if (error) *error = "a named mutex needs a name";
    return std::string();
  }
  const std::string folder = IsGlobalName(name) ? MachineRuntimeFolder(error) : RuntimeFolder(error);
  if (folder.empty()) return std::string();
  return JoinPath(folder, FileStem(name) + ".lock");
}

NamedMutex::~NamedMutex() { Close(); }

NamedMutex::NamedMutex(NamedMutex&& other) noexcept
    : fd_(other.fd_), owned_(other.owned_), name_(std::move(other.name_)) {
  other.fd_ = -1;
  other.owned_ = false;
}

NamedMutex& NamedMutex::operator=(NamedMutex&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    owned_ = other.owned_;
    name_ = std::move(other.name_);
    other.fd_ = -1;
    other.owned_ = false;
  }
  return *this;
}

bool NamedMutex::Create(const std::string& name, bool takeOwnership, bool* alreadyExisted, std::string* error) {
  Close();
  if (alreadyExisted) *alreadyExisted = false;
  const int fd = OpenLockFile(name, error);
  if (fd < 0) return false;
  fd_ = fd;
  name_ = name;
  const bool existed = takeOwnership ? !TryAcquire() : OwnedElsewhere(fd_);
  if (alreadyExisted) *alreadyExisted = existed;
  return true;
}

bool NamedMutex::TryAcquire() {
  if (fd_ < 0) return false;
  // A shared probe of another process blocks an exclusive lock for a moment;
  // only an exclusive holder keeps it. The retries take no probe of their
  // own: a failed attempt holds nothing, so two processes taking the lock at
  // the same moment never stand in each other's way and exactly one wins.
  constexpr int kTriesWhileProbed = 200;
  for (int i = 0; !owned_ && i < kTriesWhileProbed; ++i) {
    owned_ = LockWithoutWaiting(fd_, LOCK_EX);
    if (!owned_) ::usleep(500);
  }
  return owned_;
}

void NamedMutex::Release() {
  if (fd_ >= 0 && owned_) ::flock(fd_, LOCK_UN);
  owned_ = false;
}

void NamedMutex::Close() {
  Release();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  name_.clear();
}

bool NamedMutex::Exists(const std::string& name) { return Probe(name) == TMutexProbe::Owned; }

TMutexProbe NamedMutex::Probe(const std::string& name, std::string* error) {
  const int fd = OpenLockFile(name, error);
  if (fd < 0) return TMutexProbe::Unknown;
  const bool owned = OwnedElsewhere(fd);
  ::close(fd);
  return owned ? TMutexProbe::Owned : TMutexProbe::Free;
}

void SyncEvent::Set() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    set_ = true;
  }
  if (mode_ == ResetMode::Manual) changed_.notify_all();
  else changed_.notify_one();
}

void SyncEvent::Reset() {
  std::lock_guard<std::mutex> guard(lock_);
  set_ = false;
}

bool SyncEvent::IsSet() const {
  std::lock_guard<std::mutex> guard(lock_);
  return set_;
}

WaitResult SyncEvent::Wait(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> guard(lock_);
  const auto isSet = [this] { return set_; };
  if (timeout == kInfinite) {
    changed_.wait(guard, isSet);
  } else if (!changed_.wait_for(guard, timeout, isSet)) {
    return WaitResult::TimedOut;
  }
  if (mode_ == ResetMode::Auto) set_ = false;
  return WaitResult::Signaled;
}

}  // namespace ondo::platform
