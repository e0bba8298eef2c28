/*
 * Maps small and sparse files into memory and checks sizes, contents and the texts of failures.
 * Open takes the path, the size wanted, whether to keep the pages warm and whether to allow
 * writing; the last flag decides if a missing file is created. A map can be open without being
 * mapped, which is how an empty file appears. Some tests change state outside the map, such as the
 * address-space limit or the tick source, and the order of their steps matters.
 */
#include "store/lists/dsmemmap.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/folders.h"
#include "tests/store/store_test_util.h"

namespace fs = std::filesystem;
using ondo::TDSMemMap;
using ondo::platform::JoinPath;

namespace {

using ondo::test::WriteTestFile;

}  // namespace

TEST(DSMemMap, MissingFileReadOnlyMapsNothing) {
  TDSMemMap map;
  map.Open(JoinPath(ondo::test::TestRoot(), "missing.dat"), 0, false, false);
  // A missing file is no error when reading: Open returns normally and leaves the map closed, so
  // callers have to ask IsOpen.
  EXPECT_FALSE(map.IsOpen());
  EXPECT_FALSE(map.IsMapped());
  EXPECT_EQ(map.Size(), 0);
  EXPECT_EQ(map.IntCount(), 0);
}

TEST(DSMemMap, ReadOnlyMapsTheWholeFile) {
  // The explicit length 12 is needed because the text contains NUL bytes. The first two words are
  // little-endian, so 02 01 00 00 reads as 0x102.
  std::string bytes("\x01\x00\x00\x00\x02\x01\x00\x00tail", 12);
  bytes.resize(10000, 'x');
  const std::string path = WriteTestFile("words.dat", bytes);
  TDSMemMap map;
  map.Open(path, 0, false, false);
  ASSERT_TRUE(map.IsMapped());
  EXPECT_EQ(map.Size(), 10000);
  EXPECT_EQ(map.IntCount(), 2500);
  EXPECT_EQ(*map.IntAt(0), 1u);
  EXPECT_EQ(*map.IntAt(1), 0x102u);
  EXPECT_EQ(std::memcmp(map.At(8), "tail", 4), 0);
  EXPECT_EQ(*map.At(9999), 'x');
  map.Close();
  EXPECT_FALSE(map.IsOpen());
  EXPECT_EQ(map.Size(), 0);
}

TEST(DSMemMap, WritableGrowsInSteps) {
  struct Case {
    int64_t existing, asked, mapped;
  };
  // With 100 bytes present, asking for 101 adds one step and gives 524388. Asking for exactly
  // 524388 already takes a second step and gives 1048676.
  const Case cases[] = {
      {0, 1000, 1000},                  // a new file gets the size asked for
      {100, 50, 100},                   // never smaller than the file
      {100, 101, 100 + 0x80000},        // grows in 512 KiB steps above the file
      {100, 100 + 0x80000, 100 + 2 * 0x80000},
      {0, 0, 0},                        // open but unmapped
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string path = WriteTestFile("grow" + std::to_string(n++) + ".dat", std::string(c.existing, 'a'));
    // WriteTestFile has just made an empty file; without it, the map has to create the file
    // itself.
    if (c.existing == 0) fs::remove(path);
    TDSMemMap map;
    map.Open(path, c.asked, false, true);
    EXPECT_TRUE(map.IsOpen());
    EXPECT_EQ(map.Size(), c.mapped) << c.existing << " " << c.asked;
    EXPECT_EQ(map.IsMapped(), c.mapped > 0);
    // The file itself is extended, not just the view.
    EXPECT_EQ(static_cast<int64_t>(fs::file_size(path)), c.mapped);
    // An unmapped file has no last byte to address. For the others, a byte written at the very end
    // must be found in the file after Close.
    if (c.mapped > 0) {
      *map.At(c.mapped - 1) = 'z';
      map.Close();
      std::ifstream in(path, std::ios::binary);
      in.seekg(c.mapped - 1);
      EXPECT_EQ(in.get(), 'z');
    }
  }
}

TEST(DSMemMap, EmptyFileReadOnlyIsOpenUnmapped) {
  TDSMemMap map;
  map.Open(WriteTestFile("empty.dat", ""), 0, false, false);
  // A mapping of length zero is not possible, so the empty file is open but has no view. A missing
  // file would not be open at all.
  EXPECT_TRUE(map.IsOpen());
  EXPECT_FALSE(map.IsMapped());
  EXPECT_EQ(map.Size(), 0);
}

TEST(DSMemMap, FailuresCloseAndRaiseWithStepAndCode) {
  const std::string noFolder = JoinPath(ondo::test::TestRoot(), "no/such/file.dat");
  TDSMemMap map;
  try {
    // The writable flag creates a file but not its folders. The message names the step that failed
    // and its code.
    map.Open(noFolder, 10, false, true);
    FAIL() << "opened";
  } catch (const ondo::EMemMapOpenException& e) {
    EXPECT_EQ(std::string(e.what()), "Could not open memmap (CreateFile=2): " + noFolder);
  }
  EXPECT_FALSE(map.IsOpen());

  // A file of 2 GiB or more (sparse) is refused.
  const std::string big = WriteTestFile("big.dat", "");
  // 2147483648 is one more than a signed 32-bit number can hold. The file is sparse, so it takes
  // up next to no disk space.
  fs::resize_file(big, int64_t{1} << 31);
  try {
    map.Open(big, 0, false, false);
    FAIL() << "opened";
  } catch (const ondo::EMemMapOpenException& e) {
    EXPECT_EQ(std::string(e.what()), "Could not open memmap (GetFileSize(0,2147483648)=0): " + big);
  }
  EXPECT_FALSE(map.IsOpen());
}

TEST(DSMemMap, OutOfMemoryIsAUserError) {
  // A sparse file larger than the address space left under a lowered limit:
  // the view cannot be mapped for want of memory.
  const std::string path = WriteTestFile("huge.dat", "");
  // 1 GiB is below the 2 GiB limit, so Open gets past the size check and fails at the mapping
  // step.
  fs::resize_file(path, int64_t{1} << 30);
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_AS, &saved), 0);
  long pages = 0;
  // The first number in statm is the current size of the address space in pages.
  std::ifstream("/proc/self/statm") >> pages;
  struct rlimit lowered = saved;
  // Today's size plus 64 MiB leaves room for ordinary allocations but not for a view of 1 GiB.
  lowered.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (rlim_t{64} << 20);
  ASSERT_EQ(::setrlimit(RLIMIT_AS, &lowered), 0);
  // The outcome is stored here and compared after the old limit is back, so that the check and
  // later tests do not run short of memory.
  std::string text;
  try {
    TDSMemMap map;
    map.Open(path, 0, false, false);
  } catch (const ondo::EMemMapUserError& e) {
    text = e.what();
  } catch (const std::exception& e) {
    text = std::string("other: ") + e.what();
  }
  ::setrlimit(RLIMIT_AS, &saved);
  EXPECT_EQ(text, "Out of resources (MapViewOfFileEx=8): " + path);
}

TEST(DSMemMap, PreferredBaseIsUsedOnceAndAMissIsAFailure) {
  const std::string path = WriteTestFile("base.dat", std::string(8192, 'b'));
  // A free address: map and unmap an anonymous region.
  void* free = ::mmap(nullptr, 8192, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(free, MAP_FAILED);
  ::munmap(free, 8192);
  TDSMemMap map;
  // The address was free a moment ago, and nothing is mapped between munmap and Open.
  map.SetPreferredBase(free);
  map.Open(path, 0, false, false);
  EXPECT_EQ(map.At(0), free);

  // An address already in use: the view lands elsewhere.
  TDSMemMap other;
  // The first map still occupies this address, so the system has to choose another, which counts
  // as a failure.
  other.SetPreferredBase(map.At(0));
  try {
    other.Open(path, 0, false, false);
    FAIL() << "mapped";
  } catch (const ondo::EMemMapOpenException& e) {
    EXPECT_EQ(std::string(e.what()), "Could not open memmap (MapViewOfFileEx=487): " + path);
  }
  // The failed attempt used up the preferred address, so the same object can now open the file
  // anywhere.
  other.Open(path, 0, false, false);  // the preferred address was cleared
  EXPECT_TRUE(other.IsMapped());
}

TEST(DSMemMap, KeepWarmTouchesAfterTenSeconds) {
  const std::string path = WriteTestFile("warm.dat", std::string(3 * 4096 + 1, 'w'));
  // The tick function reads this variable by reference, so the test moves the clock by adding to
  // it.
  uint64_t now = 50000;
  TDSMemMap map;
  map.SetTickFunction([&] { return now; });
  map.Open(path, 0, true, false);
  map.KeepWarm();
  EXPECT_EQ(map.LastTouch(), 50000u);
  // Exactly 10000 ticks after the last touch is still too early; at 10001 the pages are touched
  // and the time becomes 60001.
  now += 10000;
  map.KeepWarm();
  EXPECT_EQ(map.LastTouch(), 50000u);
  now += 1;
  map.KeepWarm();
  EXPECT_EQ(map.LastTouch(), 60001u);

  TDSMemMap cold;
  cold.SetTickFunction([&] { return now; });
  // Opened without the warm flag, so KeepWarm does nothing however long it has been. TouchPages
  // works regardless of the flag.
  cold.Open(path, 0, false, false);
  now += 20000;
  cold.KeepWarm();
  EXPECT_EQ(cold.LastTouch(), 0u);
  cold.TouchPages();
  EXPECT_EQ(cold.LastTouch(), now);
}

TEST(DSMemMap, OpenMapsAreListedUntilDestroyed) {
  const std::string a = WriteTestFile("a.dat", "a");
  const std::string b = WriteTestFile("b.dat", "b");
  // Counts entries, not distinct names: two maps of the same file appear twice.
  auto count = [](const std::string& name) {
    const auto names = ondo::OpenMemMapNames();
    return std::count(names.begin(), names.end(), name);
  };
  {
    TDSMemMap first, second;
    first.Open(b, 0, false, false);
    second.Open(a, 0, false, false);
    // Opening again without Close replaces the entry for b, so the map is not listed under both
    // names.
    first.Open(a, 0, false, false);  // re-opened under another name
    EXPECT_EQ(count(a), 2);
    EXPECT_EQ(count(b), 0);
    // Close does not remove the entry; leaving the block, which destroys the map, does.
    second.Close();
    EXPECT_EQ(count(a), 2);
  }
  EXPECT_EQ(count(a), 0);
}
