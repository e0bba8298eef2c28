#pragma once
// What every object of one core shares: the access lock and the event
// listener.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

#include "indexlib/ondolib.h"

namespace ondo::indexlib {

using platform::ComPtr;
using platform::E_FAIL;
using platform::E_INVALIDARG;
using platform::E_NOTIMPL;
using platform::E_OUTOFMEMORY;
using platform::E_POINTER;
using platform::MakeCom;
using platform::S_OK;

// Writes an out value; E_POINTER when there is nowhere to write.
template <class T>
HRESULT Put(T* out, const T& value) {
  if (!out) return E_POINTER;
  *out = value;
  return S_OK;
}

// A lock that the thread holding it may take again; each Lock is paired
// with one Unlock. Waiting threads get it first come, first served.
class AccessLock {
 public:
  void Lock();
  // False (and nothing changes) when the calling thread does not hold it.
  bool Unlock();

 private:
  std::mutex mutex_;
  std::condition_variable freed_;
  std::thread::id owner_;
  int depth_ = 0;
  uint64_t nextTicket_ = 0;  // the turn the next asking thread gets
  uint64_t serving_ = 0;     // the turn that may take the lock
};

class CoreState {
 public:
  AccessLock& Lock() { return lock_; }
  // Under the lock.
  void SetListener(IOndoEventListener* listener) { listener_ = platform::ComPtr<IOndoEventListener>(listener); }
  // Writes a line to the program's log, when it listens. Under the lock.
  void Log(std::string_view line);

 private:
  AccessLock lock_;
  platform::ComPtr<IOndoEventListener> listener_;
};

using CoreStatePtr = std::shared_ptr<CoreState>;

// Holds the access lock for a scope.
class LockGuard {
 public:
  explicit LockGuard(CoreState& state) : lock_(state.Lock()) { lock_.Lock(); }
  ~LockGuard() { lock_.Unlock(); }
  LockGuard(const LockGuard&) = delete;
  LockGuard& operator=(const LockGuard&) = delete;

 private:
  AccessLock& lock_;
};

// Writes an out value read under the lock (`value` refers to the state it
// guards).
template <class T>
HRESULT PutLocked(CoreState& state, T* out, const T& value) {
  LockGuard guard(state);
  return Put(out, value);
}

}  // namespace ondo::indexlib
