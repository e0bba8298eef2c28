#include "scanning/scannersetup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "scanning/scannerstate.h"
#include "scanning/scanschedule.h"

namespace ondo {
namespace {

// A world of scanners by (database, source), recording what the set-up did.
class FakeWorld : public TSetupWorld {
 public:
  struct Scanner {
    std::uint8_t state = kScanIdle;
    bool marker = false;
  };
  std::map<std::pair<std::int32_t, std::int32_t>, Scanner> scanners;
  std::set<std::int32_t> nonEmptyTabs;
  bool outlook = false;
  std::vector<std::string> calls;
  std::vector<std::string> usage;
  int notices = 0;

  bool HasScanner(std::int32_t db, std::int32_t source) override { return scanners.count({db, source}) != 0; }
  std::uint8_t ScannerState(std::int32_t db, std::int32_t source) override { return scanners[{db, source}].state; }
  bool HasFullScanMarker(std::int32_t db, std::int32_t source) override { return scanners[{db, source}].marker; }
  bool IsOutlookInstalled() override { return outlook; }
  bool LoadLotusNotes() override { return false; }
  bool DatabaseIsEmpty(std::int32_t tab) override { return nonEmptyTabs.count(tab) == 0; }
  void MoveToFront(std::int32_t, std::int32_t) override {}
  void MoveCompletedToEnd() override {}
  void CompleteScan(std::int32_t db, std::int32_t source) override {
    scanners[{db, source}].state = kScanComplete;
    calls.push_back("complete " + Key(db, source));
  }
  void StartScan(std::int32_t db, std::int32_t source) override {
    scanners[{db, source}].state = kScanScanning;
    calls.push_back("start " + Key(db, source));
  }
  void StartFilesWithProgram() override { calls.push_back("files with program"); }
  void EraseTab(std::int32_t tab) override {
    calls.push_back("erase " + std::to_string(tab));
    nonEmptyTabs.erase(tab);
  }
  void Post(std::uint32_t message, std::int64_t wParam, std::int64_t lParam) override {
    calls.push_back("post " + std::to_string(message) + " " + std::to_string(wParam) + " " + std::to_string(lParam));
  }
  void PostNotice() override { ++notices; }
  void LogUsage(const std::string& line) override { usage.push_back(line); }
  void LogScan(std::int32_t tab, const std::string& line) override {
    calls.push_back("scanlog " + std::to_string(tab) + " " + line);
  }

  static std::string Key(std::int32_t db, std::int32_t source) {
    return std::to_string(db) + "," + std::to_string(source);
  }
  bool Called(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }
};

TSetupScannersStruct FreshInstall() {
  TSetupScannersStruct s;
  s.firstTimeInstall = true;
  s.rescanFiles = s.rescanEmail = s.rescanAttachments = s.rescanContacts = s.rescanIM = true;
  s.scanTypes.fill(kIncrementalScanType);
  s.scanTypes[12] = s.scanTypes[13] = kManualScanType;
  return s;
}

std::string Post(std::uint32_t message, std::int64_t wParam, std::int64_t lParam) {
  return "post " + std::to_string(message) + " " + std::to_string(wParam) + " " + std::to_string(lParam);
}

TEST(ScannerSetupTest, AFirstInstallErasesStartsAndSettlesTheMailClients) {
  FakeWorld world;
  world.scanners[{100, 11}] = {};
  world.scanners[{100, 3}] = {};
  world.scanners[{100, 4}] = {};
  TSetupScannersStruct setup = FreshInstall();
  setup.presentClients = {false, false, false, true, false};
  const TSetupResult result = SetupScanners(setup, world);

  // Absent client 3: manual from now on and complete; present client 4:
  // incremental with its timer, and scanning.
  EXPECT_TRUE(world.Called(Post(WM_SET_INCREMENTAL_SCAN_TYPE, 100, ScanTypeParam(0, 3))));
  EXPECT_TRUE(world.Called("complete 100,3"));
  EXPECT_TRUE(world.Called(Post(WM_SET_INCREMENTAL_SCAN_TYPE, 100, ScanTypeParam(1, 4))));
  EXPECT_TRUE(world.Called(Post(WM_ENABLE_INCREMENTAL_TIMER, 2, 4)));
  EXPECT_TRUE(world.Called("start 100,4"));
  EXPECT_TRUE(world.Called("start 100,11"));
  EXPECT_FALSE(world.Called("start 100,3"));  // settled, not resumed
  EXPECT_EQ(ScanTypeParam(1, 3), 0x10003);

  ASSERT_FALSE(world.usage.empty());
  EXPECT_EQ(world.usage.front(), "Erasing DB (0,2,3,6,11,Startup)");
  EXPECT_EQ(world.usage.size(), 16u);
  EXPECT_EQ(world.usage[5], "firstTimeInstall=1");
  EXPECT_EQ(world.usage.back(), "shouldRescanIM=1");
  // Tabs on one database erase it once; every erased tab is marked.
  EXPECT_EQ(std::count_if(world.calls.begin(), world.calls.end(),
                          [](const std::string& c) { return c.rfind("erase ", 0) == 0; }),
            1);
  for (int tab : {0, 2, 3, 6, 11}) EXPECT_TRUE(world.Called(Post(WM_MARK_SCANNED_AT_VERSION, 0, tab))) << tab;
  EXPECT_EQ(world.notices, 0);  // the erased database was empty
  EXPECT_EQ(result.erased.size(), 5u);
}

TEST(ScannerSetupTest, TheRebuiltNoticeIsPostedOnceBeforeTheFirstNonEmptyErase) {
  FakeWorld world;
  TSetupScannersStruct setup;
  setup.calendarTab = true;
  setup.rescanContacts = true;
  setup.rescanCalendar = true;
  world.nonEmptyTabs = {6, 7};
  const TSetupResult result = SetupScanners(setup, world);
  EXPECT_EQ(world.notices, 1);
  EXPECT_TRUE(result.noticePosted);
  EXPECT_TRUE(world.Called("erase 6"));
  EXPECT_TRUE(world.Called("erase 7"));

  FakeWorld asked;
  setup.showRescanMessage = true;
  asked.nonEmptyTabs = {6, 7};
  SetupScanners(setup, asked);
  EXPECT_EQ(asked.notices, 1);
}

TEST(ScannerSetupTest, NothingErasedWritesNoErasingLine) {
  FakeWorld world;
  world.scanners[{100, 11}] = {kScanComplete, true};
  TSetupScannersStruct setup;
  setup.scanTypes.fill(kIncrementalScanType);
  SetupScanners(setup, world);
  EXPECT_TRUE(world.usage.empty());
  EXPECT_FALSE(world.Called("start 100,11"));
  EXPECT_TRUE(world.Called("files with program"));
}

// A first run that ended early: the next start resumes every unfinished
// first scan that is not manual, paused by the user or settled. A pause
// restored without a saved state (the last run could not save it on a full
// disk) is resumed.
TEST(ScannerSetupTest, AnUnfinishedFirstScanIsResumedAtTheNextStart) {
  const struct {
    std::uint8_t state;
    bool marker;
    int scanType;
    bool saved;
    bool started;
  } cases[] = {{kScanIdle, false, 1, true, true},      {kScanComplete, false, 2, true, true},
               {kScanIdle, false, 0, true, false},     {kScanPaused, false, 1, true, false},
               {kScanPaused, false, 1, false, true},   {kScanPaused, false, 0, false, false},
               {kScanScanning, false, 1, true, false}, {kScanComplete, true, 1, true, false}};
  for (const auto& c : cases) {
    FakeWorld world;
    world.scanners[{100, 11}] = {c.state, c.marker};
    TSetupScannersStruct setup;
    setup.scanTypes.fill(c.scanType);
    setup.stateSaved.fill(c.saved);
    SetupScanners(setup, world);
    EXPECT_EQ(world.Called("start 100,11"), c.started) << int(c.state) << c.marker << c.scanType << c.saved;
  }
}

TEST(ScannerSetupTest, TheWorkgroupServerStartsNothing) {
  FakeWorld world;
  world.scanners[{100, 11}] = {};
  world.scanners[{100, 4}] = {};
  TSetupScannersStruct setup = FreshInstall();
  setup.presentClients = {false, false, false, true, false};
  setup.workgroupServer = true;
  SetupScanners(setup, world);
  EXPECT_FALSE(world.Called("start 100,11"));
  EXPECT_FALSE(world.Called("start 100,4"));
  EXPECT_TRUE(world.Called("erase 0"));
}

TEST(ScannerSetupTest, PruningKeepsStoppedAndPausedSourcesAsTheyAre) {
  FakeWorld world;
  world.scanners[{100, 11}] = {kScanComplete, false};  // stopped by the user
  world.scanners[{100, 4}] = {kScanPaused, false};
  TSetupScannersStruct setup = FreshInstall();
  setup.firstTimeInstall = false;
  setup.presentClients = {false, false, false, true, false};
  setup.pruneAutoScans = true;
  setup.stateSaved.fill(true);
  setup.rescanEmail = setup.rescanAttachments = false;
  SetupScanners(setup, world);
  EXPECT_FALSE(world.Called("start 100,4"));
  // The files index is erased here: it is built again all the same.
  EXPECT_TRUE(world.Called("start 100,11"));
  FakeWorld kept;
  kept.scanners[{100, 11}] = {kScanComplete, false};
  setup.rescanFiles = setup.rescanEmail = setup.rescanAttachments = setup.rescanContacts = setup.rescanIM = false;
  setup.forceFileScan = 1;
  SetupScanners(setup, kept);
  EXPECT_FALSE(kept.Called("start 100,11"));
}

TEST(ScannerSetupTest, NotesWithoutOutlookAreManualAndLogged) {
  FakeWorld world;
  world.scanners[{8, 1}] = {};
  TSetupScannersStruct setup;
  setup.notesTab = true;
  setup.rescanNotes = true;
  SetupScanners(setup, world);
  EXPECT_TRUE(world.Called("erase 8"));
  EXPECT_TRUE(world.Called("scanlog 8 Outlook not installed"));
  EXPECT_TRUE(world.Called(Post(WM_SET_INCREMENTAL_SCAN_TYPE, 8, ScanTypeParam(0, 1))));
  EXPECT_TRUE(world.Called("complete 8,1"));
  // With Outlook it scans; without a rescan it is left alone.
  FakeWorld outlook;
  outlook.outlook = true;
  outlook.scanners[{8, 1}] = {};
  SetupScanners(setup, outlook);
  EXPECT_TRUE(outlook.Called("start 8,1"));
  FakeWorld untouched;
  setup.rescanNotes = false;
  SetupScanners(setup, untouched);
  EXPECT_TRUE(untouched.calls.empty());
}

TEST(ScannerSetupTest, TableTabsToReloadAreReloadedAndMarked) {
  FakeWorld world;
  TSetupScannersStruct setup;
  setup.tablesToReload = {1001};
  SetupScanners(setup, world);
  EXPECT_EQ(world.usage.front(), "Erasing DB (1001,Startup)");
  EXPECT_TRUE(world.Called(Post(1535, 1001, 1001)));
  EXPECT_TRUE(world.Called(Post(WM_MARK_SCANNED_AT_VERSION, 0, 1001)));
}

}  // namespace
}  // namespace ondo
