/*
 * Checks the lookup of memory counters by process name and the reading of the matching figures
 * from proc files. Small files with known values prove the parsing and the fallback to 0, and the
 * real files of the running process prove that the default paths work.
 */
#include "core/logs/processmemory.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/folders.h"
#include "tests/support/test_env.h"

using namespace ondo;

namespace {

TEST(ProcessMemoryTest, CounterPathOnlyForTheProgramsProcess) {
  // The process name is matched without regard to case and may have something in front, as
  // "myondo" shows; an unknown counter or object gives an empty path.
  EXPECT_EQ(FindCounterPath("Process", "Working Set", "Ondo", "ondo"), "\\Process(ondo)\\Working Set");
  EXPECT_EQ(FindCounterPath("Process", "Private Bytes", "Ondo", "myondo"), "\\Process(myondo)\\Private Bytes");
  EXPECT_EQ(FindCounterPath("Process", "Working Set", "Ondo", "test_core"), "");
  EXPECT_EQ(FindCounterPath("Process", "Handle Count", "Ondo", "ondo"), "");
  EXPECT_EQ(FindCounterPath("Thread", "Working Set", "Ondo", "ondo"), "");
  // The tests are no copy of the program: its counters read 0 here.
  EXPECT_EQ(ProcessWorkingSet(), 0u);
  EXPECT_EQ(ProcessPrivateBytes(), 0u);
}

TEST(ProcessMemoryTest, ReadsTheProcFiles) {
  const std::string status = platform::JoinPath(test::TestRoot(), "status");
  const std::string rollup = platform::JoinPath(test::TestRoot(), "smaps_rollup");
  std::ofstream(status) << "Name:\tondo\nVmRSS:\t    2048 kB\nVmData:\t 9 kB\n";
  std::ofstream(rollup) << "Rss:  10 kB\nPrivate_Clean:  3 kB\nPrivate_Dirty:  5 kB\n";
  EXPECT_EQ(ReadWorkingSetBytes(status), 2048u * 1024);
  // Clean and dirty private pages are added, 3 + 5 kB; the Rss line does not count.
  EXPECT_EQ(ReadPrivateBytes(rollup), 8u * 1024);
  // This file has no VmRSS line, which reads as 0 just like a missing file.
  EXPECT_EQ(ReadWorkingSetBytes(rollup), 0u);
  EXPECT_EQ(ReadPrivateBytes(platform::JoinPath(test::TestRoot(), "missing")), 0u);
  EXPECT_GT(ReadWorkingSetBytes(), 0u);
  EXPECT_GT(ReadPrivateBytes(), 0u);
}

}  // namespace
