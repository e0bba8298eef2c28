// Reading the saved searches at start-up: 1,000 saved-search files loaded
// one by one (LoadFromFile), each without a stored icon so that the icon scan
// runs too. The goal is at most 0.5 s for the 1,000, both for the files
// alone and for the start-up's list of local searches (LoadLocalSearches).
// Then 2,000 searches of the Files tab as the program writes them (all 61
// columns of the All database): the start-up's list, which reads each
// file's head, beside the same list with every search then read whole.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "search/saved/savedsearch.h"
#include "search/tree/searchnodedata.h"
#include "store/tabs/columnsets.h"
#include "store/tabs/columntable.h"
#include "store/tabs/tabtable.h"

namespace {

constexpr int kFiles = 1000;
const char* const kCaptions[] = {"From", "Subject", "Date", "Size", "Type", "Source", "To", "Folder"};

// A temporary folder of the benchmark's own, removed at the end.
struct TBenchFolder {
  explicit TBenchFolder(const std::string& name)
      : folder((std::filesystem::temp_directory_path() / ("ondo-bench-" + name + "-" + std::to_string(getpid())))
                   .string()) {}
  ~TBenchFolder() {
    std::error_code error;
    std::filesystem::remove_all(folder, error);
  }
  TBenchFolder(const TBenchFolder&) = delete;
  TBenchFolder& operator=(const TBenchFolder&) = delete;
  std::string folder;
};

// Made at the first use, kept to the end.
template <class T>
const T& Once() {
  static T value;
  return value;
}

struct TSavedSearchFolder : TBenchFolder {
  TSavedSearchFolder() : TBenchFolder("searches") {
    ondo::TabInfoPtr tab = ondo::AppendTabInfo(0);
    tab->Name = "Email";
    tab->TabId = 2;
    int32_t field = 1;
    for (const char* caption : kCaptions) {
      tab->Columns.emplace_back();
      ondo::SetColumnInfo(tab->Columns.back(), caption, field++, false, false, ondo::kColumnText, 100);
    }
    for (int i = 0; i < kFiles; ++i) {
      ondo::TSearchState state(static_cast<uint32_t>(i + 1));
      state.TabName = "Email";
      state.Search = "report " + std::to_string(i) + " caf\xC3\xA9";
      int32_t place = 0;
      for (const char* caption : kCaptions) {
        auto column = std::make_unique<ondo::TColSearchState>();
        column->Name = caption;
        column->Search = place == 1 ? "budget" : "";
        column->ColIndex = place++;
        column->Width = 120;
        state.AddColState(column);
      }
      state.SortSpec().AddKey(3, true);
      state.SetFolder(folder);
      state.SetBaseName("Search " + std::to_string(i));
      state.SaveToFile();  // icon -1: the reader scans the file for one
    }
  }
  ~TSavedSearchFolder() { ondo::ClearTabTable(0); }
};

void BM_LoadThousandSavedSearches(benchmark::State& bench) {
  const TSavedSearchFolder& files = Once<TSavedSearchFolder>();
  for (auto _ : bench) {
    int32_t icons = 0;
    for (int i = 0; i < kFiles; ++i) {
      ondo::TSearchState state(1);
      state.SetFolder(files.folder);
      state.SetBaseName("Search " + std::to_string(i));
      state.LoadFromFile();
      icons += state.IconIndex;
    }
    benchmark::DoNotOptimize(icons);
  }
  bench.SetItemsProcessed(static_cast<int64_t>(bench.iterations()) * kFiles);
}
BENCHMARK(BM_LoadThousandSavedSearches)->Unit(benchmark::kMillisecond);

void BM_LoadLocalSearches(benchmark::State& bench) {
  const TSavedSearchFolder& files = Once<TSavedSearchFolder>();
  for (auto _ : bench) {
    ondo::TDynamicSearchNodeDataArray list;
    ondo::LoadLocalSearches(files.folder, true, list);
    if (list.size() != kFiles) bench.SkipWithError("not every saved search loaded");
    benchmark::DoNotOptimize(list.data());
  }
  bench.SetItemsProcessed(static_cast<int64_t>(bench.iterations()) * kFiles);
}
BENCHMARK(BM_LoadLocalSearches)->Unit(benchmark::kMillisecond);

constexpr int kWideFiles = 2000;

struct TWideSearchFolder : TBenchFolder {
  TWideSearchFolder() : TBenchFolder("wide") {
    ondo::TabInfoPtr tab = ondo::AppendTabInfo(0);
    tab->Name = "Files";
    tab->TabId = ondo::kFilesTabId;
    for (const ondo::TColumnDef& c : ondo::AllColumnSet()) {
      tab->Columns.emplace_back();
      ondo::SetColumnInfo(tab->Columns.back(), c.caption, c.fieldId, c.rightAlign, c.keepRightEnd, c.kind, c.width);
    }
    for (int i = 0; i < kWideFiles; ++i) {
      ondo::TSearchState state(static_cast<uint32_t>(i + 1), 4, 1);
      state.TabName = "Files";
      int32_t place = 0;
      for (const ondo::TColumnDef& c : ondo::AllColumnSet()) {
        auto column = std::make_unique<ondo::TColSearchState>();
        column->Name = c.caption;
        column->Search = place == 1 ? "files=" : "";
        column->Visible = place < 6;
        column->ColIndex = place++;
        column->Width = c.width;
        state.AddColState(column);
      }
      state.SortSpec().AddKey(4, true);
      state.SetFolder(folder);
      state.SetBaseName("Wide " + std::to_string(i));
      state.SaveToFile();
    }
  }
};

// state.range(0): 0 the start-up's head reads alone, 1 each search then read
// whole as when it is opened.
void BM_LoadTwoThousandWideSearches(benchmark::State& bench) {
  const TWideSearchFolder& files = Once<TWideSearchFolder>();
  for (auto _ : bench) {
    ondo::TDynamicSearchNodeDataArray list;
    ondo::LoadLocalSearches(files.folder, true, list);
    if (list.size() != kWideFiles) bench.SkipWithError("not every saved search loaded");
    if (bench.range(0) == 1) {
      for (const auto& data : list) benchmark::DoNotOptimize(data->SavedState()->ColStateCount());
    }
    benchmark::DoNotOptimize(list.data());
  }
  bench.SetItemsProcessed(static_cast<int64_t>(bench.iterations()) * kWideFiles);
}
BENCHMARK(BM_LoadTwoThousandWideSearches)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
