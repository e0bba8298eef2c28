// The Mozilla e-mail source over the index library: a Thunderbird profile
// with generated mbox folders (bodies not stored) scanned whole, scanned
// again unchanged, after one appended message and after a compaction near
// the start; and a body look-up at its stored position.
//
// ONDO_BENCH_MBOX_MESSAGES sets the number of messages (default 20000),
// ONDO_BENCH_MBOX_FOLDERS the number of folders (default 200). With
// ONDO_BENCH_MBOX_FILE (an mbox made by bench/make-mbox.py) that file is
// copied in as the profile's one folder, and ONDO_BENCH_MBOX_MESSAGES is
// the number of messages it holds; bench/mbox-gigabyte.sh runs it so.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "bench/mailscanbench.h"
#include "bench/mboxgen.h"
#include "bench/scanbench.h"
#include "scanning/mail/emailscanner.h"
#include "scanning/threadroles.h"
#include "sources/mailclients/netscapesource.h"

namespace {

namespace fs = std::filesystem;

using ondo::bench::BenchSetting;
using ondo::bench::LiveItems;

double RunScan(ondo::TAllDatabase& database) { return ondo::bench::RunMailScan<ondo::TNetscapeEmailScanner>(database); }

void BM_MozillaSource(benchmark::State& state) {
  int argc = 1;
  char name[] = "bench_mboxsource";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  ondo::bench::ScanSurroundings surroundings("mboxsource", {});
  if (!surroundings.Bound()) {
    state.SkipWithError("no index library");
    return;
  }
  const int messages = BenchSetting("ONDO_BENCH_MBOX_MESSAGES", 20000);
  const char* const given = std::getenv("ONDO_BENCH_MBOX_FILE");
  const int folders = given ? 1 : BenchSetting("ONDO_BENCH_MBOX_FOLDERS", 200);
  const std::string home = std::getenv("HOME");
  const std::string profile = home + "/.thunderbird/p.default";
  const std::string mail = profile + "/Mail/Local Folders";
  fs::create_directories(mail);
  std::ofstream(home + "/.thunderbird/profiles.ini") << "[Profile0]\nName=default\nPath=p.default\n";
  std::ofstream(profile + "/prefs.js") << "user_pref(\"mail.server.server1.directory\", \"" << mail
                                       << "\");\nuser_pref(\"mail.server.server1.name\", \"Local Folders\");\n";
  std::mt19937 random(7);
  std::uintmax_t bytes = 0;
  if (given) {
    fs::copy_file(given, mail + "/Folder0", fs::copy_options::overwrite_existing);
  } else {
    std::vector<std::ofstream> outs;
    for (int f = 0; f < folders; ++f) outs.emplace_back(mail + "/Folder" + std::to_string(f), std::ios::binary);
    for (int i = 0; i < messages; ++i) outs[static_cast<std::size_t>(i % folders)] << ondo::bench::GeneratedMessage(i, random);
  }
  for (int f = 0; f < folders; ++f) bytes += fs::file_size(mail + "/Folder" + std::to_string(f));
  // The folder appended to, and the one compacted (the same when there is one).
  const std::string appendedPath = mail + "/Folder0";
  const std::string compactedPath = mail + "/Folder" + std::to_string(folders > 1 ? 1 : 0);
  std::uintmax_t appendedBytes = 0;
  double first = 0, unchanged = 0, appended = 0, compacted = 0, lookupMs = 0;
  std::int32_t afterCompaction = 0, beforeCompaction = 0;
  for (auto _ : state) {
    first = RunScan(surroundings.Database());
    unchanged = RunScan(surroundings.Database());
    std::ofstream(appendedPath, std::ios::binary | std::ios::app) << ondo::bench::GeneratedMessage(messages, random);
    appendedBytes = fs::file_size(appendedPath);
    appended = RunScan(surroundings.Database());
    // A compaction: the folder's first message gone, the rest moved up.
    // (Copied through a small buffer: the bench's peak memory is the scan's.)
    const std::string& path = compactedPath;
    {
      std::ifstream in(path, std::ios::binary);
      std::ofstream out(path + ".new", std::ios::binary);
      std::string head(1 << 20, '\0');
      in.read(head.data(), static_cast<std::streamsize>(head.size()));
      head.resize(static_cast<std::size_t>(in.gcount()));
      const std::size_t second = head.find("\nFrom - ", 1);
      if (second != std::string::npos) out.write(head.data() + second + 1, static_cast<std::streamsize>(head.size() - second - 1));
      std::vector<char> chunk(1 << 20);
      while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0)
        out.write(chunk.data(), in.gcount());
    }
    fs::rename(path + ".new", path);
    beforeCompaction = LiveItems(surroundings.Database());
    compacted = RunScan(surroundings.Database());
    afterCompaction = LiveItems(surroundings.Database());
  }
  // A body at its stored position, with the folder discovery it needs.
  {
    std::shared_ptr<ondo::IItemResults> all = surroundings.Database().FindByField(2, "", -1);
    std::shared_ptr<ondo::IItemList> list = all ? all->Sort(nullptr) : nullptr;
    if (list && list->Count() > 0) {
      const auto start = std::chrono::steady_clock::now();
      ondo::TNetscapeEmailBodyExtractor extractor(list->ItemAt(list->Count() / 2));
      extractor.RunToEnd();
      lookupMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
  }
  rusage self{};
  getrusage(RUSAGE_SELF, &self);
  state.counters["messages"] = messages;
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["first_msgs_per_s"] = messages / first;
  state.counters["unchanged_s"] = unchanged;
  state.counters["first_s"] = first;
  state.counters["appended_s"] = appended;
  state.counters["appended_MB_per_s"] = static_cast<double>(appendedBytes) / 1e6 / appended;
  state.counters["compacted_s"] = compacted;
  state.counters["compacted_msgs_per_s"] = static_cast<double>(messages) / folders / compacted;
  state.counters["compaction_removed"] = beforeCompaction - afterCompaction;
  state.counters["lookup_ms"] = lookupMs;
  state.counters["peak_MB"] = static_cast<double>(self.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_MozillaSource)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
