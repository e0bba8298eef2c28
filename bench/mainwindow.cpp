// The main window's paint and idle costs: a page of 60 result rows of six
// columns painted into row images (plain, and with three highlighted terms;
// without the text cache, with it, and with it emptied first), an idle pass
// of the desktop window with nothing due, and a tab switch over 100,000
// indexed files (ONDO_BENCH_FILES) to the switched-to tab's rows painted
// (the switch, the idle pass that runs its search, the list's picture), and
// "invoice" typed into the search box one key at a time over 100,000
// indexed documents, from each key-up to the rows repainted.
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QFontMetrics>
#include <cstdlib>
#include <string>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numeric>
#include <thread>
#include <vector>

#include "bench/scanbench.h"
#include "bench/widgetbenchmain.h"
#include "core/processstate.h"
#include "core/settings/adminini.h"
#include "core/workerthreads.h"
#include "mainwindow/window/mainform.h"
#include "mainwindow/results/rowpainter.h"
#include "panes/header/headerform.h"
#include "panes/list/listpane.h"
#include "panes/panesinstall.h"
#include "platform/folders.h"
#include "scanning/threadroles.h"
#include "store/database.h"
#include "store/indexbinding.h"
#include "store/tabs/tabtable.h"
#include "tests/support/mapitem.h"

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
  // The window's list works under the index library's access lock.
  if (!BindIndexLibraryFrom(bench::ScanSurroundings::BuildLibraryFolder())) return state.SkipWithError("no index library");
  SetWorkerThreads(MakeStandInWorkerThreads());
  TStartupFacts facts;
  TDesktopMainForm window(facts);
  for (auto _ : state) benchmark::DoNotOptimize(window.AppIdle());
  window.close();
  SetWorkerThreads(nullptr);
}
BENCHMARK(IdlePassWithNothingDue)->Unit(benchmark::kMicrosecond);

int EnvCount(const char* name, int fallback) {
  const char* value = std::getenv(name);
  return value && std::atoi(value) > 0 ? std::atoi(value) : fallback;
}

std::string ReportName(int file) { return "report " + std::to_string(file) + ".txt"; }

// A data folder with the given number of files in the All database (named
// by `name`), the tab table and the desktop window over them.
class IndexedWindow {
 public:
  explicit IndexedWindow(int files, std::string (*name)(int) = &ReportName) : root_(bench::MakeRoot("tabswitch")) {
    SetMainThreadId(std::this_thread::get_id());
    saved_ = Identity();
    ProcessIdentity identity = saved_;
    identity.dataFolder = root_;
    SetIdentity(identity);
    std::ofstream(platform::JoinPath(root_, "state.ini")) << "[Window]\nState=0\n";
    ini_ = std::make_unique<TAdminIni>(platform::JoinPath(root_, "state.ini"));
    SetStateIni(ini_.get());
    bound_ = BindIndexLibraryFrom(bench::ScanSurroundings::BuildLibraryFolder());
    if (!bound_) return;
    SetWorkerThreads(MakeStandInWorkerThreads());
    InstallResultPanes();
    LoadTabTable(0);
    TDatabase* all = FindDatabase(100);
    WaitForDatabaseLoad(all, IndexCore());
    all->Load();
    Writer writer = all->GetWriter();
    for (int i = 0; i < files; ++i) {
      test::TMapItem item({{0, "Files"},
                           {1, "Text Document"},
                           {2, name(i)},
                           {3, "/home/user/documents/folder" + std::to_string(i % 97)},
                           {4, std::to_string(36000 + i % 8000)},
                           {5, std::to_string(1000 + i)}});
      all->AddItem(writer, item, false);
    }
    window_ = std::make_unique<TDesktopMainForm>(TStartupFacts{});
    window_->resize(935, 558);
    window_->show();
  }
  ~IndexedWindow() {
    window_.reset();
    ClearTabTable(0);
    FreeTabDatabases();
    SetWorkerThreads(nullptr);
    SetStateIni(nullptr);
    ini_.reset();
    SetIdentity(saved_);
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  bool Bound() const { return bound_; }
  TDesktopMainForm& Window() { return *window_; }
  THeaderForm& Header() { return *static_cast<THeaderForm*>(window_->HeaderForm()); }
  TListPane& Pane() { return *static_cast<TListPane*>(window_->ListPane()); }

 private:
  std::string root_;
  ProcessIdentity saved_;
  std::unique_ptr<TAdminIni> ini_;
  bool bound_ = false;
  std::unique_ptr<TDesktopMainForm> window_;
};

// The time from the switch to the rows painted, timed by hand: the switch
// back to the e-mail tab between two samples is not counted.
void TabSwitchToRowsPainted(benchmark::State& state) {
  IndexedWindow indexed(EnvCount("ONDO_BENCH_FILES", 100000));
  if (!indexed.Bound()) return state.SkipWithError("no index library");
  int32_t rows = 0;
  for (auto _ : state) {
    indexed.Header().SelectTab(2, false);
    indexed.Window().AppIdle();
    const auto start = std::chrono::steady_clock::now();
    indexed.Header().SelectTab(0, false);
    indexed.Window().AppIdle();
    benchmark::DoNotOptimize(indexed.Pane().ComposeAll());
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    rows = indexed.Pane().State().TotalRows();
  }
  state.SetLabel(std::to_string(rows) + " rows, e-mail tab to files tab");
}
BENCHMARK(TabSwitchToRowsPainted)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();

// Document names over a small vocabulary: a tenth each of invoices,
// invitations, inventories and the like, so that every prefix of "invoice"
// finds rows ("i" and "in" a good half of them).
std::string DocumentName(int file) {
  static const char* const kKinds[] = {"invoice", "invitation", "inventory", "index",  "income",
                                       "report",  "letter",     "minutes",   "budget", "contract"};
  static const char* const kSyllables[] = {"ka", "lo", "mi", "ne", "ru", "sa", "te", "vo", "zi", "ba"};
  const auto n = static_cast<unsigned>(file);
  return std::string(kKinds[n % 10]) + " " + kSyllables[(n / 10) % 10] + kSyllables[(n / 100) % 10] +
         kSyllables[(n / 1000) % 10] + " " + std::to_string(file) + ".pdf";
}

void SendKey(QWidget* target, QEvent::Type type, int key, const QString& text) {
  QKeyEvent event(type, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &event);
}

// "invoice" typed into the main search box one key at a time: the key goes
// down (the box's edit takes the letter), and from its key-up, which runs the
// search, to the list's picture of the rows: the posted events handled (the
// pane's repaint among them), the idle pass, the list composed. The text is
// cleared (Escape) between two words, untimed. Counters: the median and the
// slowest key.
void TypingInvoiceToRowsPainted(benchmark::State& state) {
  IndexedWindow indexed(EnvCount("ONDO_BENCH_FILES", 100000), &DocumentName);
  if (!indexed.Bound()) return state.SkipWithError("no index library");
  QComboBox* box = indexed.Window().SearchCombo();
  indexed.Window().AppIdle();
  indexed.Header().SelectTab(0, false);  // the files
  indexed.Window().AppIdle();
  box->setFocus();
  const std::string typed = "invoice";
  std::vector<double> keys;
  int32_t rows = 0, wordRows = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < typed.size(); ++i) {
      const int key = Qt::Key_A + (typed[i] - 'a');
      SendKey(box, QEvent::KeyPress, key, QString(QChar(typed[i])));
      const auto start = std::chrono::steady_clock::now();
      SendKey(box, QEvent::KeyRelease, key, QString(QChar(typed[i])));
      QApplication::processEvents();
      indexed.Window().AppIdle();
      benchmark::DoNotOptimize(indexed.Pane().ComposeAll());
      keys.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      if (i == 0) rows = indexed.Pane().State().TotalRows();
    }
    state.SetIterationTime(std::accumulate(keys.end() - static_cast<long>(typed.size()), keys.end(), 0.0) / 1000.0);
    wordRows = indexed.Pane().State().TotalRows();
    if (box->currentText().toStdString() != typed || wordRows == 0) return state.SkipWithError("the word found nothing");
    SendKey(box, QEvent::KeyPress, Qt::Key_Escape, QString());
    SendKey(box, QEvent::KeyRelease, Qt::Key_Escape, QString());
    QApplication::processEvents();
    indexed.Window().AppIdle();
  }
  std::sort(keys.begin(), keys.end());
  state.counters["median_key_ms"] = keys[keys.size() / 2];
  state.counters["max_key_ms"] = keys.back();
  state.SetLabel(std::to_string(rows) + " rows after \"i\", " + std::to_string(wordRows) +
                 " after the word; time per word");
}
BENCHMARK(TypingInvoiceToRowsPainted)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

}  // namespace
}  // namespace ondo

int main(int argc, char** argv) { return ondo::bench::RunWidgetBenchmarks(argc, argv); }
