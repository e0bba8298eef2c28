// A drag over the saved-searches tree with 2,000 saved searches (200 folders
// of 10, all expanded): the drop zone, the target and the drop mark computed
// for one mouse move (goal: at most 1 ms per move), and the tree view's
// visible rows painted while the drag runs (goal: at most 5 ms). Runs on the
// offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QPixmap>

#include <filesystem>
#include <string>

#include "panes/searchestreeview.h"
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
  TBenchTree() : manager(tree), view(tree) {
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
};

void BM_DragOverMove(benchmark::State& state) {
  TBenchTree bench;
  ondo::TTreeInteraction interaction(bench.manager, bench.view, [] { return int64_t{0}; });
  const int rows = bench.tree.VisibleCount();
  int y = 0;
  for (auto _ : state) {
    // A move near the bottom of the tree: the longest walk.
    y = (rows - 3) * kRowHeight + (y + 5) % kRowHeight;
    benchmark::DoNotOptimize(interaction.OnDragOver(&bench.manager, 10, y));
    benchmark::DoNotOptimize(bench.manager.dropMarkNode);
  }
}
BENCHMARK(BM_DragOverMove)->Unit(benchmark::kMicrosecond);

void BM_PaintRowsDuringDrag(benchmark::State& state) {
  TBenchTree bench;
  ondo::TSearchesTreeView view(bench.manager, "SearchesTree");
  view.resize(300, 600);
  view.show();
  QApplication::processEvents();
  bench.manager.dragging = true;
  ondo::TTreeNode* folder = bench.tree.TopNodes()[1];
  bench.manager.dropTargetNode = folder->FirstChild();
  bench.manager.dropMarkNode = folder->FirstChild();
  QPixmap target(view.viewport()->size());
  for (auto _ : state) {
    view.viewport()->render(&target);
  }
  bench.manager.dragging = false;
}
BENCHMARK(BM_PaintRowsDuringDrag)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
