// The searches pane's start-up and menus with 2,000 saved searches (200
// folders of 10): both trees set up from their files and the saved-search
// files (the local searches read, the tree file loaded and bound, the
// default favourites, the unlisted files, the organising sort; goal: at
// most 500 ms), "favlist.ini" compared with nothing changed (goal: at most
// 2 ms), and the Searches menu filled and emptied (goal: at most 100 ms).
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QMenu>

#include <filesystem>
#include <string>

#include "bench/benchsearchtree.h"
#include "bench/widgetbenchmain.h"
#include "core/settings/adminini.h"
#include "core/settings/buildidentity.h"
#include "mainwindow/searches/favoriteslist.h"
#include "mainwindow/searches/savedsearchcommands.h"
#include "mainwindow/searches/searchtreesetup.h"
#include "search/tree/searchtrees.h"

namespace {

constexpr int kFolders = 200;
constexpr int kSearchesPerFolder = 10;

struct TBenchTrees {
  TBenchTrees() : saved(savedTree), favorites(favoritesTree), searches("pane", saved, kFolders, kSearchesPerFolder) {
    saved.treeFile = searches.Folder() + "/searchestree.ini";
    favorites.treeFile = searches.Folder() + "/favtree.ini";
    saved.noFitCount = favorites.noFitCount = 1;
    saved.SaveToFile();
    ini = std::make_unique<ondo::TAdminIni>(searches.Folder() + "/state.ini");
  }
  ondo::TSearchTree savedTree, favoritesTree;
  ondo::TTreeManager saved, favorites;
  ondo::bench::TBenchSearchFolder searches;
  std::unique_ptr<ondo::TAdminIni> ini;
};

void BM_SetUpBothTrees(benchmark::State& state) {
  TBenchTrees bench;
  for (auto _ : state) {
    state.PauseTiming();
    bench.savedTree.Clear();
    bench.favoritesTree.Clear();
    std::filesystem::remove(bench.favorites.treeFile);
    bench.ini->DeleteKey("General", "SearchesOrganizeVer");
    state.ResumeTiming();
    ondo::FreeLocalSearches();
    ondo::LoadLocalSearches(bench.searches.Folder(), true, ondo::LocalSearches());
    ondo::TSearchTreesSetup setup;
    setup.savedRebuilt = !ondo::LoadSearchTreeFile(bench.saved);
    bench.saved.AttachNodeData();
    ondo::SetUpFavoritesTree(bench.favorites, ondo::kEditionStandard, false, setup);
    ondo::AddUnlistedSavedSearches(bench.saved, bench.searches.Folder());
    ondo::OrganizeSearchTrees(*bench.ini, bench.saved, bench.favorites, false, setup);
    benchmark::DoNotOptimize(bench.saved.Tree().Count());
  }
}
BENCHMARK(BM_SetUpBothTrees)->Unit(benchmark::kMillisecond);

void BM_SyncFavoritesListUnchanged(benchmark::State& state) {
  TBenchTrees bench;
  int added = 0;
  for (ondo::TTreeNode* folder : bench.savedTree.TopNodes()) {
    ondo::TTreeNode* search = folder->FirstChild();
    if (added++ < 11) bench.favorites.AddSearchNode(nullptr, search->data, search->Caption());
  }
  const std::string path = bench.searches.Folder() + "/favlist.ini";
  ondo::SyncFavoritesList(path, &bench.favorites);
  for (auto _ : state) benchmark::DoNotOptimize(ondo::SyncFavoritesList(path, &bench.favorites));
}
BENCHMARK(BM_SyncFavoritesListUnchanged)->Unit(benchmark::kMicrosecond);

void BM_SearchesMenu(benchmark::State& state) {
  TBenchTrees bench;
  QMenu menu;
  for (auto _ : state) {
    ondo::FillSearchesMenu(&menu, bench.savedTree.TopNodes(), nullptr, [](ondo::TSearchNodeData*) {});
    ondo::ClearSearchesMenu(&menu);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}
BENCHMARK(BM_SearchesMenu)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return ondo::bench::RunWidgetBenchmarks(argc, argv); }
