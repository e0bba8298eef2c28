// Records from an external scanner: another process submits records of 10
// fields of about 100 bytes each over the scanner thread's window, one
// blocking round trip each, into the All database. Items per second is the
// figure (the aim: at least 2,000 records a second).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QProcess>

#include <filesystem>
#include <string>

#include "bench/scanbench.h"
#include "scanning/tabs/externalscanner.h"
#include "scanning/scannerthread.h"
#include "tests/support/hextext.h"

namespace {

using namespace ondo;

// A record without a key entry (each one is a new item): fields 2 to 6, 9,
// 10, 12, 13 and 15 with about 100 bytes of words each.
std::string SampleRecord() {
  const int fields[] = {2, 3, 4, 5, 6, 9, 10, 12, 13, 15};
  std::string bytes;
  AppendShortString(bytes, "BenchSource");
  AppendInt32(bytes, 60);
  AppendInt32(bytes, 10);
  std::string texts;
  const std::int32_t base = 40 + 12 * 10;
  for (int f : fields) {
    std::string words;
    for (int w = 0; words.size() < 100; ++w) words += "word" + std::to_string(f * 100 + w) + " ";
    AppendInt32(bytes, f);
    AppendInt32(bytes, base + static_cast<std::int32_t>(texts.size()));
    texts += words + '\0';
    AppendInt32(bytes, base + static_cast<std::int32_t>(texts.size()));
    texts += words + '\0';
  }
  return bytes + texts;
}

void BM_ExternalSubmissions(benchmark::State& state) {
  bench::ScanSurroundings surroundings("extscan", {});
  if (!surroundings.Bound()) {
    state.SkipWithError("index library not found");
    return;
  }
  InstallExternalScanner();
  TScannerThread& thread = CreateScannerThread();
  thread.Resume();
  thread.WaitUntilReady();
  thread.SignalUIReady();
  const auto exe = std::filesystem::read_symlink("/proc/self/exe");
  QProcess client;
  client.start(QString::fromStdString((exe.parent_path().parent_path() / "tests/helpers/ext_scanner_client").string()),
               {});
  if (!client.waitForStarted(10000)) {
    state.SkipWithError("ext_scanner_client not built (ONDO_TESTS)");
  } else {
    const int count = static_cast<int>(state.range(0));
    const std::string line = "repeat 295 " + std::to_string(count) + " " + test::ToHex(SampleRecord()) + "\n";
    std::int64_t taken = 0;
    for (auto _ : state) {
      client.write(line.c_str());
      while (!client.canReadLine() && client.waitForReadyRead(60000)) {
      }
      taken += std::stoi(client.readLine().trimmed().mid(6).toStdString());
    }
    state.SetItemsProcessed(taken);
    state.counters["refused"] = static_cast<double>(state.iterations() * count - taken);
    client.write("quit\n");
    client.waitForFinished(10000);
  }
  thread.Stop(kStopAtEndLimitMs, true);
  FreeScannerThread();
  FreeExternalScanner();
}
BENCHMARK(BM_ExternalSubmissions)->Arg(500)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
