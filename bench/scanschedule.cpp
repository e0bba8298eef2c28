// Scan scheduling: the daily check over 30 tabs of 13 sources each (every
// source daily, none due), one scan-priority record re-ordering the shared
// scan order of 15 scanners on the scanner thread, and the start-up set-up's
// decisions for a first install (over a world that erases nothing).
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/scanningbench.h"
#include "scanning/progressscanner.h"
#include "scanning/scannersetup.h"
#include "scanning/scannerstate.h"
#include "scanning/scanschedule.h"
#include "scanning/scantimers.h"
#include "store/scannerkeys.h"
#include "store/tabs/tabtable.h"

namespace {

// Times three scheduling paths on a single thread. The daily check and the priority record share
// one lazily built environment of tabs, ini settings and scanners, while set-up planning never
// asks for it and works against a small in-memory world. The base class makes the data folder,
// main thread id and var conduits before this constructor's body runs, so the tab table and
// settings are loaded on top of them. The thread also takes the scanner role while scanners are
// built or re-ordered, then gives it up.
struct BenchEnvironment : ondo::bench::TScanningBenchProcess {
  // Owns the scanners for the whole run. As a member of the derived struct it is destroyed before
  // the base's data folder.
  std::vector<std::unique_ptr<ondo::TProgressScanner>> scanners;
  BenchEnvironment() : TScanningBenchProcess("scanschedule") {
    // Tops the table up to 30 instead of adding 30: if loading gave 4 tabs, the loop adds 26, with
    // ids 2004 to 2029.
    ondo::LoadTabTable(0);
    // 30 tabs on the All database.
    for (int i = ondo::TabTableLength(0); i < 30; ++i) {
      ondo::TabInfoPtr tab = ondo::AppendTabInfo(0);
      tab->TabId = 2000 + i;
      tab->DatabaseId = ondo::kAllDatabaseId;
    }
    ondo::TAdminIni* ini = ondo::StateIni();
    for (std::int32_t source = 1; source <= 13; ++source) {
      const std::string key = ondo::ScannerSettingKey(ondo::kAllDatabaseId, source);
      ini->WriteInteger("General", "Incremental" + key + "ScanType", ondo::kDailyScanType);
    }
    // The scanners are the scanner thread's; the settings are not.
    ondo::SetScannerThreadId(std::this_thread::get_id());
    for (std::int32_t source = 1; source <= 13; ++source) {
      scanners.push_back(std::make_unique<ondo::TProgressScanner>(
          ondo::kAllDatabaseId, "Bench" + std::to_string(source), "Bench", "Source " + std::to_string(source), 0,
          source));
    }
    // Two more scanners under another database id bring the shared order to 13 + 2 = 15.
    for (std::int32_t source = 1; source <= 2; ++source)
      scanners.push_back(std::make_unique<ondo::TProgressScanner>(7, "BenchCal" + std::to_string(source), "Bench",
                                                                  "Calendar " + std::to_string(source), 0, source));
    // A default-constructed id matches no running thread, so this thread is no longer the scanner
    // thread when the UI sync below runs.
    ondo::SetScannerThreadId(std::thread::id());
    ondo::SyncVarConduitToUI();
  }
};

// Built on the first call and then shared, so ini values written by one benchmark are still there
// for the next.
BenchEnvironment& Environment() {
  static BenchEnvironment environment;
  return environment;
}

void BM_DailyCheck(benchmark::State& state) {
  Environment();
  // All sources daily (range 1), or only the files source (range 0).
  for (std::int32_t source = 1; source <= 13; ++source) {
    const std::string key = ondo::ScannerSettingKey(ondo::kAllDatabaseId, source);
    const bool daily = state.range(0) == 1 || source == 11;
    ondo::StateIni()->WriteInteger("General", "Incremental" + key + "ScanType",
                                   daily ? ondo::kDailyScanType : ondo::kIncrementalScanType);
  }
  // 12:00, far from the default daily times.
  const ondo::TDateTime noon = 40000.5;
  for (auto _ : state) benchmark::DoNotOptimize(ondo::DailyScanCheck(noon));
  state.SetLabel("30 tabs x 13 sources; aim <= 0.5 ms");
}
BENCHMARK(BM_DailyCheck)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PriorityRecord(benchmark::State& state) {
  Environment();
  ondo::TScanPriority priority;
  ondo::TScanPriorityStruct record;
  record.force = true;
  record.tab = 0;
  record.databaseId = ondo::kAllDatabaseId;
  for (const char* name : {"Name", "Path", "Date", "Size", "Source", "Type"}) record.columnNames.push_back(name);
  // Texts pair with the names above by position, so both lists need six entries; the filter sits
  // at index 4, under "Source".
  record.columnTexts = {"", "", "", "", "source 11=", ""};
  ondo::SetScannerThreadId(std::this_thread::get_id());
  for (auto _ : state) benchmark::DoNotOptimize(priority.Apply(record, ondo::ManagerScanOrderPort()));
  // Without this the main thread would stay registered as the scanner thread in later benchmarks.
  ondo::SetScannerThreadId(std::thread::id());
  state.SetLabel("forced, with a Source filter; aim <= 0.2 ms");
}
BENCHMARK(BM_PriorityRecord)->Unit(benchmark::kMillisecond);

// Scanners by key; nothing is erased, started or posted for real.
class PlanningWorld : public ondo::TSetupWorld {
 public:
  PlanningWorld() {
    for (std::int32_t source = 1; source <= 13; ++source) states[{100, source}] = ondo::kScanIdle;
  }
  std::map<std::pair<std::int32_t, std::int32_t>, std::uint8_t> states;
  // Raised by the action methods only; the queries leave it alone. Starting or completing a scan
  // just counts here, so a scanner still reads as idle afterwards.
  int effects = 0;
  bool HasScanner(std::int32_t db, std::int32_t source) override { return states.count({db, source}) != 0; }
  std::uint8_t ScannerState(std::int32_t db, std::int32_t source) override { return states[{db, source}]; }
  bool HasFullScanMarker(std::int32_t, std::int32_t) override { return false; }
  bool IsOutlookInstalled() override { return true; }
  bool LoadLotusNotes() override { return false; }
  bool DatabaseIsEmpty(std::int32_t) override { return false; }
  void MoveToFront(std::int32_t, std::int32_t) override { ++effects; }
  void MoveCompletedToEnd() override { ++effects; }
  void CompleteScan(std::int32_t, std::int32_t) override { ++effects; }
  void StartScan(std::int32_t, std::int32_t) override { ++effects; }
  void StartFilesWithProgram() override { ++effects; }
  void EraseTab(std::int32_t) override { ++effects; }
  void Post(std::uint32_t, std::int64_t, std::int64_t) override { ++effects; }
  void PostNotice() override { ++effects; }
  // Adds 1 for a line with text and 0 for an empty one.
  void LogUsage(const std::string& line) override { effects += static_cast<int>(line.size() > 0); }
  void LogScan(std::int32_t, const std::string&) override { ++effects; }
};

void BM_SetupPlanning(benchmark::State& state) {
  ondo::TSetupScannersStruct setup;
  setup.firstTimeInstall = true;
  setup.calendarTab = setup.tasksTab = setup.notesTab = setup.journalTab = true;
  setup.rescanFiles = setup.rescanEmail = setup.rescanAttachments = setup.rescanContacts = true;
  setup.rescanCalendar = setup.rescanTasks = setup.rescanIM = setup.rescanNotes = setup.rescanJournal = true;
  setup.presentClients = {true, false, true, true, false};
  setup.tablesToReload = {1001, 1002, 1003};
  setup.scanTypes.fill(ondo::kIncrementalScanType);
  for (auto _ : state) {
    // A new world for each pass starts from 13 idle scanners and a zero tally; building its map is
    // part of the measured time.
    PlanningWorld world;
    benchmark::DoNotOptimize(ondo::SetupScanners(setup, world));
  }
  state.SetLabel("first install, every tab rescanned; aim <= 5 ms");
}
BENCHMARK(BM_SetupPlanning)->Unit(benchmark::kMillisecond);

}  // namespace
