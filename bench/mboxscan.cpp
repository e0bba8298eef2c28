// The mbox reader over a generated mbox file: the boundary search alone
// (MB/s), and each message read, parsed and filled into an e-mail item as
// the Mozilla source's walker does before the index takes it (messages/s).
//
// ONDO_BENCH_MBOX_MESSAGES sets the number of messages (default 20000).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "bench/mboxgen.h"
#include "sources/mailclients/netscapefolders.h"
#include "store/mail/emailmessage.h"

namespace {

int MessageCount() {
  const char* text = std::getenv("ONDO_BENCH_MBOX_MESSAGES");
  const int value = text ? std::atoi(text) : 20000;
  return value > 0 ? value : 20000;
}

const std::string& MboxPath() {
  static const std::string path = [] {
    const std::string file = (std::filesystem::temp_directory_path() / "ondo-bench-mbox").string();
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    std::mt19937 random(7);
    for (int i = 0; i < MessageCount(); ++i) out << ondo::bench::GeneratedMessage(i, random);
    return file;
  }();
  return path;
}

void BM_BoundarySearch(benchmark::State& state) {
  const std::string& path = MboxPath();
  std::int64_t bytes = 0;
  for (auto _ : state) {
    ondo::TMBoxFile file(path);
    while (file.ReadMessage(0)) bytes += file.MessageLength();
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_BoundarySearch)->Unit(benchmark::kMillisecond);

void BM_ReadAndFillMessages(benchmark::State& state) {
  const std::string& path = MboxPath();
  std::int64_t messages = 0;
  for (auto _ : state) {
    ondo::TMBoxFolder row{path, "Inbox", "Local Folders\\Inbox", "Thunderbird\\default", 2};
    ondo::TNetscapeFolder folder(row);
    ondo::TEmailMessage item(true);
    item.ClientName = "Mozilla";
    item.Profile = row.ProfileName;
    while (folder.ReadNextMessage(item)) {
      item.ReadMimeBody();
      benchmark::DoNotOptimize(item.Uid);
      ++messages;
    }
  }
  state.SetItemsProcessed(messages);
}
BENCHMARK(BM_ReadAndFillMessages)->Unit(benchmark::kMillisecond);

}  // namespace
