// The Outlook scan of the test kind (tests/support/outlook_testkind.h: no
// bodies) over a writable store of 20 folders of 2,500 messages each, into
// the All database: the first scan (goal: at least 2,000 items a second on
// the scanner thread) and a second, incremental scan with nothing changed
// (goal: at most 2 s, each folder one FindRow and one count).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/scanbench.h"
#include "core/settings/adminini.h"
#include "platform/mapi/mapi.h"
#include "platform/mapi/profiles.h"
#include "platform/mapi/sqlitestore.h"
#include "platform/mapi/storejson.h"
#include "sources/outlook/mapilifecycle.h"
#include "sources/outlook/outlookprobes.h"
#include "tests/support/outlook_testkind.h"

namespace {

using namespace ondo;
using namespace ondo::platform;
using namespace ondo::platform::mapi;

// Scans a generated store of 50,000 messages into an index, first from empty and then with nothing
// changed. Bench() builds the store, the profile, the index and the scanner once, and both
// benchmarks use that state. Their order matters: the second relies on the rows and the scan state
// the first one left. The scanner is created, started and destroyed through OnScanner, while the
// runner carries the scan into the database.
constexpr int kFolders = 20;
constexpr int kMessages = 2500;

// Commas go before every element but the first. Subjects name folder and message, so message 17 of
// folder 3 is "message 3-17". The final text closes Top's folder list, Top, the root's list, the
// root and the document.
std::string StoreJson() {
  std::ostringstream json;
  json << R"({"store": {"name": "Bench Store"}, "root": {"folders": [{"name": "Top", "role": "ipm_subtree", "folders": [)";
  for (int f = 0; f < kFolders; ++f) {
    json << (f ? "," : "") << R"({"name": "Folder )" << f << R"(", "messages": [)";
    for (int m = 0; m < kMessages; ++m) json << (m ? "," : "") << R"({"subject": "message )" << f << "-" << m << R"("})";
    json << "]}";
  }
  json << "]}]}}";
  return json.str();
}

// The store, its profile and the index, made once for both benchmarks.
struct OutlookBench {
  // The order counts: the registry folder is set before anything else is built, and the state file
  // lies in the data folder that the surroundings provide. A failed store or service setup only
  // clears ok, which makes the benchmarks skip.
  OutlookBench() : root(bench::MakeRoot("outlookscan")) {
    setenv("ONDO_REGISTRY_DIR", (root + "/registry").c_str(), 1);
    surroundings = std::make_unique<bench::ScanSurroundings>(root, ONDO_BENCH_LIBRARY_DIR, std::vector<std::string>{});
    ini = std::make_unique<TAdminIni>(surroundings->data + "/state.ini");
    SetStateIni(ini.get());
    SetProfilesSupported(true);
    const std::string store = root + "/bench.db";
    std::string error;
    ok = Succeeded(CreateSqliteStore(store, "Bench Store")) && Succeeded(ImportStoreJson(store, StoreJson(), &error));
    ComPtr<IProfAdmin> admin;
    MAPIAdminProfiles(0, admin.ReleaseAndGetAddressOf());
    admin->CreateProfile("Bench", {}, 0, 0);
    admin->SetDefaultProfile("Bench", 0);
    ComPtr<IMsgServiceAdmin> services;
    admin->AdminServices("Bench", {}, 0, 0, services.ReleaseAndGetAddressOf());
    services->CreateMsgService("MSUPST MS", "bench.db", 0, 0);
    ProfileRecord profile;
    FindProfile("Bench", &profile);
    // The service's uid is known only after the profile is read back, so the store path is set in
    // this separate step. The emptiness check must stand before services[0].
    ok = ok && !profile.services.empty() &&
         Succeeded(services->ConfigureMsgService(profile.services[0].uid, 0, 0, {SPropValue::Bytes(PR_PST_PATH, store)}));
    test::TOutlookScanRunner::OnScanner([&] { scanner = std::make_unique<test::TOutlookTestScanner>(); });
  }
  // Takes things down in dependency order: the scanner before MAPI, the state file's registration
  // before the object it points to, and the index before its folder is deleted. The error_code
  // form keeps a failed delete from throwing out of the destructor.
  ~OutlookBench() {
    test::TOutlookScanRunner::OnScanner([&] { scanner.reset(); });
    CleanupMAPI();
    UninitializeMAPI();
    SetStateIni(nullptr);
    surroundings.reset();
    std::error_code error;
    std::filesystem::remove_all(root, error);
  }
  // One scan; seconds.
  double Scan() {
    const auto start = std::chrono::steady_clock::now();
    test::TOutlookScanRunner::OnScanner([&] { scanner->StartScan(); });
    runner.Run(*scanner, surroundings->Database());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  // Counts lines, not occurrences: a line holding the text twice adds 1. A log that cannot be
  // opened gives 0.
  int LogCount(const std::string& text) {
    std::ifstream in(surroundings->data + "/emailscan.log");
    int n = 0;
    for (std::string line; std::getline(in, line);) n += line.find(text) != std::string::npos;
    return n;
  }

  std::string root;
  std::unique_ptr<bench::ScanSurroundings> surroundings;
  std::unique_ptr<TAdminIni> ini;
  std::unique_ptr<test::TOutlookTestScanner> scanner;
  test::TOutlookScanRunner runner;
  bool ok = false;
};

OutlookBench& Bench() {
  static OutlookBench bench;
  return bench;
}

void BM_OutlookFirstScan(benchmark::State& state) {
  OutlookBench& b = Bench();
  if (!b.ok) {
    state.SkipWithError("no store");
    return;
  }
  double seconds = 0;
  for (auto _ : state) seconds = b.Scan();
  const std::int32_t rows = b.surroundings->Database().FindByField(1, "Outlook Email", 0)->Count();
  state.counters["items"] = rows;
  state.counters["items_per_second"] = rows / seconds;
  // A partial index would make the rate meaningless, so any count other than 50,000 turns the
  // result into an error.
  if (rows != kFolders * kMessages) state.SkipWithError("not every message was indexed");
}
// A single iteration, because a repeat would meet an index that is already filled.
BENCHMARK(BM_OutlookFirstScan)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OutlookUnchangedIncrementalScan(benchmark::State& state) {
  OutlookBench& b = Bench();
  if (!b.ok) {
    state.SkipWithError("no store");
    return;
  }
  // The first scan was a full one: the next ones are incremental.
  const int skippedBefore = b.LogCount("Skipping folder: ");
  // The log also holds the first scan's lines, so the counts before the loop are subtracted
  // afterwards.
  const int addedBefore = b.LogCount("Scanning \"");
  double seconds = 0;
  for (auto _ : state) seconds = b.Scan();
  state.counters["seconds"] = seconds;
  // An average per scan: 60 new lines over three scans give 20. The folders_read counter below
  // stays a total over all of them, and seconds is the last scan's time alone.
  state.counters["folders_counted"] = (b.LogCount("Skipping folder: ") - skippedBefore) / static_cast<double>(state.iterations());
  state.counters["folders_read"] = b.LogCount("Scanning \"") - addedBefore;
}
BENCHMARK(BM_OutlookUnchangedIncrementalScan)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
