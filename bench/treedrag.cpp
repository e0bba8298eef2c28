// A drag over the saved-searches tree with 2,000 saved searches (200 folders
// of 10, all expanded): the drop zone, the target and the drop mark computed
// for one mouse move. The goal is at most 1 ms per move.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "search/savedsearch.h"
#include "search/searchnodedata.h"
#include "search/searchtree.h"
#include "search/treeinteraction.h"
#include "search/treemanager.h"
#include "store/tabtable.h"

namespace {

constexpr int kFolders = 200;
constexpr int kSearchesPerFolder = 10;
constexpr int kRowHeight = 18;

// Rows in visible order, as a tree control lays them out.
class TBenchView : public ondo::TTreeViewPort {
 public:
  explicit TBenchView(ondo::TSearchTree& tree) : tree_(tree) {}
  ondo::TTreeNode* NodeAt(int, int y, int& zone) const override {
    const auto visible = tree_.VisibleNodes();
    const int row = y / kRowHeight;
    zone = 0;
    if (row < 0 || row >= static_cast<int>(visible.size())) return nullptr;
    zone = ondo::TTreeManager::DropZone(y, row * kRowHeight, (row + 1) * kRowHeight);
    return visible[static_cast<size_t>(row)];
  }

 private:
  ondo::TSearchTree& tree_;
};

struct TBenchTree {
  TBenchTree() : manager(tree), view(tree), interaction(manager, view, [] { return int64_t{0}; }) {
    folder = (std::filesystem::temp_directory_path() / ("ondo-bench-drag-" + std::to_string(getpid()))).string();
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
      tree.Expand(node);
    }
    manager.noFitCount = 1;
    manager.SetSingleSelection(tree.TopNodes().front()->FirstChild());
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
  TBenchView view;
  ondo::TTreeInteraction interaction;
};

void BM_DragOverMove(benchmark::State& state) {
  TBenchTree bench;
  const int rows = bench.tree.VisibleCount();
  int y = 0;
  for (auto _ : state) {
    // A move near the bottom of the tree: the longest walk.
    y = (rows - 3) * kRowHeight + (y + 5) % kRowHeight;
    benchmark::DoNotOptimize(bench.interaction.OnDragOver(&bench.manager, 10, y));
    benchmark::DoNotOptimize(bench.manager.dropMarkNode);
  }
}
BENCHMARK(BM_DragOverMove)->Unit(benchmark::kMicrosecond);

}  // namespace
