// The Eudora e-mail source over the index library: a generated mail folder
// of 50 mailboxes with their ".toc" tables (bodies not stored) scanned
// whole, scanned again unchanged, and a body look-up at its table position.
//
// ONDO_BENCH_EUDORA_MESSAGES sets the number of messages (default 20000;
// 100000 make about 1 GB), ONDO_BENCH_EUDORA_MAILBOXES the number of
// mailboxes (default 50).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>

#include "bench/mailscanbench.h"
#include "bench/mboxgen.h"
#include "bench/scanbench.h"
#include "sources/mailclients/eudora/eudorasource.h"

namespace {

namespace fs = std::filesystem;

// Writes the value low byte first whatever the host's byte order, so 258 becomes 02 01 00 00. The
// four bytes must already exist, since indexing does not grow the string.
void PutU32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A mailbox's table: one 218-byte entry per message (offset, length, date, read).
struct TocWriter {
  // The first 104 bytes are the table's header, zero until Save fills in the count, so entry i
  // starts at 104 + 218 * i.
  std::string bytes = std::string(104, '\0');
  // Entries must be added in mailbox order, with the byte offset at which the message starts in
  // the .mbx file. Offset and length are stored in 32 bits, so a mailbox has to stay below 4 GiB.
  void Add(std::uint64_t offset, std::uint64_t length) {
    const std::size_t at = bytes.size();
    bytes.resize(at + 218, '\0');
    PutU32(bytes, at, static_cast<std::uint32_t>(offset));
    PutU32(bytes, at + 4, static_cast<std::uint32_t>(length));
    PutU32(bytes, at + 8, 1767000000u);
    bytes[at + 12] = 1;
  }
  void Save(const std::string& path) {
    // The count is derived from the size: two entries make 540 bytes, and (540 - 104) / 218 = 2.
    // It is stored in 16 bits, low byte first, so 400 messages give 0x90 at 102 and 0x01 at 103,
    // and a table holds at most 65535.
    const std::size_t count = (bytes.size() - 104) / 218;
    bytes[102] = static_cast<char>(count & 0xFF);
    bytes[103] = static_cast<char>((count >> 8) & 0xFF);
    std::ofstream(path, std::ios::binary) << bytes;
  }
};

void BM_EudoraSource(benchmark::State& state) {
  int argc = 1;
  // QCoreApplication keeps references to argc and argv, so they are locals declared before it and
  // outlive it.
  char name[] = "bench_eudorasource";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  ondo::bench::ScanSurroundings surroundings("eudorasource", {});
  if (!surroundings.Bound()) {
    state.SkipWithError("no index library");
    return;
  }
  const int messages = ondo::bench::BenchSetting("ONDO_BENCH_EUDORA_MESSAGES", 20000);
  const int mailboxes = ondo::bench::BenchSetting("ONDO_BENCH_EUDORA_MAILBOXES", 50);
  const std::string mail = std::string(std::getenv("HOME")) + "/Eudora";
  fs::create_directories(mail);
  // The fixed seed generates the same messages in every run, which keeps the figures comparable.
  std::mt19937 random(7);
  std::uintmax_t bytes = 0;
  {
    std::string descmap;
    // These streams close at the end of the block, so all buffered mail is written out before the
    // first scan reads it.
    std::vector<std::ofstream> outs;
    std::vector<TocWriter> tocs(static_cast<std::size_t>(mailboxes));
    std::vector<std::uint64_t> sizes(static_cast<std::size_t>(mailboxes), 0);
    for (int m = 0; m < mailboxes; ++m) {
      const std::string box = "Box" + std::to_string(m);
      descmap += box + "," + box + ".mbx,S,N\r\n";
      outs.emplace_back(mail + "/" + box + ".mbx", std::ios::binary);
    }
    for (int i = 0; i < messages; ++i) {
      // Messages are dealt out in turn: with 50 mailboxes, message 53 goes to Box3.
      const auto m = static_cast<std::size_t>(i % mailboxes);
      const std::string text = ondo::bench::GeneratedMessage(i, random);
      outs[m] << text;
      // The entry takes the mailbox size before this message is added to it. Messages of 900 and
      // 1100 bytes give the entries (0, 900) and (900, 1100); the other order would point each
      // entry past its message.
      tocs[m].Add(sizes[m], text.size());
      sizes[m] += text.size();
    }
    for (int m = 0; m < mailboxes; ++m) tocs[static_cast<std::size_t>(m)].Save(mail + "/Box" + std::to_string(m) + ".toc");
    std::ofstream(mail + "/descmap.pce", std::ios::binary) << descmap;
    for (const std::uint64_t size : sizes) bytes += size;
  }
  ondo::GetScannerVarConduit(true)->SetEudoraFolder(mail);
  double first = 0, unchanged = 0, lookupMs = 0;
  for (auto _ : state) {
    first = ondo::bench::RunMailScan<ondo::TEudoraEmailScanner>(surroundings.Database());
    // The same database is kept and no mail file is touched in between, so this run measures a
    // scan that finds nothing new.
    unchanged = ondo::bench::RunMailScan<ondo::TEudoraEmailScanner>(surroundings.Database());
  }
  // A body at its table position, with the folder discovery it needs.
  {
    std::shared_ptr<ondo::IItemResults> all = surroundings.Database().FindByField(2, "", -1);
    std::shared_ptr<ondo::IItemList> list = all ? all->Sort(nullptr) : nullptr;
    if (list && list->Count() > 0) {
      // The clock starts before the extractor is constructed, so its set-up counts as part of the
      // look-up.
      const auto start = std::chrono::steady_clock::now();
      ondo::TEudoraEmailBodyExtractor extractor(list->ItemAt(list->Count() / 2));
      extractor.RunToEnd();
      lookupMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      // An empty body fails the benchmark, as the time of a look-up that found nothing would
      // mislead.
      if (extractor.BodyHtml().empty()) state.SkipWithError("no body found");
    }
  }
  rusage self{};
  getrusage(RUSAGE_SELF, &self);
  state.counters["messages"] = messages;
  state.counters["indexed"] = ondo::bench::LiveItems(surroundings.Database());
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["first_s"] = first;
  state.counters["first_msgs_per_s"] = messages / first;
  state.counters["unchanged_s"] = unchanged;
  state.counters["lookup_ms"] = lookupMs;
  // Linux reports ru_maxrss in KiB. It is the peak of the whole process, so generating the mail
  // counts too.
  state.counters["peak_MB"] = static_cast<double>(self.ru_maxrss) / 1024.0;
}
// Exactly one iteration: in a second one the index would already hold the messages, and first_s
// would no longer be that of a first scan.
BENCHMARK(BM_EudoraSource)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
