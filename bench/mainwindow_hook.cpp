// The main window's hook and status costs: one key event through the
// application's event filter, the result-count text over 1,000,000 results,
// and the memory dump over a data folder of 200 files. Runs on the offscreen
// platform unless QT_QPA_PLATFORM says otherwise.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>

#include "bench/widgetbenchmain.h"
#include "core/logs/usagelog.h"
#include "core/workerthreads.h"
#include "mainwindow/window/appmessage.h"
#include "mainwindow/window/mainform.h"
#include "mainwindow/window/memorywatch.h"
#include "mainwindow/window/statustext.h"

namespace ondo {
namespace {

void KeyEventThroughTheFilter(benchmark::State& state) {
  SetWorkerThreads(MakeStandInWorkerThreads());
  TDesktopMainForm window{TStartupFacts{}};
  QLineEdit* edit = window.SearchCombo()->lineEdit();
  edit->setFocus();
  TAppMessageFilter* filter = window.AppMessageFilter();
  QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
  for (auto _ : state) benchmark::DoNotOptimize(filter->eventFilter(edit, &key));
  window.close();
  SetWorkerThreads(nullptr);
}
BENCHMARK(KeyEventThroughTheFilter)->Unit(benchmark::kMicrosecond);

void ResultCountOfAMillion(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(ResultCountText(-1, 1000000));
    benchmark::DoNotOptimize(ResultCountText(499999, 1000000));
  }
}
BENCHMARK(ResultCountOfAMillion)->Unit(benchmark::kMicrosecond);

void MemoryDump(benchmark::State& state) {
  QTemporaryDir folder;
  for (int i = 0; i < 200; ++i) {
    QFile file(folder.filePath(QString("file%1.dat").arg(i)));
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray(i * 10, 'x'));
  }
  // The lines go to a usage log of a session in a folder of its own.
  QTemporaryDir logFolder;
  UsageLogContext context;
  context.dataFolder = [path = logFolder.path().toStdString()] { return path; };
  SetUsageLogContext(context);
  LogSessionStart();
  TMemoryDumpSources sources = ProgramMemoryDumpSources(0);
  sources.dataFolder = folder.path().toStdString();
  for (auto _ : state) DumpMemoryUsage(sources);
  LogSessionEnd();
  SetUsageLogContext({});
  state.SetLabel("200 files, no databases, written to usage.log");
}
BENCHMARK(MemoryDump)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ondo

int main(int argc, char** argv) { return ondo::bench::RunWidgetBenchmarks(argc, argv); }
