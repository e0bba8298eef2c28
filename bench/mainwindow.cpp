// The main window's paint and idle costs: a page of 60 result rows of six
// columns painted into row images (plain, and with three highlighted terms;
// without the text cache, with it, and with it emptied first),
// and an idle pass of the desktop window with nothing due. Runs on the
// offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFontMetrics>
#include <cstdlib>
#include <string>

#include "bench/widgetbenchmain.h"
#include "core/workerthreads.h"
#include "mainwindow/mainform.h"
#include "mainwindow/rowpainter.h"

namespace ondo {
namespace {

std::vector<std::vector<TPaintCell>> SixColumns(int row, bool hits) {
  const QString texts[] = {QString("report-%1.txt").arg(row), "Text Document", "/home/user/documents/projects/2026",
                           "12/28/2026 3:04 AM", QString("%1 KB").arg(row * 7), "user"};
  const int widths[] = {180, 110, 220, 130, 70, 80};
  std::vector<TPaintCell> cells;
  for (int i = 0; i < 6; ++i) {
    TPaintCell cell;
    cell.text = texts[i];
    cell.width = widths[i];
    cell.rightAlign = i == 4;
    if (hits && i < 3) cell.hits = {{0, 3, 0}, {4, 3, 1}, {8, 2, 2}};
    cells.push_back(cell);
  }
  return {cells};
}

// Arguments: hits (0/1), the text cache (0 none, 1 kept across pages as the
// list pane keeps it, 2 emptied before each page: a first paint).
void PaintPage(benchmark::State& state) {
  const bool hits = state.range(0) != 0;
  const int caching = static_cast<int>(state.range(1));
  TRowTextCache cache;
  const QFontMetrics metrics(QApplication::font());
  const TTextMeasurer measure = [&metrics](const QString& text) { return metrics.horizontalAdvance(text); };
  TRowPaintContext context;
  context.lineHeight = 18;
  context.palette = QApplication::palette();
  std::vector<std::vector<std::vector<TPaintCell>>> rows;
  for (int i = 0; i < 60; ++i) rows.push_back(SixColumns(i, hits));
  QImage image(800, 18, QImage::Format_RGB32);
  if (caching != 0) context.textCache = &cache;
  for (auto _ : state) {
    if (caching == 2) cache.Clear();
    for (int i = 0; i < 60; ++i) {
      context.selected = i == 3;
      PaintItemRow(image, rows[i], context, measure);
    }
    benchmark::DoNotOptimize(image.bits());
  }
  const char* cached[] = {"no text cache", "text cache", "first paint"};
  state.SetLabel(std::string(hits ? "60 rows x 6 columns, three terms, " : "60 rows x 6 columns, ") +
                 cached[caching]);
}
BENCHMARK(PaintPage)->ArgsProduct({{0, 1}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

void IdlePassWithNothingDue(benchmark::State& state) {
  SetWorkerThreads(MakeStandInWorkerThreads());
  TStartupFacts facts;
  TDesktopMainForm window(facts);
  for (auto _ : state) benchmark::DoNotOptimize(window.AppIdle());
  window.close();
  SetWorkerThreads(nullptr);
}
BENCHMARK(IdlePassWithNothingDue)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ondo

int main(int argc, char** argv) { return ondo::bench::RunWidgetBenchmarks(argc, argv); }
