// The Outlook Express e-mail source over the index library: a generated
// store ("folders.dbx" and 20 folder files, 100,000 messages of about 5 KB,
// some 500 MB; the first folder holds 20,000) scanned whole, scanned again
// unchanged (no folder file opened beyond its time check), and a body found
// by its UID in the 20,000-message folder.
//
// ONDO_BENCH_OE_MESSAGES sets the number of messages (default 100000),
// ONDO_BENCH_OE_FOLDERS the number of folders (default 20).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <chrono>
#include <filesystem>
#include <random>

#include "bench/mailscanbench.h"
#include "bench/scanbench.h"
#include "platform/registry.h"
#include "sources/mailclients/outlookexpress/oesource.h"
#include "scanning/scanlog.h"
#include "store/alldatabase.h"
#include "tests/helpers/dbxwriter.h"

namespace {

namespace fs = std::filesystem;

ondo::test::TDbxWriter::Message Generated(int index, std::mt19937& random) {
  static const std::string kWords[] = {"meeting", "report", "budget", "schedule", "draft", "review", "please", "thanks"};
  std::string body;
  while (body.size() < 4700) body += kWords[random() % 8] + (random() % 10 == 0 ? "\r\n" : " ");
  const std::string subject = "message " + std::to_string(index);
  std::string text = "From: Ann <ann@example.org>\r\nTo: bob@example.org\r\nSubject: " + subject +
                     "\r\nDate: Mon, 28 Dec 2026 01:02:03 +0000\r\n";
  if (index % 2 == 0)
    text += "Content-Type: text/html\r\n\r\n<html><body>" + body + "</body></html>\r\n";
  else
    text += "\r\n" + body + "\r\n";
  return {subject, "Ann [ann@example.org]", "<" + std::to_string(index) + "@example.org>", text,
          index % 3 == 0 ? 0u : 0x80u, 134429256000000000ull + static_cast<std::uint64_t>(index) * 10000000ull};
}

void WriteStore(const std::string& store, int messages, int folders) {
  const int firstFolder = std::min(messages, 20000);
  std::vector<ondo::test::TDbxWriter::Folder> rows;
  std::mt19937 random(7);
  int written = 0;
  for (int f = 0; f < folders; ++f) {
    const int count = f == 0 ? firstFolder : (messages - firstFolder) / std::max(folders - 1, 1);
    std::vector<ondo::test::TDbxWriter::Message> list;
    for (int i = 0; i < count; ++i) list.push_back(Generated(written++, random));
    const std::string file = "Folder" + std::to_string(f) + ".dbx";
    ondo::test::WriteDbxFolder(store + file, list);
    // Ids from 10: FolderId 5 is Deleted Items, left out of the scan.
    rows.push_back({f + 10, 0, "Folder " + std::to_string(f), file});
  }
  ondo::test::WriteDbxFolders(store + "folders.dbx", rows);
}

void BM_OutlookExpressSource(benchmark::State& state) {
  const int messages = ondo::bench::BenchSetting("ONDO_BENCH_OE_MESSAGES", 100000);
  const int folders = ondo::bench::BenchSetting("ONDO_BENCH_OE_FOLDERS", 20);
  const int firstFolder = std::min(messages, 20000);
  // Written first, by a child process: the peak memory measured is the
  // source's.
  const std::string store = ondo::bench::MakeRoot("oestore") + "/";
  const pid_t child = fork();
  if (child == 0) {
    WriteStore(store, messages, folders);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  int argc = 1;
  char name[] = "bench_oesource";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  ondo::bench::ScanSurroundings surroundings("oesource", {});
  if (!surroundings.Bound()) {
    state.SkipWithError("no index library");
    return;
  }
  std::uintmax_t bytes = 0;
  int written = 0;
  for (const auto& entry : fs::directory_iterator(store)) bytes += entry.file_size();
  for (int f = 0; f < folders; ++f) written += f == 0 ? firstFolder : (messages - firstFolder) / std::max(folders - 1, 1);
  // The scan log's writer of the program (its level decides what is written).
  ondo::SetEmailScanLogWriter([](int level, const std::string& line) { ondo::LogEmailScan(line, level); });
  {
    ondo::platform::TRegistry reg;
    reg.OpenKey("\\Software\\Microsoft\\Outlook Express", true);
    reg.WriteString("Store Root", store);
  }
  ondo::ResetStoreRoot();
  double first = 0, unchanged = 0, lookupMs = 0, loadMs = 0;
  for (auto _ : state) {
    first = ondo::bench::RunMailScan<ondo::TOEEmailScanner>(surroundings.Database());
    unchanged = ondo::bench::RunMailScan<ondo::TOEEmailScanner>(surroundings.Database());
  }
  // A body by its UID in the first folder: the folder's last message.
  {
    ondo::TOEFolderInfo folder{10, 0, "Folder 0", "Folder0.dbx", "Folder 0", 0};
    const auto loadStart = std::chrono::steady_clock::now();
    ondo::TOEFolderItems items(folder, store);
    items.LoadAll();
    loadMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - loadStart).count();
    ondo::TEmailMessage probe(true);
    if (!items.Records().empty()) ondo::OEMessageToItem(probe, folder, items.Records().back());
    const auto start = std::chrono::steady_clock::now();
    const std::unique_ptr<ondo::TEmailMessage> found = ondo::FindOEMessage(probe.Uid, "Folder 0");
    lookupMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!found) state.SkipWithError("the body was not found");
  }
  rusage self{};
  getrusage(RUSAGE_SELF, &self);
  fs::remove_all(store);
  state.counters["indexed"] = ondo::bench::LiveItems(surroundings.Database());
  state.counters["messages"] = written;
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["first_s"] = first;
  state.counters["first_msgs_per_s"] = written / first;
  state.counters["unchanged_s"] = unchanged;
  state.counters["lookup_ms"] = lookupMs;
  state.counters["records_ms"] = loadMs;
  state.counters["peak_MB"] = static_cast<double>(self.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_OutlookExpressSource)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
