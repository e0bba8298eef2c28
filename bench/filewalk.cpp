// Walking a folder tree with the folder walker and the walk stack, and the
// file scanner's full scans of a generated tree into the All database: the
// first one (every file and folder added with its name and properties) and a
// second one over the unchanged tree.
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "bench/scanbench.h"
#include "bench/walkloop.h"
#include "core/settings/adminini.h"
#include "core/processstate.h"
#include "scanning/files/fileentry.h"
#include "scanning/files/filescanner.h"
#include "scanning/files/folderwalk.h"
#include "scanning/files/mounts.h"
#include "scanning/scannermanager.h"
#include "scanning/threadroles.h"
#include "scanning/varconduit.h"
#include "store/alldatabase.h"
#include "store/indexbinding.h"

namespace {

namespace fs = std::filesystem;

std::string MakeTree() {
  const std::string root = ondo::bench::MakeRoot("walk");
  if (root.empty()) return root;
  for (int f = 0; f < 20; ++f) {
    const fs::path folder = fs::path(root) / ("folder" + std::to_string(f));
    fs::create_directories(folder / "sub");
    for (int i = 0; i < 50; ++i) std::ofstream(folder / ("file" + std::to_string(i) + ".txt")) << i;
  }
  return root;
}

void BM_WalkTree(benchmark::State& state) {
  const std::string root = MakeTree();
  std::int64_t files = 0;
  for (auto _ : state) files += ondo::bench::WalkTreeAlone(root, true, nullptr);
  state.SetItemsProcessed(files);
  fs::remove_all(root);
}
BENCHMARK(BM_WalkTree);

// 100,000 files in 5,000 folders (250 folders of 20 subfolders), every tenth
// a small text file, the rest empty. The benchmark runs no text extractor, so
// the text files are kept by name like the others: both walks are names-only
// walks, and the time is the walk's and the index's alone.
constexpr int kTopFolders = 250;
constexpr int kSubFolders = 20;
constexpr int kFilesPerFolder = 20;

double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void MakeScanTree(const std::string& disk) {
  int n = 0;
  for (int t = 0; t < kTopFolders; ++t) {
    for (int s = 0; s < kSubFolders; ++s) {
      const fs::path folder = fs::path(disk) / ("top" + std::to_string(t)) / ("sub" + std::to_string(s));
      fs::create_directories(folder);
      for (int i = 0; i < kFilesPerFolder; ++i, ++n) {
        if (n % 10 == 0) {
          std::ofstream(folder / ("note" + std::to_string(i) + ".txt")) << "some words of a note " << n;
        } else {
          std::ofstream(folder / ("data" + std::to_string(i) + ".bin")).close();
        }
      }
    }
  }
}

void BM_FileScannerFullScans(benchmark::State& state) {
  ondo::bench::ScanSurroundings surroundings("scan", {".txt", ".doc"});
  if (!surroundings.Bound()) {
    state.SkipWithError("no index library");
    return;
  }
  MakeScanTree(surroundings.disk);
  ondo::bench::SlowScanClockFromEnvironment();
  const double files = kTopFolders * kSubFolders * kFilesPerFolder;
  double first = 0, second = 0, firstCpu = 0, secondCpu = 0;
  for (auto _ : state) {
    double cpu = ProcessCpuSeconds();
    first = ondo::bench::RunFullScan();
    firstCpu = ProcessCpuSeconds() - cpu;
    cpu = ProcessCpuSeconds();
    second = ondo::bench::RunFullScan();
    secondCpu = ProcessCpuSeconds() - cpu;
  }
  state.counters["first_files_per_s"] = files / first;
  state.counters["second_files_per_s"] = files / second;
  state.counters["first_s"] = first;
  state.counters["second_s"] = second;
  // The CPU time of the whole process a file, which other programs' load
  // changes less than the wall time.
  state.counters["first_cpu_us_per_file"] = firstCpu * 1e6 / files;
  state.counters["second_cpu_us_per_file"] = secondCpu * 1e6 / files;
}
BENCHMARK(BM_FileScannerFullScans)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
