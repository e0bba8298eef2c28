// The searches tree at start-up and shutdown: a tree of 5,000 nodes (500
// folders of 9 searches each) read from its file and bound to the node data
// of its 4,500 saved searches, and written back. The goals are at most
// 200 ms for the load with the binding and 100 ms for a save.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/benchsearchtree.h"

namespace {

constexpr int kFolders = 500;
constexpr int kSearchesPerFolder = 9;

struct TBenchTree {
  TBenchTree() : manager(tree), searches("tree", manager, kFolders, kSearchesPerFolder) {
    manager.noFitCount = 1;
    manager.treeFile = searches.Folder() + "/searchestree.ini";
    manager.SaveToFile();
  }
  ondo::TSearchTree tree;
  ondo::TTreeManager manager;
  ondo::bench::TBenchSearchFolder searches;
};

TBenchTree& Bench() {
  static TBenchTree bench;
  return bench;
}

void BM_LoadAndAttachTree(benchmark::State& state) {
  TBenchTree& bench = Bench();
  for (auto _ : state) {
    std::string error;
    if (!bench.manager.LoadFromFile({}, &error)) state.SkipWithError(error.c_str());
    bench.manager.AttachNodeData();
    if (bench.tree.Count() != kFolders * (kSearchesPerFolder + 1)) state.SkipWithError("nodes lost");
  }
}
BENCHMARK(BM_LoadAndAttachTree)->Unit(benchmark::kMillisecond);

void BM_SaveTree(benchmark::State& state) {
  TBenchTree& bench = Bench();
  for (auto _ : state) {
    if (!bench.manager.SaveToFile()) state.SkipWithError("not saved");
  }
}
BENCHMARK(BM_SaveTree)->Unit(benchmark::kMillisecond);

}  // namespace
