// The inotify watches a directory monitor of this machine's "/" sets: on
// every folder of the disk, and on the folders that the walk enters with the
// default indexed-folder list (the system's trees, the temporary folders and
// the user's cache excluded). The "watches" counter is the number of
// watches; the time is that of watching the tree.
#include <benchmark/benchmark.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "scanning/files/contentdecisions.h"
#include "scanning/files/indexedfolders.h"
#include "scanning/varconduit.h"
#include "scanning/files/watchtree.h"

namespace {

// The default list with its hierarchy bits, as the scanner thread reads it.
const std::vector<ondo::TIndexedFolderEntry>& DefaultList() {
  static const std::vector<ondo::TIndexedFolderEntry> list = [] {
    ondo::IScannerVarConduit view = ondo::GetScannerVarConduit(true);
    view->CreateIndexedFolders();
    view->ClearIndexedFolders();
    for (const std::string& folder : ondo::DefaultExcludedFolders()) {
      view->AddIndexedFolder(folder, ondo::kFolderNothing);
    }
    ondo::SortIndexedFolders(*view);
    std::vector<ondo::TIndexedFolderEntry> entries;
    for (int i = 0; i < view->IndexedFolderCount(); ++i) {
      entries.push_back({view->GetIndexedFolder(i), view->GetIndexedFolderState(i)});
    }
    return entries;
  }();
  return list;
}

void WatchRoot(benchmark::State& state, const ondo::TFolderFilter& filter) {
  std::size_t watches = 0;
  bool missing = false;
  for (auto _ : state) {
    const int fd = inotify_init1(IN_CLOEXEC);
    if (fd < 0) {
      state.SkipWithError("no inotify descriptor");
      return;
    }
    {
      ondo::TWatchTree tree(fd, "/", ondo::kNotifyFileName | ondo::kNotifyDirName, true, nullptr, filter);
      tree.WatchRoot();
      tree.WatchBelow("");
      watches = tree.WatchCount();
      missing = tree.WatchesMissing();
    }
    close(fd);  // drops every watch
  }
  if (missing) state.SkipWithError("out of inotify watches");
  state.counters["watches"] = static_cast<double>(watches);
}

void BM_WatchEveryFolder(benchmark::State& state) { WatchRoot(state, nullptr); }
BENCHMARK(BM_WatchEveryFolder)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WatchDefaultScope(benchmark::State& state) {
  ondo::TScopeFacts facts;
  facts.folders = &DefaultList();
  facts.diskRoots = {"/"};
  auto scope = std::make_shared<const ondo::TScopeSnapshot>(facts);
  WatchRoot(state, [scope](const std::string& folder) { return scope->Descends(folder); });
}
BENCHMARK(BM_WatchDefaultScope)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
