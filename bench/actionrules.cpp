// The item commands' enabled set at a selection change: 10,000 selected
// e-mail rows of the All database, all of one client (every client read in
// one call of the index library, as the window reads them, or one by one
// for comparison) or of mixed clients.
#include <benchmark/benchmark.h>

#include "bench/benchdatafolder.h"
#include "mainwindow/commands/actionrules.h"
#include "store/alldatabase.h"
#include "tests/support/mapitem.h"

namespace {

using namespace ondo;

constexpr int32_t kClientField = 8;
constexpr int kRows = 10000;

TAllDatabase& Database() {
  static ondo::bench::TBenchDataFolder folder("actionrules");
  static TAllDatabase database(100, "All", "all", folder.Folder());
  static const bool filled = [] {
    if (!database.Load()) return false;
    Writer writer = database.GetWriter();
    for (int i = 0; i < 2 * kRows; ++i) {
      // Rows 0..9999 of Outlook, then 10000.. of mixed clients.
      test::TMapItem item({{2, "Message " + std::to_string(i)}, {kClientField, i < kRows || i % 3 == 0 ? "Outlook" : "Thunderbird"}});
      database.AddItem(writer, item, false);
    }
    return true;
  }();
  (void)filled;
  return database;
}

void Run(benchmark::State& state, bool bulk, bool mixed) {
  TAllDatabase& database = Database();
  std::vector<int32_t> items(kRows);
  for (int i = 0; i < kRows; ++i) items[static_cast<std::size_t>(i)] = i + (mixed ? kRows : 0);
  TSelectionSource source;
  source.tab = source.currentTab = kEmailTab;
  source.selectedCount = kRows;
  source.selectedItems = [&] { return items; };
  if (bulk) {
    source.clientsOf = [&](int32_t, const std::vector<int32_t>& of) {
      std::vector<std::string> texts;
      database.GetFieldTexts(of, {kClientField}, texts);
      return texts;
    };
  } else {
    source.clientOf = [&](int32_t, int32_t item) { return database.GetFieldText(kClientField, item); };
  }
  for (auto _ : state) benchmark::DoNotOptimize(UpdateActionButtons(ComputeSelectionFacts(source)));
}

// Every row of one client: each row is read, in one call (the window's way)
// or one lookup per row.
void BM_UpdateActionButtonsOneClientBulk(benchmark::State& state) { Run(state, true, false); }
void BM_UpdateActionButtonsOneClientRowByRow(benchmark::State& state) { Run(state, false, false); }
// Mixed clients: the reading ends as soon as the facts are settled.
void BM_UpdateActionButtonsMixedClients(benchmark::State& state) { Run(state, false, true); }
BENCHMARK(BM_UpdateActionButtonsOneClientBulk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateActionButtonsOneClientRowByRow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateActionButtonsMixedClients)->Unit(benchmark::kMillisecond);

}  // namespace
