// A drag over the saved-searches tree with 2,000 saved searches (200 folders
// of 10, all expanded): the drop zone, the target and the drop mark computed
// for one mouse move (goal: at most 1 ms per move), and the tree view's
// visible rows painted while the drag runs (goal: at most 5 ms). Runs on the
// offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QPixmap>

#include <string>

#include "bench/benchsearchtree.h"
#include "bench/widgetbenchmain.h"
#include "panes/searches/searchestreeview.h"
#include "search/tree/treeinteraction.h"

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
  TBenchTree() : manager(tree), view(tree), searches("drag", manager, kFolders, kSearchesPerFolder) {
    for (ondo::TTreeNode* node : tree.TopNodes()) tree.Expand(node);
    manager.noFitCount = 1;
    manager.SetSingleSelection(tree.TopNodes().front()->FirstChild());
  }
  ondo::TSearchTree tree;
  ondo::TTreeManager manager;
  TBenchView view;
  ondo::bench::TBenchSearchFolder searches;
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

int main(int argc, char** argv) { return ondo::bench::RunWidgetBenchmarks(argc, argv); }
