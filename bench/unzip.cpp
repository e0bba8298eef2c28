// All-members extraction of a large archive of deflated members, and of one
// very large member (resident memory growth as a counter).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <unistd.h>
#include <filesystem>
#include <string>
#include <vector>

#include "install/unzip.h"

namespace {

namespace fs = std::filesystem;

// The process id keeps runs that overlap apart. Creating a folder that exists does nothing, so
// this can be called wherever the path is needed.
fs::path BenchFolder() {
  const fs::path folder = fs::temp_directory_path() / ("ondo-bench-unzip-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  return folder;
}

// Writes the low byte first, as ZIP fields require: 0x04034B50 in four bytes becomes 50 4B 03 04,
// and 20 in two bytes becomes 14 00.
void PutLe(std::FILE* out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) std::fputc(static_cast<int>((value >> (8 * i)) & 0xFF), out);
}

// Appends a deflated member whose data is `repeat` copies of `block`.
void AddMember(std::FILE* out, const std::string& name, const std::string& block, std::uint64_t repeat) {
  z_stream zs{};
  // Negative window bits select raw deflate data without the zlib header and trailer, which is the
  // form a ZIP member holds. Level 1 keeps the building of the archive short.
  deflateInit2(&zs, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::vector<unsigned char> packed;
  std::vector<unsigned char> chunk(1 << 20);
  uLong crc = crc32(0L, Z_NULL, 0);
  for (std::uint64_t i = 0; i < repeat; ++i) {
    crc = crc32(crc, reinterpret_cast<const Bytef*>(block.data()), static_cast<uInt>(block.size()));
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(block.data()));
    zs.avail_in = static_cast<uInt>(block.size());
    // Only the last copy finishes the stream, so repeat must be at least 1.
    const int flush = i + 1 == repeat ? Z_FINISH : Z_NO_FLUSH;
    // A completely filled chunk may mean that more output is waiting, so deflate is called again
    // until it leaves room in the chunk.
    do {
      zs.next_out = chunk.data();
      zs.avail_out = static_cast<uInt>(chunk.size());
      deflate(&zs, flush);
      packed.insert(packed.end(), chunk.data(), chunk.data() + (chunk.size() - zs.avail_out));
    } while (zs.avail_out == 0 || (flush == Z_FINISH && zs.avail_in > 0));
  }
  deflateEnd(&zs);
  // The local header precedes the data yet holds its checksum and both sizes, so the packed data
  // is collected in memory first. Method 8 is deflate, and the time and date fields stay zero.
  PutLe(out, 0x04034B50, 4);
  PutLe(out, 20, 2);
  PutLe(out, 0, 2);
  PutLe(out, 8, 2);
  PutLe(out, 0, 4);
  PutLe(out, static_cast<std::uint32_t>(crc), 4);
  PutLe(out, static_cast<std::uint32_t>(packed.size()), 4);
  // This field has 32 bits, so a member must stay below 4 GB; the largest one here is 16,384 *
  // 65,536 = 1,073,741,824 bytes.
  PutLe(out, static_cast<std::uint32_t>(block.size() * repeat), 4);
  PutLe(out, static_cast<std::uint32_t>(name.size()), 2);
  PutLe(out, 0, 2);
  std::fwrite(name.data(), 1, name.size(), out);
  std::fwrite(packed.data(), 1, packed.size(), out);
}

// The same seed gives the same text, and the unsigned arithmetic wraps by definition.
std::string TextBlock(std::size_t size, std::uint32_t seed) {
  std::string block;
  while (block.size() < size) block += "word" + std::to_string((seed = seed * 1103515245u + 12345u) % 5000) + " ";
  // The last word may run past the size, so the block is cut to the exact length.
  block.resize(size);
  return block;
}

// On Linux the value is in kilobytes and is the peak of the process so far, so it never falls.
long MaxResidentKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void BM_ExtractAllMembers(benchmark::State& state) {
  const fs::path archive = BenchFolder() / "many.zip";
  constexpr int kMembers = 2000;
  constexpr std::size_t kMemberSize = 100 * 1024;
  // Building the archive is slow and untimed; a repeated call in the same process finds it and
  // goes straight to the extraction.
  if (!fs::exists(archive)) {
    std::FILE* out = std::fopen(archive.c_str(), "wb");
    // Spreads the members over 20 folders of 100 and uses the index as seed, so the contents
    // differ.
    for (int i = 0; i < kMembers; ++i)
      AddMember(out, "folder" + std::to_string(i % 20) + "/member" + std::to_string(i) + ".txt",
                TextBlock(kMemberSize, static_cast<std::uint32_t>(i)), 1);
    std::fclose(out);
  }
  const fs::path target = BenchFolder() / "many";
  for (auto _ : state) {
    // Into an empty folder, as the first run extracts: rewriting files in place would time the file system's
    // flush of replaced files instead.
    state.PauseTiming();
    fs::remove_all(target);
    state.ResumeTiming();
    const std::string result = ondo::ExtractZipMembers(archive, target, false, true);
    benchmark::DoNotOptimize(result);
    if (result.find(ondo::kZipErrorMarker) != std::string::npos) state.SkipWithError("extraction failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kMembers * kMemberSize);
  fs::remove_all(target);
}
BENCHMARK(BM_ExtractAllMembers)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_ExtractOneHugeMember(benchmark::State& state) {
  const fs::path archive = BenchFolder() / "huge.zip";
  // Repeats within the deflate window: the archive stays small.
  const std::string block = TextBlock(16 << 10, 7);
  constexpr std::uint64_t kBlocks = 65536;  // 1 GB
  if (!fs::exists(archive)) {
    std::FILE* out = std::fopen(archive.c_str(), "wb");
    AddMember(out, "huge.txt", block, kBlocks);
    std::fclose(out);
  }
  const fs::path target = BenchFolder() / "huge";
  // Taken after the archive is built, so the counter shows only how far extraction raises the peak
  // above what was reached before.
  const long before = MaxResidentKb();
  for (auto _ : state) {
    const std::string result = ondo::ExtractZipMembers(archive, target, false, true);
    if (result.empty() || result.find(ondo::kZipErrorMarker) != std::string::npos) state.SkipWithError("extraction failed");
    fs::remove_all(target);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBlocks * block.size()));
  state.counters["rss_growth_MB"] = static_cast<double>(MaxResidentKb() - before) / 1024.0;
}
BENCHMARK(BM_ExtractOneHugeMember)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Its destructor runs at program exit, after the benchmarks, and removes archives and targets
// together. The error code overload keeps it from throwing there.
struct TCleanup {
  ~TCleanup() {
    std::error_code ec;
    fs::remove_all(BenchFolder(), ec);
  }
} cleanup;

}  // namespace
