// The whole indexing road over a generated tree of 10,000 source-like text
// files: the scanner thread with its passes, the real text-extraction
// process and the index library, from the start of a full scan until it is
// complete; beside it, in the same run, a raw FTS5 load of the same rows
// (each file's name, folder, date, size and text) on one connection.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <QCoreApplication>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/scanbench.h"
#include "core/logs/usagelog.h"
#include "scanning/files/filesourceservices.h"
#include "scanning/scannerthread.h"
#include "scanning/extraction/textaccess.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// 100 folders of 100 files give the 10,000 files of the run. The raw load and the file counter
// take their number from the list that MakeSourceTree returns, so a change here reaches them too.
constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 100;

// Lines of C-like code from a vocabulary of identifiers, 2 to 30 KB a file.
std::vector<std::string> MakeSourceTree(const std::string& disk) {
  // The fixed seed gives the same sequence of numbers in every run, so that figures of different
  // runs can be compared.
  std::mt19937 random(7);
  std::vector<std::string> words;
  for (int i = 0; i < 4000; ++i) {
    std::string word;
    const int length = 3 + static_cast<int>(random() % 10);
    for (int c = 0; c < length; ++c) word += static_cast<char>('a' + random() % 26);
    words.push_back(word);
  }
  const char* kinds[] = {".c", ".h", ".txt", ".c"};
  std::vector<std::string> files;
  for (int f = 0; f < kFolders; ++f) {
    const std::string folder = disk + "/src" + std::to_string(f);
    fs::create_directories(folder);
    for (int i = 0; i < kFilesPerFolder; ++i) {
      // The size is a target between 2,048 and 30,719 bytes. The loop below stops at the first
      // line that reaches it, so a file ends up longer by at most part of one line.
      const std::size_t size = 2048 + random() % (28 * 1024);
      std::string text;
      while (text.size() < size) {
        text += "static int " + words[random() % words.size()] + "(struct " + words[random() % words.size()] +
                " *" + words[random() % words.size()] + ") { return " + std::to_string(random() % 1000) + "; }\n";
      }
      // The words hold letters alone and the index follows them, so two files of a folder cannot
      // share a name even when the same word is drawn twice. Of 100 files, 50 end in .c, 25 in .h
      // and 25 in .txt.
      const std::string path = folder + "/" + words[random() % words.size()] + std::to_string(i) + kinds[i % 4];
      // The stream is a temporary that closes at the end of this statement, so the file is
      // complete on disk before its path joins the list.
      std::ofstream(path, std::ios::binary) << text;
      files.push_back(path);
    }
  }
  return files;
}

// Reads the peak resident memory of a process from its Linux status file. The number starts after
// the six characters of "VmHWM:"; strtol skips the blanks and stops at the unit, so "VmHWM:
// 20480 kB" gives 20480. The result is 0 when the file cannot be read or has no such line, so the
// process must still be running when this is called.
long HighWaterKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return 0;
}

// The values that RunPipeline hands to the benchmark. A peak of 0 means that the extractor's
// status could not be read, and an empty contentLine that the log had no success line.
struct PipelineRun {
  double seconds = 0;
  long extractorPeakKb = 0;
  std::string contentLine;  // the scan's "Content indexing" line of "usage.log"
};

// One full scan on the program's scanner thread, its text client and the
// real extractor.
PipelineRun RunPipeline(const std::string& dataFolder) {
  PipelineRun run;
  ondo::UsageLogContext logContext;
  logContext.dataFolder = [dataFolder] { return dataFolder; };
  ondo::SetUsageLogContext(logContext);
  ondo::LogSessionStart();
  // A copy of the current links with two of them replaced. The same copy serves at the end of the
  // run to clear both again.
  ondo::TScanningLinks links = ondo::ScanningLinks();
  links.textClient = &ondo::CreateTextAccess();
  links.createScanners = [] { ondo::CreateFileScanner().StartScan(); };
  ondo::SetScanningLinks(links);
  ondo::TTextAccessHooks textHooks;
  textHooks.program = ONDO_BENCH_EXTRACTOR;
  ondo::TextAccess()->SetHooks(textHooks);
  ondo::TFileSourceServices services;
  services.viewerInstalled = [] { return true; };
  services.viewerUsable = [] { return true; };
  ondo::SetFileSourceServices(services);
  ondo::TScannerHooks hooks = ondo::ScannerHooks();
  // These hooks stay set after the run has freed the text client, hence the test of TextAccess()
  // before it is asked.
  hooks.textClientBusy = [] { return ondo::TextAccess() && ondo::TextAccess()->IsBusy(); };
  ondo::SetScannerHooks(hooks);

  ondo::TScannerThread& thread = ondo::CreateScannerThread();
  thread.Resume();
  // The clock starts once the thread is ready, which keeps the thread's start-up out of the
  // measured time; SignalUIReady then lets the scan begin.
  thread.WaitUntilReady();
  const auto start = Clock::now();
  thread.SignalUIReady();
  // Polls every 5 ms, so the time may be a few milliseconds too long. The conduit is synchronised
  // before each look at the state. After ten minutes the loop gives up and the same figures are
  // taken, so a time near 600 s means that the limit was reached.
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ondo::SyncVarConduitToUI();
    if (ondo::GetScannerVarConduit(true)->GetCurScanState(100, 11).ScannerState == ondo::kScanComplete) break;
    if (Clock::now() - start > std::chrono::minutes(10)) break;
  }
  run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  // Read before FreeTextAccess below, while the extractor's process id can still be asked for.
  run.extractorPeakKb = HighWaterKb(ondo::TextAccess()->ProcessId());
  // The thread is stopped and freed before the text client it works with, and then the links drop
  // their pointer to that client.
  thread.Stop(ondo::kStopAtEndLimitMs, true);
  ondo::FreeScannerThread();
  ondo::FreeTextAccess();
  links.textClient = nullptr;
  links.createScanners = nullptr;
  ondo::SetScanningLinks(links);
  ondo::SetFileSourceServices({});
  std::ifstream log(dataFolder + "/usage.log");
  for (std::string line; std::getline(log, line);) {
    // Each match replaces the one before, so the last success line of the log is kept.
    if (line.find("Content indexing success") != std::string::npos) run.contentLine = line;
  }
  return run;
}

// The same rows straight into an FTS5 table, one transaction.
double RawLoad(const std::vector<std::string>& files, const std::string& folder) {
  // The clock covers opening the database, making the table, reading the files, the commit and the
  // close.
  const auto start = Clock::now();
  sqlite3* db = nullptr;
  sqlite3_open((folder + "/raw.db").c_str(), &db);
  // The closing BEGIN opens the one transaction that holds all rows until the COMMIT below.
  // Without it each insert would be committed by itself.
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
               "CREATE VIRTUAL TABLE t USING fts5(name, path, date, size, body); BEGIN",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?1, ?2, ?3, ?4, ?5)", -1, &insert, nullptr);
  for (const std::string& path : files) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const fs::path p(path);
    const std::string name = p.filename().string(), dir = p.parent_path().string() + "/";
    const std::string date = std::to_string(fs::last_write_time(p).time_since_epoch().count());
    const std::string size = std::to_string(fs::file_size(p));
    const std::string body = text.str();
    sqlite3_bind_text(insert, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, dir.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 3, date.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 4, size.c_str(), -1, SQLITE_TRANSIENT);
    // The text is bound with its byte count, while the short columns pass -1 and end at their
    // terminating zero.
    sqlite3_bind_text(insert, 5, body.c_str(), static_cast<int>(body.size()), SQLITE_TRANSIENT);
    sqlite3_step(insert);
    // A stepped statement must be reset before new values can be bound to it for the next file.
    sqlite3_reset(insert);
  }
  // The statement goes before the connection, as sqlite3_close refuses to close while a statement
  // is still open.
  sqlite3_finalize(insert);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_WholePipeline(benchmark::State& state) {
  int argc = 1;
  char name[] = "bench_pipeline";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  ondo::bench::ScanSurroundings surroundings("pipeline", {".c", ".h", ".txt"});
  if (!surroundings.Bound()) {
    state.SkipWithError("no index library");
    return;
  }
  const std::vector<std::string> files = MakeSourceTree(surroundings.disk);
  std::uintmax_t bytes = 0;
  for (const auto& f : files) bytes += fs::file_size(f);
  PipelineRun run;
  for (auto _ : state) run = RunPipeline(surroundings.data);
  const double raw = RawLoad(files, surroundings.data);
  rusage self{};
  getrusage(RUSAGE_SELF, &self);
  state.counters["files"] = static_cast<double>(files.size());
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["pipeline_s"] = run.seconds;
  state.counters["raw_fts5_s"] = raw;
  // Above 1 the pipeline is faster than the raw load: 4 s raw against 8 s for the pipeline gives
  // 0.5.
  state.counters["speed_vs_raw"] = raw / run.seconds;
  // On Linux ru_maxrss is in kilobytes. It is the peak of this whole process up to here, with the
  // making of the tree and the raw load included.
  state.counters["ondo_peak_MB"] = static_cast<double>(self.ru_maxrss) / 1024.0;
  state.counters["extractor_peak_MB"] = static_cast<double>(run.extractorPeakKb) / 1024.0;
  const std::size_t at = run.contentLine.find("FileScan");
  // The test for npos comes first because substr would throw for that position.
  state.SetLabel(at == std::string::npos ? "no content line in usage.log" : run.contentLine.substr(at));
}
BENCHMARK(BM_WholePipeline)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
