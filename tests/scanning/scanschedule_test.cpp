/*
 * Checks the scheduling settings of the scanner sources and how a timer tick decides whether to
 * ask for a scan. The fixture adds one scan state, the All database's files source, on a thread
 * that counts as the scanner's, and then syncs it to the user interface's copy, which the tests
 * read. A test sets the scanner's state through PublishScanner and the settings through the ini
 * file or the setters, then looks at the request or value that results.
 */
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
    // The state must exist in the scanner's copy before the sync; without both steps State() would
    // have nothing to read for this source.
    OnScanner([] { GetScannerVarConduit(true)->AddCurScanState(kAllDatabaseId, kFilesSource, -1); });
    SyncVarConduitToUI();
  }
  // The scanner publishes its state; the user interface's copy sees it.
  void PublishScanner(std::uint8_t scannerState) {
    OnScanner([&] {
      auto view = GetScannerVarConduit(true);
      TCurScanState state = view->GetCurScanState(kAllDatabaseId, kFilesSource);
      state.PublishScannerState(scannerState);
      // `state` is a local value, so the change is published only by writing it back.
      view->WriteCurScanState(state);
    });
    SyncVarConduitToUI();
  }
  // Builds the name under which a source's setting is stored in the "General" section, so the
  // tests can write it without the setters.
  static std::string Key(const char* what) { return "Incremental" + ScannerSettingKey(kAllDatabaseId, kFilesSource) + what; }
  static TCurScanState State() { return GetScannerVarConduit(false)->GetCurScanState(kAllDatabaseId, kFilesSource); }
};

TEST_F(ScanScheduleTest, IntervalFromTheSettingWithTheTabsDefault) {
  EXPECT_EQ(IncrementalIntervalMs(kFilesTab, kAllDatabaseId, kFilesSource), 30 * 60000);
  EXPECT_EQ(DefaultIncrementalInterval(2), 15 * 60000);
  EXPECT_EQ(DefaultIncrementalInterval(7), 60 * 60000);
  // A stored 0 counts as not set and gives the tab's default of 30 minutes again.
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
    // The counter is compared with its value just before the tick, because all cases work on the
    // same state and earlier requests have already moved it.
    const std::int32_t before = State().ScanStateCounter;
    EXPECT_EQ(IncrementalScanTimerTick(kAllDatabaseId, kFilesSource), c.requested) << int(c.scanner) << c.scanType;
    EXPECT_EQ(State().ScanStateCounter != before, c.requested);
    if (c.requested) {
      EXPECT_EQ(State().ScanState, kScanRequestRun);
      // A request made by the timer is not marked as the user's.
      EXPECT_EQ(State().InitiatedByUser, 0);
    }
  }
  // The fixture added a state for the files source only, so source 3 has nothing to request.
  EXPECT_FALSE(StartSourceScan(kAllDatabaseId, 3));  // no such scanner
}

TEST_F(ScanScheduleTest, TheSchedulingSettingsAndTheirDefaults) {
  const struct {
    std::int32_t source;
    int type;
  } types[] = {{1, 1}, {11, 1}, {12, 0}, {13, 0}};
  for (const auto& t : types) EXPECT_EQ(GetIncrementalScanType(kAllDatabaseId, t.source), t.type) << t.source;
  // The default is two in the morning, as a fraction of a day.
  EXPECT_NEAR(GetDailyScanTime(kFilesTab, kFilesSource), 2.0 / 24, 1e-9);
  EXPECT_EQ(GetDailyScanTime(2, 1), 0);
  EXPECT_EQ(GetIncrementalIntervalStart(kFilesTab, kFilesSource), 0);
  EXPECT_EQ(GetLastDailyScan(kFilesTab, kFilesSource), 0);
  EXPECT_EQ(IndexingOptionsGroupName(kAllDatabaseId, kFilesSource),
            "General" + ScannerSettingKey(kAllDatabaseId, kFilesSource) + "IndexingOptions");
  EXPECT_FALSE(IndexingOptionsLocked(kAllDatabaseId, kFilesSource));

  SetIncrementalScanType(kAllDatabaseId, 2, kFilesSource);
  EXPECT_NE(IniText().find(Key("ScanType") + "=2"), std::string::npos);  // flushed
  SetIncrementalInterval(kFilesTab, 60000, kFilesSource);
  EXPECT_EQ(GetIncrementalInterval(kFilesTab, kFilesSource), 60000);
  SetIncrementalInterval(kFilesTab, 0, kFilesSource);
  EXPECT_EQ(GetIncrementalInterval(kFilesTab, kFilesSource), 30 * 60000);
  // Only the time of day is kept.
  SetDailyScanTime(kFilesTab, kFilesSource, 40000.75);
  // 40000.75 is a date plus 18:00; the date part is dropped and 0.75 comes back.
  EXPECT_NEAR(GetDailyScanTime(kFilesTab, kFilesSource), 0.75, 1e-6);
  SetIncrementalIntervalStart(kFilesTab, kFilesSource, 40000.5);
  // Here the date is kept. The tolerance of 2e-5 days is about 1.7 seconds, which leaves room for
  // rounding in the stored text.
  EXPECT_NEAR(GetIncrementalIntervalStart(kFilesTab, kFilesSource), 40000.5, 2e-5);
  SetLastDailyScan(kFilesTab, kFilesSource, 40001.25);
  EXPECT_NEAR(GetLastDailyScan(kFilesTab, kFilesSource), 40001.25, 2e-5);

  // Without a settings store: the defaults, and nothing is written.
  SetStateIni(nullptr);
  EXPECT_EQ(GetIncrementalScanType(kAllDatabaseId, 13), 0);
  // Type 2 was stored above, so the 1 shows that the default is used and not a remembered value.
  EXPECT_EQ(GetIncrementalScanType(kAllDatabaseId, kFilesSource), 1);
  SetIncrementalScanType(kAllDatabaseId, 0, kFilesSource);
  EXPECT_FALSE(IndexingOptionsLocked(kAllDatabaseId, kFilesSource));
  SetStateIni(ini.get());
  // The 2 is still there, so the 0 set while there was no store was dropped, not written later.
  EXPECT_EQ(GetIncrementalScanType(kAllDatabaseId, kFilesSource), 2);
}

}  // namespace
}  // namespace ondo
