// The installer's payload: listing and validating a 150 MB chain, and
// extracting its largest entry (bytes per second).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "install/appendedfiles.h"
#include "install/payloadwriter.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kPayloadBytes = 150ull << 20;

fs::path BenchFolder() {
  const fs::path folder = fs::temp_directory_path() / ("ondo-bench-payload-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  return folder;
}

// A program image, the completeness marker, 40 small entries and one entry
// that makes the payload 150 MB.
const std::string& Installer() {
  static const std::string path = [] {
    const fs::path folder = BenchFolder();
    const std::string file = (folder / "ondo-setup").string();
    std::ofstream out(file, std::ios::binary);
    std::string image(2 << 20, 'e');
    out << image;
    auto offset = static_cast<std::uint32_t>(image.size());
    auto add = [&](const std::string& name, const std::string& data) {
      const std::string entry = ondo::PayloadEntry(offset, name, data);
      out << entry;
      offset += static_cast<std::uint32_t>(entry.size());
    };
    add(ondo::kPayloadCheckEntry, std::string(ondo::kPayloadCheckLine) + "\r\n");
    for (int i = 0; i < 40; ++i) add("entry" + std::to_string(i) + ".reg", std::string(4096, 'r'));
    const std::string block(1 << 20, 'z');
    const std::uint32_t big = static_cast<std::uint32_t>(kPayloadBytes - (offset - image.size()));
    const std::uint32_t marker = offset;
    out << ondo::PayloadEntryHead("install.zip", big);
    for (std::uint32_t left = big; left > 0;) {
      const std::uint32_t chunk = left < block.size() ? left : static_cast<std::uint32_t>(block.size());
      out.write(block.data(), chunk);
      left -= chunk;
    }
    out << ondo::PayloadBackPointer(marker);
    return file;
  }();
  return path;
}

void BM_ListAndValidate(benchmark::State& state) {
  const std::string& path = Installer();
  for (auto _ : state) {
    ondo::TAppendedFiles payload(path);
    benchmark::DoNotOptimize(payload.Count());
    if (!ondo::ValidatePayload(path)) state.SkipWithError("payload not valid");
  }
}
BENCHMARK(BM_ListAndValidate)->Unit(benchmark::kMillisecond);

void BM_ExtractLargestEntry(benchmark::State& state) {
  const std::string& path = Installer();
  const std::string target = (BenchFolder() / "install.zip").string();
  ondo::TAppendedFiles payload(path);
  const std::uint64_t size = payload.FindEntry("install.zip")->dataSize;
  for (auto _ : state) {
    if (!payload.ExtractToFile("install.zip", target)) state.SkipWithError("extraction failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_ExtractLargestEntry)->Unit(benchmark::kMillisecond)->Iterations(5);

struct TCleanup {
  ~TCleanup() {
    std::error_code ec;
    fs::remove_all(BenchFolder(), ec);
  }
} cleanup;

}  // namespace
