/*
 * Checks the leak report by allocating blocks of known sizes between InstallMemoryTracker and
 * WriteLeakReport and searching the written text for their totals. Blocks from one place are added
 * up, so the tests allocate through one helper. Writing the report also ends the tracking, which
 * is why the leaked blocks can be freed afterwards without changing the result.
 */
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
  // Makes the compiler treat the block as used, so it cannot drop an allocation whose content is
  // never read.
  asm volatile("" ::"r"(block) : "memory");
  return block;
}

TEST(MemoryTrackerTest, GroupsLeaksByPlaceAndForgetsBlocksFreedElsewhere) {
  const std::string report = platform::JoinPath(test::TestRoot(), "ondomemory.log");
  std::vector<char*> leaked;
  InstallMemoryTracker(report);
  ASSERT_TRUE(MemoryTrackerInstalled());
  // Ten blocks of 4093 bytes make the 40930 bytes expected below. The odd sizes keep these totals
  // apart from other allocations in the report.
  for (int i = 0; i < 10; ++i) leaked.push_back(AllocateAt(4093));
  char* elsewhere = AllocateAt(7771);
  // Freed on another thread, so the tracker has to find the block in a record shared by all
  // threads.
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

// Many live blocks, released out of order on another thread: exactly the
// ones never freed are reported, however the lookup of blocks is kept.
TEST(MemoryTrackerTest, ManyBlocksFreedOutOfOrderLeaveOnlyTheRest) {
  const std::string report = platform::JoinPath(test::TestRoot(), "ondomemory.log");
  constexpr int kBlocks = 30000;
  std::vector<char*> blocks;
  // Reserved before tracking starts, so the vector's own storage is not among the tracked blocks.
  blocks.reserve(kBlocks);
  InstallMemoryTracker(report);
  for (int i = 0; i < kBlocks; ++i) blocks.push_back(AllocateAt(3));
  std::vector<char*> kept;
  std::thread([&blocks, &kept] {
    // Every third block stays; the others go from both ends inwards.
    for (int low = 0, high = kBlocks - 1; low <= high; ++low, --high) {
      for (const int i : {low, high}) {
        if (i % 3 == 0) {
          kept.push_back(blocks[i]);
        } else {
          delete[] blocks[i];
        }
        // With an odd number of blocks both ends would meet in the middle, and that block would be
        // handled twice. With 30000 they pass each other after 14999 and 15000.
        if (low == high) break;
      }
    }
  }).join();
  ASSERT_TRUE(WriteLeakReport());
  // Of the indices 0 to 29999, 10000 are divisible by 3, so 30000 bytes in 10000 allocations
  // remain.
  EXPECT_THAT(test::ReadFile(report), HasSubstr("\r\n" + std::to_string(3 * kept.size()) + " bytes in " +
                                                std::to_string(kept.size()) + " allocation(s)\r\n"));
  EXPECT_EQ(kept.size(), static_cast<size_t>(kBlocks / 3));
  for (char* block : kept) delete[] block;
}

TEST(MemoryTrackerTest, WithoutTrackerNoReport) {
  EXPECT_FALSE(MemoryTrackerInstalled());
  // Having nothing to report counts as success.
  EXPECT_TRUE(WriteLeakReport());
  // The setting off: tracking never started, so no report is written.
  const std::string report = platform::JoinPath(test::TestRoot(), "ondomemory.log");
  EXPECT_FALSE(std::filesystem::exists(report));
}

}  // namespace
