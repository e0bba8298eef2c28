// An incremental scan against a full walk of the same tree: 100,000 files
// in 1,000 folders, 100 of them changed (and 1,000, one in every folder). The incremental side measures what
// the scan does from its start: read the monitor's notifications, queue
// them, choose the roots and look at each changed path; the full side walks
// every folder with the folder walker. Neither writes to an index, so the
// two compare the walking work alone.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/walkloop.h"
#include "scanning/files/changequeue.h"
#include "scanning/files/dirmon.h"
#include "scanning/files/fileitem.h"
#include "scanning/files/folderwalk.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFolders = 1000;
constexpr int kFilesPerFolder = 100;
constexpr int kMostChanged = 1000;

const std::string& Tree() {
  static const std::string root = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string path = std::string(tmp != nullptr ? tmp : "/tmp") + "/ondo-bench-incremental-XXXXXX";
    if (mkdtemp(path.data()) == nullptr) return std::string();
    for (int f = 0; f < kFolders; ++f) {
      const fs::path folder = fs::path(path) / ("f" + std::to_string(f / 100)) / ("g" + std::to_string(f));
      fs::create_directories(folder);
      for (int i = 0; i < kFilesPerFolder; ++i) std::ofstream(folder / ("file" + std::to_string(i) + ".txt")) << i;
    }
    std::atexit([] { fs::remove_all(Tree()); });
    return path;
  }();
  return root;
}

// The i-th of `changed` files, spread evenly over the folders.
std::string ChangedFile(int i, int changed) {
  const int folder = i * (kFolders / changed);
  return Tree() + "/f" + std::to_string(folder / 100) + "/g" + std::to_string(folder) + "/file" + std::to_string(i) +
         ".txt";
}

void BM_FullWalk(benchmark::State& state) {
  const std::string root = Tree();
  std::int64_t entries = 0;
  for (auto _ : state) ondo::bench::WalkTreeAlone(root, false, &entries);
  state.SetItemsProcessed(entries);
}
BENCHMARK(BM_FullWalk)->Unit(benchmark::kMillisecond);

void BM_IncrementalScan(benchmark::State& state) {
  ondo::TDSDirMon monitor;
  monitor.SetFolder(Tree());
  monitor.SetSubtree(true);
  monitor.SetKinds(211);
  monitor.SetActive(true);
  monitor.WaitReady(600000);
  ondo::TChangeQueueHooks hooks;
  hooks.gathering = [] { return true; };
  ondo::TChangeQueue queue(hooks);
  const int changed = static_cast<int>(state.range(0));
  std::int64_t walked = 0;
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < changed; ++i) std::ofstream(ChangedFile(i, changed), std::ios::app) << round;
    ++round;
    queue.ClearRecentChanges();
    state.ResumeTiming();
    monitor.Sync(10000);
    ondo::DrainDirMonChanges(monitor, [&](const std::string& path, int action) { queue.QueueDirectoryChange(path, action); });
    queue.TakeChangedRoots(true);
    for (const ondo::TChangeEntry& root : queue.TakeChangedRoots(false)) {
      ondo::TDirectoryEntry entry;
      benchmark::DoNotOptimize(ondo::ReadDirectoryEntry(root.path, entry));
      ++walked;
    }
  }
  if (walked != static_cast<std::int64_t>(state.iterations()) * changed) state.SkipWithError("changes were lost");
  state.SetItemsProcessed(walked);
}
BENCHMARK(BM_IncrementalScan)->Arg(100)->Arg(kMostChanged)->Unit(benchmark::kMillisecond);

}  // namespace
