#include "scanning/scanschedule.h"

#include <gtest/gtest.h>

#include "scanning/curscanstate.h"
#include "scanning/scannerstate.h"
#include "scanning/varconduit.h"
#include "store/indexbinding.h"
#include "store/scannerkeys.h"
#include "tests/scanning/filesource_fixture.h"

namespace ondo {
namespace {

class ScanScheduleTest : public test::FileSourceTest {
 protected:
  void SetUp() override {
    FileSourceTest::SetUp();
    // The settings keys are named by the database, which the library holds.
    ASSERT_TRUE(BindIndexLibraryFrom(test::BuildPath("lib/ondo")));
    OnScanner([] { GetScannerVarConduit(true)->AddCurScanState(kAllDatabaseId, kFilesSource, -1); });
    SyncVarConduitToUI();
  }
  // The scanner publishes its state; the user interface's copy sees it.
  void PublishScanner(std::uint8_t scannerState) {
    OnScanner([&] {
      auto view = GetScannerVarConduit(true);
      TCurScanState state = view->GetCurScanState(kAllDatabaseId, kFilesSource);
      state.PublishScannerState(scannerState);
      view->WriteCurScanState(state);
    });
    SyncVarConduitToUI();
  }
  static std::string Key(const char* what) { return "Incremental" + ScannerSettingKey(kAllDatabaseId, kFilesSource) + what; }
  static TCurScanState State() { return GetScannerVarConduit(false)->GetCurScanState(kAllDatabaseId, kFilesSource); }
};

TEST_F(ScanScheduleTest, IntervalFromTheSettingWithTheTabsDefault) {
  EXPECT_EQ(IncrementalIntervalMs(kFilesTab, kAllDatabaseId, kFilesSource), 30 * 60000);
  EXPECT_EQ(DefaultIncrementalInterval(2), 15 * 60000);
  EXPECT_EQ(DefaultIncrementalInterval(7), 60 * 60000);
  ini->WriteInteger("General", Key("Interval"), 0);
  EXPECT_EQ(IncrementalIntervalMs(kFilesTab, kAllDatabaseId, kFilesSource), 30 * 60000);
  ini->WriteInteger("General", Key("Interval"), 120000);
  EXPECT_EQ(IncrementalIntervalMs(kFilesTab, kAllDatabaseId, kFilesSource), 120000);
}

TEST_F(ScanScheduleTest, ATickRequestsARunUnlessScanningPausedOrManual) {
  const struct {
    std::uint8_t scanner;
    int scanType;  // -1: none stored
    bool requested;
  } cases[] = {{kScanIdle, -1, true},       {kScanComplete, 1, true}, {kScanScanning, -1, false},
               {kScanPaused, -1, false},    {kScanComplete, 0, false}, {kScanComplete, 2, false}};
  for (const auto& c : cases) {
    PublishScanner(c.scanner);
    ini->WriteInteger("General", Key("ScanType"), c.scanType);
    const std::int32_t before = State().ScanStateCounter;
    EXPECT_EQ(IncrementalScanTimerTick(kAllDatabaseId, kFilesSource), c.requested) << int(c.scanner) << c.scanType;
    EXPECT_EQ(State().ScanStateCounter != before, c.requested);
    if (c.requested) {
      EXPECT_EQ(State().ScanState, kScanRequestRun);
      EXPECT_EQ(State().InitiatedByUser, 0);
    }
  }
  EXPECT_FALSE(StartSourceScan(kAllDatabaseId, 3));  // no such scanner
}

}  // namespace
}  // namespace ondo
