// Reading the saved searches at start-up: 1,000 saved-search files loaded
// one by one (LoadFromFile), each without a stored icon so that the icon scan
// runs too. The goal is at most 0.5 s for the 1,000, both for the files
// alone and for the start-up's list of local searches (LoadLocalSearches).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "search/saved/savedsearch.h"
#include "search/tree/searchnodedata.h"
#include "store/tabs/columntable.h"
#include "store/tabs/tabtable.h"

namespace {

constexpr int kFiles = 1000;
const char* const kCaptions[] = {"From", "Subject", "Date", "Size", "Type", "Source", "To", "Folder"};

struct TSavedSearchFolder {
  TSavedSearchFolder() {
    folder = (std::filesystem::temp_directory_path() / ("ondo-bench-searches-" + std::to_string(getpid()))).string();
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
  ~TSavedSearchFolder() {
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    ondo::ClearTabTable(0);
  }
  std::string folder;
};

const TSavedSearchFolder& Files() {
  static TSavedSearchFolder files;
  return files;
}

void BM_LoadThousandSavedSearches(benchmark::State& bench) {
  const TSavedSearchFolder& files = Files();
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
  const TSavedSearchFolder& files = Files();
  for (auto _ : bench) {
    ondo::TDynamicSearchNodeDataArray list;
    ondo::LoadLocalSearches(files.folder, true, list);
    if (list.size() != kFiles) bench.SkipWithError("not every saved search loaded");
    benchmark::DoNotOptimize(list.data());
  }
  bench.SetItemsProcessed(static_cast<int64_t>(bench.iterations()) * kFiles);
}
BENCHMARK(BM_LoadLocalSearches)->Unit(benchmark::kMillisecond);

}  // namespace
