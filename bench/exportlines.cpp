// Writing a result-list export of the most rows a file takes (65535 x 10
// columns) from a fake result list: the whole .csv file with its quoting and
// formula guard, and the whole workbook, the latter also with the Files
// tab's six default columns and with all 61 of the All database (goal: at
// most 10 s for the visible columns).
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "panes/list/exportlines.h"
#include "panes/list/exportworkbook.h"
#include "tests/support/numbered_items.h"

namespace ondo {
namespace {

using test::NumberedItems;

std::vector<TExportColumn> Columns(int count) {
  std::vector<TExportColumn> columns;
  for (int i = 0; i < count; ++i) columns.push_back({"Column " + std::to_string(i), i % 3, true, 0, i});
  return columns;
}

std::string FieldText(int32_t item, int column) {
  switch (column % 4) {
    case 0: return "/home/user/Documents/report, draft " + std::to_string(item) + ".odt";
    case 1: return std::to_string(item * 37);
    case 2: return "=HYPERLINK(\"x\")";
    default: return "2026-12-28 3:15 AM";
  }
}

void BM_ExportCsvFile(benchmark::State& state) {
  QTemporaryDir folder;
  const std::string path = folder.filePath("export.csv").toStdString();
  const auto columns = Columns(10);
  for (auto _ : state) {
    NumberedItems items(kExportRowLimit);
    const auto rows = CollectExportRows(items, columns, BuildColumnOrder(columns, false), kExportRowLimit, FieldText);
    benchmark::DoNotOptimize(SaveExportText(path, ExportText(rows, ',', TExportTarget::kCsvFile)));
  }
}
BENCHMARK(BM_ExportCsvFile)->Unit(benchmark::kMillisecond);

void BM_ExportWorkbook(benchmark::State& state) {
  QTemporaryDir folder;
  const std::string path = folder.filePath("export.xlsx").toStdString();
  const auto columns = Columns(static_cast<int>(state.range(0)));
  std::vector<int32_t> kinds;
  for (const TExportColumn& column : columns) kinds.push_back(column.kind);
  for (auto _ : state) {
    NumberedItems items(kExportRowLimit);
    const auto rows = CollectExportRows(items, columns, BuildColumnOrder(columns, false), kExportRowLimit, FieldText);
    benchmark::DoNotOptimize(WriteExportWorkbook(path, rows, kinds));
  }
}
BENCHMARK(BM_ExportWorkbook)->Arg(6)->Arg(10)->Arg(61)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace ondo
