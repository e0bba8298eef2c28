// The memory watchdog queues one dump, at the first check above 300 MiB.
#include "mainwindow/window/memorywatch.h"

#include <gtest/gtest.h>

namespace ondo {
namespace {

TEST(MemoryWatchTest, OneDumpAtTheFirstCheckAboveTheThreshold) {
  std::uint64_t bytes = kMemoryDumpThreshold;  // not above
  int dumps = 0;
  TMemoryWatchdog watchdog([&bytes] { return bytes; }, [&dumps] { ++dumps; });
  EXPECT_FALSE(watchdog.Check());
  bytes = kMemoryDumpThreshold + 1;
  EXPECT_TRUE(watchdog.Check());
  EXPECT_TRUE(watchdog.Stopped());
  bytes = 2 * kMemoryDumpThreshold;
  EXPECT_FALSE(watchdog.Check());
  EXPECT_EQ(dumps, 1);
}

}  // namespace
}  // namespace ondo
