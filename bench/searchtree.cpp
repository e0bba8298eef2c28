// The searches tree at start-up and shutdown: a tree of 5,000 nodes (500
// folders of 9 searches each) read from its file and bound to the node data
// of its 4,500 saved searches, and written back. The goals are at most
// 200 ms for the load with the binding and 100 ms for a save.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "search/savedsearch.h"
#include "search/searchnodedata.h"
#include "search/searchtree.h"
#include "search/treemanager.h"
#include "store/tabtable.h"

namespace {

constexpr int kFolders = 500;
constexpr int kSearchesPerFolder = 9;

struct TBenchTree {
  TBenchTree() : manager(tree) {
    folder = (std::filesystem::temp_directory_path() / ("ondo-bench-tree-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(folder);
    ondo::TabInfoPtr tab = ondo::AppendTabInfo(0);
    tab->Name = "Files";
    tab->TabId = 0;
    for (int f = 0; f < kFolders; ++f) {
      ondo::TTreeNode* node = manager.AddFolderNode(nullptr, "Folder " + std::to_string(f));
      for (int s = 0; s < kSearchesPerFolder; ++s) {
        ondo::TSearchState state(static_cast<uint32_t>(f * kSearchesPerFolder + s + 1), 4, 1);
        state.TabName = "Files";
        state.SetFolder(folder);
        state.SetBaseName("Search " + std::to_string(f) + "-" + std::to_string(s));
        state.SaveToFile();
        ondo::LocalSearches().push_back(ondo::CreateSearchNodeData(state.GetFilePath(), true));
        manager.AddSearchNode(node, ondo::LocalSearches().back().get());
      }
    }
    manager.noFitCount = 1;
    manager.treeFile = folder + "/searchestree.ini";
    manager.SaveToFile();
  }
  ~TBenchTree() {
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    ondo::FreeLocalSearches();
    ondo::ClearTabTable(0);
  }
  std::string folder;
  ondo::TSearchTree tree;
  ondo::TTreeManager manager;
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
