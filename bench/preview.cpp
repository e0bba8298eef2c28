// Hit highlighting in a plain text-browser preview: a 1 MB HTML page in a
// QTextDocument, the time to the first marked hit, and one later step.
#include <benchmark/benchmark.h>

#include <QTextDocument>
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "bench/widgetbenchmain.h"
#include "panes/preview/browsersearch.h"
#include "panes/preview/textdocsurface.h"
#include "tests/panes/fake_surface.h"

namespace {

// About 1 MB of HTML: paragraphs of words, "needle" in every 40th one.
const QString& BigPage() {
  static const QString page = [] {
    std::string html = "<html><body>";
    for (int p = 0; html.size() < 1024 * 1024; ++p) {
      html += "<p>Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor "
              "incididunt ut labore et dolore magna aliqua";
      if (p % 40 == 39) html += " needle";
      html += ".</p>\r\n";
    }
    return QString::fromStdString(html + "</body></html>");
  }();
  return page;
}

struct Fixture {
  Fixture() {
    document.setHtml(BigPage());
    surface = std::make_unique<ondo::TTextDocumentSurface>(&document);
  }
  QTextDocument document;
  std::unique_ptr<ondo::TTextDocumentSurface> surface;
  ondo::TDocumentBookmarkList list;
  ondo::test::FakeHitSource hits{{"needle"}};
};

void BM_TextDocumentFirstHit(benchmark::State& state) {
  Fixture fixture;
  for (auto _ : state) {
    ondo::TBrowserSearch search(fixture.surface.get(), &fixture.hits, true, true, &fixture.list);
    search.RunToEnd();
    benchmark::DoNotOptimize(search.FirstHitMarked());
  }
}
BENCHMARK(BM_TextDocumentFirstHit)->Unit(benchmark::kMillisecond);

// One step after the first hit, through the rest of the page's hits (a new
// search starts whenever one ends).
void BM_TextDocumentLaterStep(benchmark::State& state) {
  Fixture fixture;
  std::unique_ptr<ondo::TBrowserSearch> search;
  int64_t steps = 0;
  double slowest = 0;
  for (auto _ : state) {
    if (!search || search->Done()) {
      state.PauseTiming();
      search = std::make_unique<ondo::TBrowserSearch>(fixture.surface.get(), &fixture.hits, true, true, &fixture.list);
      search->RunToEnd();
      state.ResumeTiming();
    }
    const auto start = std::chrono::steady_clock::now();
    search->Step();
    slowest = std::max(slowest, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    ++steps;
  }
  state.counters["slowest_us"] = slowest;
  state.SetItemsProcessed(steps);
}
BENCHMARK(BM_TextDocumentLaterStep)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return ondo::bench::RunWidgetBenchmarks(argc, argv); }
