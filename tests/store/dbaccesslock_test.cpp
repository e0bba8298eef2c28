#include "store/dbaccesslock.h"

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "tests/store/index_test_util.h"

namespace ondo::test {
namespace {

using DBAccessLockTest = IndexLibraryTest;

TEST_F(DBAccessLockTest, NestsOnOneThreadAndIsFreeAfterwards) {
  UIDBAccessLock().Acquire();
  UIDBAccessLock().Acquire();
  UIDBAccessLock().Release();
  UIDBAccessLock().Release();
  std::atomic<bool> took{false};
  std::thread([&] {
    TDBAccessGuard guard;
    took = true;
  }).join();
  EXPECT_TRUE(took);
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
  std::atomic<bool> took{false};
  std::thread([&] {
    TDBAccessGuard guard;
    took = true;
  }).join();
  EXPECT_TRUE(took);
}

}  // namespace
}  // namespace ondo::test
