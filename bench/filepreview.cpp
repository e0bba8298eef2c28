// The file preview's document viewer: page 1 of a 300-page PDF shown, the
// start of a 20 MB document shown with the first read cut at the time limit,
// and how soon the marking of hits stops after a key press.
#include <benchmark/benchmark.h>

#include <QPainter>
#include <QPdfWriter>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "bench/benchdatafolder.h"
#include "bench/widgetbenchmain.h"
#include "panes/preview/documenthits.h"
#include "panes/preview/documentview.h"
#include "panes/preview/ioredirect.h"
#include "scanning/usersearch/searchstate.h"
#include "store/alldatabase.h"

namespace {

using namespace ondo;
using Clock = std::chrono::steady_clock;

// Created on first use and shared by the benchmarks below, so a generated document is still there
// when a benchmark function is called again.
ondo::bench::TBenchDataFolder& Folder() {
  static ondo::bench::TBenchDataFolder folder("filepreview");
  return folder;
}

std::string PdfOf300Pages() {
  const std::string path = Folder().Folder() + "/pages.pdf";
  if (std::filesystem::exists(path)) return path;
  QPdfWriter writer(QString::fromStdString(path));
  // At 72 dpi one painter unit is one point, so the text rectangle below is 520 by 720 points.
  writer.setResolution(72);
  QPainter painter(&writer);
  for (int page = 0; page < 300; ++page) {
    // The writer starts on its first page, so a break is needed only before the later ones;
    // breaking at page 0 too would leave a blank first page and make 301.
    if (page > 0) writer.newPage();
    QString text;
    for (int line = 0; line < 40; ++line) text += QString("Page %1 line %2 of the wombat report\n").arg(page).arg(line);
    painter.drawText(QRect(40, 40, 520, 720), Qt::AlignLeft, text);
  }
  // The painter is destroyed before the writer it draws on, and both before the caller gets the
  // path, so the PDF is finished when it is opened.
  return path;
}

std::string TwentyMegabyteDocument() {
  const std::string path = Folder().Folder() + "/large.rtf";
  if (std::filesystem::exists(path)) return path;
  std::ofstream out(path, std::ios::binary);
  out << "{\\rtf1\\ansi ";
  std::string line;
  // Counts the bytes of the lines alone, up to 20,971,520. The running count is also put into each
  // line, which makes the lines differ.
  for (long long written = 0; written < 20LL << 20; written += static_cast<long long>(line.size())) {
    line = "A line of the large document with a zebra and some more words " + std::to_string(written) + "\\par\n";
    out << line;
  }
  out << "}";
  return path;
}

std::string Converter() { return std::string(ONDO_BENCH_LIBRARY_DIR) + "/ondo-textextractor"; }

void BM_PdfFirstPage(benchmark::State& state) {
  const std::string pdf = PdfOf300Pages();
  TDocumentView view;
  view.resize(800, 600);
  for (auto _ : state) {
    TIORedirect redirect(true, {});
    if (!view.ViewFile(pdf, &redirect, 0)) state.SkipWithError("not shown");
    // Grabbing paints the widget at once into an image. Without it the time would cover the
    // opening but not the drawing of the page.
    const QImage page = view.PdfView()->grab(QRect(0, 0, 800, 600)).toImage();  // page 1 painted
    benchmark::DoNotOptimize(page);
  }
}
BENCHMARK(BM_PdfFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LargeDocumentStartWithCut(benchmark::State& state) {
  const std::string file = TwentyMegabyteDocument();
  TDocumentView view;
  view.SetConverterProgram(Converter());
  view.resize(800, 600);
  int cuts = 0;
  for (auto _ : state) {
    // The third callback counts the cuts. It refers to a local declared outside the loop, which
    // outlives each redirect.
    TIORedirect redirect(true, {{}, {}, [&] { ++cuts; }});
    // Started just before the viewing and stopped just after it, so the limit applies to the
    // viewing alone.
    redirect.StartTimeLimit();
    if (!view.ViewFile(file, &redirect, 0)) state.SkipWithError("not shown");
    redirect.StopTimeLimit();
  }
  // Reports 1 only if the cuts equal the rounds: two cuts in three rounds give 0.
  state.counters["cut"] = cuts == static_cast<int>(state.iterations()) ? 1 : 0;
}
BENCHMARK(BM_LargeDocumentStartWithCut)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Marking a long document's hits while a key goes down 20 ms in: the time
// from the press to the end of the marking.
void BM_MarkingStopsAfterAKey(benchmark::State& state) {
  // Static, so the database is loaded once although the benchmark function may be called several
  // times.
  static TAllDatabase database(100, "All", "all", Folder().Folder());
  static const bool loaded = database.Load();
  if (!loaded) {
    state.SkipWithError("no database");
    return;
  }
  TUserSearch search;
  TSearchTerms& terms = search.SelectTab(database.GetId());
  terms.SetTerm("zebra", -1);
  const std::string textFile = Folder().Folder() + "/hits.txt";
  {
    std::ofstream out(textFile);
    for (int i = 0; i < 200000; ++i) out << "a zebra line " << i << "\n";
  }
  TDocumentView view;
  TIORedirect redirect(true, {});
  if (!view.ViewFile(textFile, &redirect, 4005)) {
    state.SkipWithError("not shown");
    return;
  }
  double worstMs = 0;
  for (auto _ : state) {
    // Removes the marks of the round before, so each round has the full marking work ahead of it.
    view.ClearHighlights(1, 0x7FFFFFFF);
    const auto start = Clock::now();
    Clock::time_point pressed{};
    THitMarkingSources sources;
    sources.terms = &terms;
    sources.database = &database;
    // Plays the key press. The first poll later than 20 ms records its own time as the press, and
    // from then on the answer stays true. Polls at 15 and 27 ms answer false and true; if the
    // marking then ends at 30 ms, the result is 3 ms.
    sources.inputPending = [&] {
      if (pressed == Clock::time_point{} && Clock::now() - start > std::chrono::milliseconds(20)) pressed = Clock::now();
      return pressed != Clock::time_point{};
    };
    MarkDocumentHits(view, sources);
    // Without a recorded press, because no poll came after 20 ms, the round counts as 0.
    const double ms = pressed == Clock::time_point{}
                          ? 0
                          : std::chrono::duration<double, std::milli>(Clock::now() - pressed).count();
    // The slowest round is kept, since an average would hide a single late stop.
    worstMs = std::max(worstMs, ms);
  }
  state.counters["stop_after_key_ms"] = worstMs;
}
BENCHMARK(BM_MarkingStopsAfterAKey)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) { return ondo::bench::RunWidgetBenchmarks(argc, argv); }
