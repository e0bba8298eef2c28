// The search tab strip: laying out 30 tabs on a strip too narrow for them
// (the overflow walk, the edges and every tab's image), and re-tinting the
// six template pieces with the tabs redrawn.
#include <benchmark/benchmark.h>

#include <QWidget>
#include <memory>

#include "bench/widgetbenchmain.h"
#include "mainwindow/searchbar/searchbar.h"

namespace ondo {
namespace {

std::string TemplateFolder() { return std::string(ONDO_BENCH_SOURCE_DIR) + "/mainwindow/data/tabs"; }

struct Strip {
  Strip() : panel(std::make_unique<QWidget>()) {
    panel->resize(900, 36);
    bar = new TSearchBar(panel.get(), TemplateFolder());
    panel->show();
    for (int i = 0; i < 30; ++i) bar->AddButton("Saved search " + std::to_string(i), nullptr, false);
    bar->SetActiveButton(bar->GetButton(12));
  }
  std::unique_ptr<QWidget> panel;
  TSearchBar* bar = nullptr;
};

void LayOutThirtyTabs(benchmark::State& state) {
  Strip strip;
  for (auto _ : state) strip.bar->LayoutButtons();
}
BENCHMARK(LayOutThirtyTabs)->Unit(benchmark::kMillisecond);

void ReTint(benchmark::State& state) {
  Strip strip;
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    strip.bar->SetColors(flip ? QColor(250, 250, 240) : QColor(240, 244, 250), QColor(120, 130, 150));
  }
}
BENCHMARK(ReTint)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ondo

int main(int argc, char** argv) { return ondo::bench::RunWidgetBenchmarks(argc, argv); }
