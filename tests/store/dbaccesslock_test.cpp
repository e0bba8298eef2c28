#include "store/dbaccesslock.h"

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "tests/store/index_test_util.h"

namespace ondo::test {
namespace {

using DBAccessLockTest = IndexLibraryTest;

bool AnotherThreadTakesTheLock() {
  std::atomic<bool> took{false};
  std::thread([&] {
    TDBAccessGuard guard;
    took = true;
  }).join();
  return took;
}

TEST_F(DBAccessLockTest, NestsOnOneThreadAndIsFreeAfterwards) {
  UIDBAccessLock().Acquire();
  UIDBAccessLock().Acquire();
  UIDBAccessLock().Release();
  UIDBAccessLock().Release();
  EXPECT_TRUE(AnotherThreadTakesTheLock());
}

TEST_F(DBAccessLockTest, ExcludesOtherThreadsWhileHeld) {
  std::atomic<bool> took{false};
  std::thread other;
  {
    TDBAccessGuard guard;
    other = std::thread([&] {
      TDBAccessGuard inner;
      took = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(took);
  }
  other.join();
  EXPECT_TRUE(took);
}

TEST_F(DBAccessLockTest, AnExceptionInsideTheBlockLeavesTheLockFree) {
  EXPECT_THROW(
      {
        TDBAccessGuard guard;
        throw std::runtime_error("inside");
      },
      std::runtime_error);
  EXPECT_TRUE(AnotherThreadTakesTheLock());
}

}  // namespace
}  // namespace ondo::test
