#include "core/logs/memorytracker.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "platform/folders.h"
#include "tests/core/logs/usagelog_test.h"

using namespace ondo;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// One place of allocation for every block.
[[gnu::noinline]] char* AllocateAt(size_t size) {
  char* block = new char[size];
  asm volatile("" ::"r"(block) : "memory");
  return block;
}

TEST(MemoryTrackerTest, GroupsLeaksByPlaceAndForgetsBlocksFreedElsewhere) {
  const std::string report = platform::JoinPath(test::TestRoot(), "ondomemory.log");
  std::vector<char*> leaked;
  InstallMemoryTracker(report);
  ASSERT_TRUE(MemoryTrackerInstalled());
  for (int i = 0; i < 10; ++i) leaked.push_back(AllocateAt(4093));
  char* elsewhere = AllocateAt(7771);
  std::thread([elsewhere] { delete[] elsewhere; }).join();
  char* freed = AllocateAt(5557);
  delete[] freed;
  ASSERT_TRUE(WriteLeakReport());
  EXPECT_FALSE(MemoryTrackerInstalled());

  const std::string text = test::ReadFile(report);
  EXPECT_THAT(text, testing::StartsWith("********** Unresolved allocations **********\r\n"));
  EXPECT_THAT(text, HasSubstr("\r\n40930 bytes in 10 allocation(s)\r\nStack: "));
  EXPECT_THAT(text, Not(HasSubstr("7771 bytes")));
  EXPECT_THAT(text, Not(HasSubstr("5557 bytes")));
  EXPECT_THAT(text, HasSubstr("Total leaked bytes: "));
  EXPECT_THAT(text, HasSubstr("********** Heap status **********\r\nTotal Address Space: "));
  for (char* block : leaked) delete[] block;
}

TEST(MemoryTrackerTest, WithoutTrackerNoReport) {
  EXPECT_FALSE(MemoryTrackerInstalled());
  EXPECT_TRUE(WriteLeakReport());
  // The setting off: tracking never started, so no report is written.
  const std::string report = platform::JoinPath(test::TestRoot(), "ondomemory.log");
  EXPECT_FALSE(std::filesystem::exists(report));
}

}  // namespace
