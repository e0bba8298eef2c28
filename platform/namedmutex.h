#pragma once
// Named mutexes shared between processes, and events between threads.
//
// A named mutex is a lock file, held with flock(2). Plain names live in the
// per-user runtime folder, names beginning "Global\" in the machine runtime
// folder (see platform/folders.h). A name is made into one file name of that
// folder: "/", "\", "%", control bytes and a leading "." are written as %XX,
// so no name can reach outside the folder, and very long names are shortened
// with a hash. Names keep their case.
//
// A mutex "exists" while some open handle, in this process or another, owns
// it; the system drops the lock when the owning process ends, however it
// ends. Lock files are left in place: removing one while another process has
// it open would let two owners hold different files of the same name.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

namespace ondo::platform {

// The lock file of a mutex name, or "" (reason in *error) when the name is
// empty or its folder cannot be had.
std::string NamedMutexPath(const std::string& name, std::string* error = nullptr);

enum class TMutexProbe { Free, Owned, Unknown };

class NamedMutex {
 public:
  NamedMutex() = default;
  ~NamedMutex();
  NamedMutex(NamedMutex&& other) noexcept;
  NamedMutex& operator=(NamedMutex&& other) noexcept;
  NamedMutex(const NamedMutex&) = delete;
  NamedMutex& operator=(const NamedMutex&) = delete;

  // Opens (creating when needed) the mutex `name`; a handle already open is
  // closed first. With `takeOwnership` the mutex is taken when free. Whether
  // it was owned elsewhere (by another process or another handle) goes to
  // *alreadyExisted; then this handle stays open without owning it. False
  // (reason in *error) when the lock file cannot be opened.
  bool Create(const std::string& name, bool takeOwnership, bool* alreadyExisted = nullptr,
              std::string* error = nullptr);

  // Takes the mutex when nobody owns it; true when this handle owns it now.
  // Another process only looking (Exists, Probe) does not count as an owner:
  // the take is tried again for about 100 ms, so a mutex owned elsewhere
  // answers false after that time, and of two processes taking it at the same
  // moment exactly one wins.
  bool TryAcquire();
  // Gives ownership back; the handle stays open.
  void Release();
  // Releases and closes the handle.
  void Close();

  bool IsOpen() const { return fd_ >= 0; }
  bool Owned() const { return owned_; }
  const std::string& Name() const { return name_; }

  // Whether some handle owns the mutex `name`, without taking it (false when
  // its lock file cannot be had).
  static bool Exists(const std::string& name);
  // The same, with Unknown (reason in *error) when the lock file cannot be
  // had, so that a refused folder is not taken for "nobody owns it".
  static TMutexProbe Probe(const std::string& name, std::string* error = nullptr);

 private:
  int fd_ = -1;
  bool owned_ = false;
  std::string name_;
};

enum class WaitResult { Signaled, TimedOut };

// An event between threads of this process. A manual-reset event stays set
// until Reset and releases every waiter; an auto-reset event releases one
// waiter per Set and is reset by the wait that takes it.
class SyncEvent {
 public:
  enum class ResetMode { Manual, Auto };
  static constexpr std::chrono::milliseconds kInfinite = std::chrono::milliseconds::max();

  explicit SyncEvent(ResetMode mode, bool initiallySet = false) : mode_(mode), set_(initiallySet) {}
  SyncEvent(const SyncEvent&) = delete;
  SyncEvent& operator=(const SyncEvent&) = delete;

  void Set();
  void Reset();
  bool IsSet() const;
  // Waits until the event is set or `timeout` has passed (0: just looks;
  // kInfinite: no limit).
  WaitResult Wait(std::chrono::milliseconds timeout = kInfinite);

 private:
  const ResetMode mode_;
  mutable std::mutex lock_;
  std::condition_variable changed_;
  bool set_;
};

}  // namespace ondo::platform
