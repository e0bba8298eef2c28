// A user tab's definition from a 2 GB data file (sparse: 600 rows, then a
// hole), which samples only the captions and the first 499 rows, and the
// preview page of a 50-column row filled into a 20 KB template. Both run
// over the real index library in a temporary data folder.
#include "store/tabs/tabdefinition.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench/benchdatafolder.h"
#include "store/tabs/previewtemplate.h"
#include "store/tabs/tabtable.h"

namespace {

namespace fs = std::filesystem;

// Sets both the width of the wide test row and the wrap point of the template loop, so that each
// placeholder names a column the row has.
constexpr int kColumns = 50;

struct BenchEnvironment {
  ondo::bench::TBenchDataFolder data{"tabs"};
  const std::string folder = data.Folder();
};

// The local static is built on the first call and then shared by both benchmarks, so the temporary
// data folder is set up once.
BenchEnvironment& Environment() {
  static BenchEnvironment environment;
  return environment;
}

// Tabs go only between cells and no line end is added: Row(3, "Caption") gives Caption0, Caption1
// and Caption2 with two tabs.
std::string Row(int columns, const std::string& value) {
  std::string row;
  for (int i = 0; i < columns; ++i) row += (i ? "\t" : "") + value + std::to_string(i);
  return row;
}

// The benchmark library may call a benchmark function several times while it settles the iteration
// count; looking the id up first keeps those calls from appending a second tab with the same id.
ondo::TabInfoPtr UserTab(int32_t id) {
  ondo::TabInfoPtr tab = ondo::LookupTabInfo(0, id);
  if (tab) return tab;
  tab = ondo::AppendTabInfo(0);
  tab->Name = "Bench";
  tab->TabId = tab->DatabaseId = id;
  tab->IniKey = "Tab0";
  return tab;
}

void BM_DefineTabFromSparseFile(benchmark::State& state) {
  BenchEnvironment& environment = Environment();
  const std::string file = environment.folder + "/big.table";
  {
    // The enclosing block closes the stream, so the rows are on file before the size is changed
    // below.
    std::ofstream out(file, std::ios::binary);
    out << Row(12, "Caption") << "\n";
    for (int i = 0; i < 600; ++i) out << Row(12, std::to_string(i) + ".") << "\n";
  }
  // Extending the file adds a hole that reads as zero bytes. The shift needs the 64-bit type,
  // since 2 << 30 is 2,147,483,648, one more than a 32-bit int holds.
  fs::resize_file(file, int64_t{2} << 30);
  ondo::TabInfoPtr tab = UserTab(1001);
  for (auto _ : state) benchmark::DoNotOptimize(ondo::DefineTabFromFile(*tab, "Tab0", file, nullptr));
  fs::remove(file);
}
BENCHMARK(BM_DefineTabFromSparseFile)->Unit(benchmark::kMillisecond);

void BM_FillPreviewTemplate(benchmark::State& state) {
  BenchEnvironment& environment = Environment();
  const std::string file = environment.folder + "/wide.txt";
  std::ofstream(file) << Row(kColumns, "Column") << "\n" << Row(kColumns, "value <&> ") << "\n";
  ondo::TabInfoPtr tab = UserTab(1002);
  tab->IniKey = "Tab1";
  ondo::DefineTabFromFile(*tab, "Tab1", file, nullptr);
  ondo::TDatabase* database = ondo::FindDatabase(1002);
  if (!database || !database->Load()) std::abort();
  // From here to the end of the function the name Row means this type and hides the helper
  // function used above.
  struct Row : ondo::TIndexItem {
    std::string GetFieldText(int32_t field) override { return "value <&> of field " + std::to_string(field); }
    bool HasFormattedText(int32_t) override { return false; }
    std::string GetFormattedText(int32_t) override { return {}; }
    int32_t MaxBodySize() override { return 0; }
  } row;
  if (database->AddItem(database->GetWriter(), row, false) != 0) std::abort();
  const int32_t item = database->LastAddedItem();
  std::string page = "<html><head><title>Row</title></head><body><table>\n";
  // Numbered placeholders count from 1 and captions from 0, so the first line holds FIELD_1 and
  // FIELD_$Column0$. The size is tested before a line is added, so the page ends slightly above
  // 20,480 bytes.
  for (int i = 0; page.size() < 20 * 1024; i = (i + 1) % kColumns) {
    page += "<tr><td>" + std::to_string(i) + "</td><td><!--FIELD_" + std::to_string(i + 1) + "_TEXT--></td>" +
            "<td><!--FIELD_$Column" + std::to_string(i) + "$_TEXT--></td></tr>\n";
  }
  page += "</table></body></html>\n";
  const std::string out = environment.folder + "/page.html";
  for (auto _ : state)
    benchmark::DoNotOptimize(ondo::FillPreviewTemplate(page, out, 1002, false, "file:///opt/ondo", 0, item));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
}
BENCHMARK(BM_FillPreviewTemplate)->Unit(benchmark::kMillisecond);

}  // namespace
