// The web tab's browser pool in a real browser engine (run under a display,
// e.g. xvfb-run; as root with QTWEBENGINE_DISABLE_SANDBOX=1): the time from
// selecting a preloaded neighbour's row until its page is shown, and the
// memory of the process tree with every slot holding a page.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <unistd.h>

#include "core/settings/adminini.h"
#include "panes/web/mybrowser.h"
#include "panes/web/webpool.h"
#include "tests/core/loopback_http.h"
#include "tests/support/treememory.h"

namespace {

using ondo::test::HttpAnswer;
using ondo::test::HttpSeen;

// Runs the event loop until done() holds or ms milliseconds have passed. It does not report which
// of the two ended it, so a caller that must know tests its condition again. When done() holds at
// once, no event is processed.
void Pump(const std::function<bool()>& done, int ms) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void BM_PreloadedNeighbourShows(benchmark::State& state) {
  ondo::test::LoopbackHttpServer server([](const HttpSeen& seen) {
    std::string body = "<html><body style=\"font-size:40px\">Page " + seen.path;
    for (int i = 0; i < 200; ++i) body += "<p>Some text of the page, line " + std::to_string(i) + "</p>";
    return HttpAnswer{200, {{"Content-Type", "text/html"}}, body + "</body></html>", false};
  });
  const std::string folder = std::filesystem::temp_directory_path() / ("ondo-bench-pool-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  ondo::TAdminIni ini(folder + "/state.ini");
  // Set before the pool is made. With page 4 shown, the test below expects the eight slots to hold
  // pages 1 to 8: the shown page, three before it and four after it.
  ini.WriteInteger("General", "MaxBrowsersPerMultibrowser", 8);
  ondo::SetStateIni(&ini);
  QWidget panel;
  panel.resize(800, 600);
  panel.show();
  auto pool = ondo::MakeWebTabBrowserPool(std::make_unique<ondo::TWebBrowserPoolParts>(&panel), &panel);
  std::vector<std::string> urls, keys;
  for (int i = 0; i < 10; ++i) {
    urls.push_back(server.Url("/p" + std::to_string(i)));
    keys.push_back(std::to_string(i));
  }
  pool->SetPages(urls, keys);
  pool->ShowPage("4");
  auto filled = [&] {
    for (int i = 1; i <= 8; ++i)
      if (!pool->IsPageComplete(std::to_string(i))) return false;
    return true;
  };
  Pump(filled, 120000);
  if (!filled()) {
    state.SkipWithError("the pool did not fill");
    return;
  }
  // The condition is never true, so this just processes events for one more second before the
  // memory is read.
  Pump([] { return false; }, 1000);
  state.counters["tree_pss_mb"] = static_cast<double>(ondo::test::ProcessTreePssKb() / 1024);
  int next = 5;
  for (auto _ : state) {
    const std::string key = std::to_string(next);
    pool->ShowPage(key);
    ondo::TMyBrowser* view = ondo::SlotView(pool->BrowserOfPage(key));
    // The test for null makes a missing view wait out the 5 s instead of being dereferenced.
    Pump([&] { return view && view->isVisible(); }, 5000);
    // The keys run 5, 3, 5, 3 from page 4 on, so every iteration switches to a page that is not
    // the current one.
    next = next == 5 ? 3 : 5;  // two neighbours, both loaded
  }
  // The pool goes first, while the panel, the settings and the folder still exist. The settings
  // pointer is cleared before the local ini is destroyed.
  pool.reset();
  ondo::SetStateIni(nullptr);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PreloadedNeighbourShows)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  // Qt requires this attribute to be set before the application object is made; its web engine
  // needs the shared contexts.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
