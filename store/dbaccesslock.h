#pragma once
// The database access lock. TDBAccessLock is a plain recursive lock;
// TUIDBAccessLock, the one the user-interface side and the scanner thread's
// database maintenance take, is the index library's own access lock
// (recursive per thread, exclusive across threads). Take it through
// TDBAccessGuard so that an exception never leaves it taken.
#include <mutex>

namespace ondo {

class TDBAccessLock {
 public:
  TDBAccessLock() = default;
  virtual ~TDBAccessLock() = default;
  TDBAccessLock(const TDBAccessLock&) = delete;
  TDBAccessLock& operator=(const TDBAccessLock&) = delete;
  virtual void Acquire();
  virtual void Release();

 private:
  std::recursive_mutex mutex_;
};

class TUIDBAccessLock : public TDBAccessLock {
 public:
  // The index library must be bound (an assertion failure otherwise).
  void Acquire() override;
  void Release() override;
};

// The process's one UI database access lock.
TDBAccessLock& UIDBAccessLock();

class TDBAccessGuard {
 public:
  explicit TDBAccessGuard(TDBAccessLock& lock = UIDBAccessLock()) : lock_(lock) { lock_.Acquire(); }
  ~TDBAccessGuard() { lock_.Release(); }
  TDBAccessGuard(const TDBAccessGuard&) = delete;
  TDBAccessGuard& operator=(const TDBAccessGuard&) = delete;

 private:
  TDBAccessLock& lock_;
};

}  // namespace ondo
