#include "store/dbaccesslock.h"

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "tests/store/index_test_util.h"

namespace ondo::test {
namespace {

using DBAccessLockTest = IndexLibraryTest;

bool AnotherThreadTakesTheLock(TDBAccessLock& lock = UIDBAccessLock()) {
  std::atomic<bool> took{false};
  std::thread([&] {
    TDBAccessGuard guard(lock);
    took = true;
  }).join();
  return took;
}

// Whether another thread waits for the lock while this one holds it, and
// gets it once it is given back.
bool AnotherThreadWaitsWhileHeld(TDBAccessLock& lock = UIDBAccessLock()) {
  std::atomic<bool> took{false};
  std::thread other;
  bool waited = false;
  {
    TDBAccessGuard guard(lock);
    other = std::thread([&] {
      TDBAccessGuard inner(lock);
      took = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    waited = !took;
  }
  other.join();
  return waited && took;
}

TEST_F(DBAccessLockTest, NestsOnOneThreadAndIsFreeAfterwards) {
  UIDBAccessLock().Acquire();
  UIDBAccessLock().Acquire();
  UIDBAccessLock().Release();
  UIDBAccessLock().Release();
  EXPECT_TRUE(AnotherThreadTakesTheLock());
}

TEST_F(DBAccessLockTest, ExcludesOtherThreadsWhileHeld) { EXPECT_TRUE(AnotherThreadWaitsWhileHeld()); }

TEST_F(DBAccessLockTest, AnExceptionInsideTheBlockLeavesTheLockFree) {
  EXPECT_THROW(
      {
        TDBAccessGuard guard;
        throw std::runtime_error("inside");
      },
      std::runtime_error);
  EXPECT_TRUE(AnotherThreadTakesTheLock());
}

// The plain lock is a recursive lock of its own, not the library's.
TEST(PlainDBAccessLockTest, NestsOnOneThreadAndExcludesOtherThreads) {
  TDBAccessLock lock;
  lock.Acquire();
  lock.Acquire();
  lock.Release();
  lock.Release();
  EXPECT_TRUE(AnotherThreadTakesTheLock(lock));
  {
    TDBAccessGuard outer(lock);
    TDBAccessGuard inner(lock);  // nested through the guard as well
  }
  EXPECT_TRUE(AnotherThreadWaitsWhileHeld(lock));
}

}  // namespace
}  // namespace ondo::test
