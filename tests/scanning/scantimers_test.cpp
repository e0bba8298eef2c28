/*
 * Checks what starts scans and what orders them: the daily check, the tabs' incremental timers,
 * their restart after a completed scan, and the scan priority. The timer tests publish scanner
 * states on a thread that counts as the scanner's and sync them to the user interface's copy; the
 * code under test combines that copy with the ini settings, then raises a request or switches a
 * QTimer. Time comes from a manual clock, and the timer handler is called directly. The priority
 * tests need no fixture: they apply a record and compare the calls it makes on a recording port.
 */
#include "scanning/scantimers.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <cmath>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/mainwindowhandlers.h"
#include "scanning/curscanstate.h"
#include "scanning/scanclock.h"
#include "scanning/scannerstate.h"
#include "scanning/scanschedule.h"
#include "scanning/tabs/tabdatascanner.h"
#include "scanning/tabs/usertabs.h"
#include "store/tabs/genericdatabase.h"
#include "scanning/threadroles.h"
#include "scanning/varconduit.h"
#include "store/tabs/columnsets.h"
#include "store/scannerkeys.h"
#include "store/tabs/tabdata.h"
#include "store/tabs/tabtable.h"
#include "tests/scanning/scanning_fixture.h"
#include "tests/store/tabtable_test_util.h"

namespace ondo {
namespace {

// Dates count in days, so a minute is 1/1440.
constexpr double kMinute = 1.0 / 1440.0;
// 2009-07-06 00:00, a Monday.
constexpr TDateTime kDay = 40000.0;

// The desktop window's tab table with its tab data timers, the All
// database's thirteen scan states and a manual scan clock.
class ScanTimersTest : public test::TabTableTest {
 protected:
  void SetUp() override {
    TabTableTest::SetUp();
    SetMainThreadId(std::this_thread::get_id());
    SetScanClock(&clock);
    SetScanningLinks({});
    CreateVarConduits();
    InstallUserTabs();
    LoadTabTable(0);
    // The states are added in the scanner's role, after the conduits are created, and reach the
    // user interface's copy only through the sync below.
    test::RunAsScannerThread([] {
      for (std::int32_t source = 1; source <= 13; ++source)
        GetScannerVarConduit(true)->AddCurScanState(kAllDatabaseId, source, -1);
    });
    SyncVarConduitToUI();
  }
  void TearDown() override {
    for (std::uint32_t message : {WM_TABDATA_OPEN, WM_TABDATA_SAVE_POSITION, WM_TABDATA_CONTINUE,
                                  WM_GENERIC_LOAD_BEGIN, WM_GENERIC_LOAD_END, WM_RELOAD_TAB_SEARCH})
      SetMainWindowHandler(message, {});
    TabTableTest::TearDown();
    SetTabDataStarter({});
    // The clock is a member of this fixture, so it must not stay installed after the test.
    SetScanClock(nullptr);
    SetScannerThreadId(std::thread::id());
    SetMainThreadId(std::thread::id());
  }
  // Gives a source a new scanner state the way a scan would: read, change and write back in the
  // scanner's role, then sync, so that the next check sees it.
  static void Publish(std::int32_t source, std::uint8_t scannerState) {
    test::RunAsScannerThread([&] {
      auto view = GetScannerVarConduit(true);
      TCurScanState state = view->GetCurScanState(kAllDatabaseId, source);
      state.PublishScannerState(scannerState);
      view->WriteCurScanState(state);
    });
    SyncVarConduitToUI();
  }
  // Counts on the user interface's copy. Tests compare it before and after a call, since a request
  // shows as a changed counter.
  static std::int32_t Requests(std::int32_t source) {
    return GetScannerVarConduit(false)->GetCurScanState(kAllDatabaseId, source).ScanStateCounter;
  }
  void SetType(std::int32_t source, int type) {
    ini_.WriteInteger("General", "Incremental" + ScannerSettingKey(kAllDatabaseId, source) + "ScanType", type);
  }

  TManualScanClock clock{1000, kDay};
};

TEST_F(ScanTimersTest, ADailyScanStartsWithinTenMinutesAfterItsTimeOncePerTenMinutes) {
  SetType(kFilesSource, kDailyScanType);
  // The time is 23:55, so its ten minutes run past midnight.
  SetDailyScanTime(kFilesTabId, kFilesSource, 23.0 / 24 + 55 * kMinute);
  EXPECT_NEAR(GetDailyScanTime(kFilesTabId, kFilesSource), 23.0 / 24 + 55 * kMinute, 1e-6);
  const struct {
    double at;  // minutes after midnight
    // Three minutes after midnight is 8 minutes after 23:55, still in time. At 8 and 14 minutes
    // after midnight, 13 and 19 minutes have passed, so nothing starts.
    bool starts;
  } ticks[] = {{3, true}, {8, false}, {14, false}};
  for (const auto& tick : ticks) {
    const std::int32_t before = Requests(kFilesSource);
    const auto started = DailyScanCheck(kDay + tick.at * kMinute);
    // Five tabs show the All database: the source starts once.
    EXPECT_EQ(started.size(), tick.starts ? 1u : 0u) << tick.at;
    EXPECT_EQ(Requests(kFilesSource) != before, tick.starts) << tick.at;
  }
  // The next day, again; before its time, not; without a clock, nothing.
  EXPECT_TRUE(DailyScanCheck(kDay + 1 + 23.0 / 24 + 50 * kMinute).empty());
  // 23:57 is two minutes after the set time, and the last start lies almost a day back.
  EXPECT_EQ(DailyScanCheck(kDay + 1 + 23.0 / 24 + 57 * kMinute).size(), 1u);
  SetLastDailyScan(kFilesTabId, kFilesSource, kDay);
  // A date of 0 is also midnight, five minutes after 23:55, so the time of day alone would not
  // rule it out; the zero itself means there is no clock.
  EXPECT_TRUE(DailyScanCheck(0).empty());
  // A scanning source is not started and keeps its last daily scan.
  Publish(kFilesSource, kScanScanning);
  // 23:56 is within the ten minutes, so only the scanning state holds the start back.
  EXPECT_TRUE(DailyScanCheck(kDay + 3 + 23.0 / 24 + 56 * kMinute).empty());
}

TEST_F(ScanTimersTest, ATickStoresTheIntervalStartAndStartsOnlyAnIdleIncrementalSource) {
  // The tag packs the tab into the bits from 16 up and the source into the low 16. Tab 2 with
  // source 1 would give 131073.
  const std::int32_t tag = (kFilesTabId << 16) + kFilesSource;
  ASSERT_NE(GetIncrementalScanTimer(kFilesTabId, kFilesSource), nullptr);
  EXPECT_EQ(GetIncrementalScanTimer(kFilesTabId, kFilesSource)->property(kScanTimerTagProperty).toInt(), tag);
  const struct {
    std::uint8_t scanner;
    int type;
    bool requested;
  } cases[] = {{kScanComplete, 1, true}, {kScanScanning, 1, false}, {kScanPaused, 1, false}, {kScanIdle, 0, false}};
  for (const auto& c : cases) {
    Publish(kFilesSource, c.scanner);
    SetType(kFilesSource, c.type);
    // Moves the clock so that each case expects a new interval start, and a value left by the case
    // before cannot pass.
    clock.Advance(60000);
    EXPECT_EQ(IncrementalScanTimerTimer(tag), c.requested) << int(c.scanner);
    // Stored on each tick, even when the tick requests nothing.
    EXPECT_NEAR(GetIncrementalIntervalStart(kFilesTabId, kFilesSource), clock.Now(), 2e-5);
  }
  // A tab of -1 throws, while a source without a timer, one past the thirteen, gives null.
  EXPECT_THROW(GetIncrementalScanTimer(-1, 1), std::invalid_argument);
  EXPECT_EQ(GetIncrementalScanTimer(kFilesTabId, 14), nullptr);
}

TEST_F(ScanTimersTest, ACompletedScanRestartsItsTimerForAFullInterval) {
  ini_.WriteInteger("General", "Incremental" + ScannerSettingKey(kAllDatabaseId, kFilesSource) + "Interval", 60000);
  QTimer* timer = GetIncrementalScanTimer(kFilesTabId, kFilesSource);
  ASSERT_NE(timer, nullptr);
  // The timer is off beforehand, so finding it active later is the work of the completion step.
  EXPECT_FALSE(timer->isActive());
  // Remembers between steps what it saw last, so one object must live through the whole sequence.
  TScanCompletion completion;
  Publish(kFilesSource, kScanScanning);
  EXPECT_TRUE(completion.Step().empty());
  Publish(kFilesSource, kScanComplete);
  clock.Advance(5000);
  const auto restarted = completion.Step();
  ASSERT_EQ(restarted.size(), 1u);
  EXPECT_EQ(restarted[0], std::make_pair(kFilesTabId, kFilesSource));
  EXPECT_TRUE(timer->isActive());
  EXPECT_EQ(timer->interval(), 60000);
  EXPECT_NEAR(GetIncrementalIntervalStart(kFilesTabId, kFilesSource), clock.Now(), 2e-5);
  EXPECT_TRUE(completion.Step().empty());  // only when it has just completed
  // A manual source's timer stays off.
  EnableIncrementalScanTimer(false, kFilesTabId, kFilesSource);
  // Switching a timer off also clears its stored interval start.
  EXPECT_EQ(GetIncrementalIntervalStart(kFilesTabId, kFilesSource), 0);
  SetType(kFilesSource, kManualScanType);
  Publish(kFilesSource, kScanScanning);
  // The result does not matter here; the step has to see the source scanning so that the next one
  // can notice its end.
  completion.Step();
  Publish(kFilesSource, kScanComplete);
  EXPECT_TRUE(completion.Step().empty());
  EXPECT_FALSE(timer->isActive());
}

// A user tab's timer is off after its pass (the tab's open switches it off):
// the completion step starts it again for the tab's own interval. A tab that
// shows another server's results has no pass to follow.
TEST_F(ScanTimersTest, AUserTabsTimerRestartsForItsIntervalAfterItsPass) {
  const std::int32_t kTab = 1001;
  QTimer* timers[2] = {};
  for (std::int32_t offset : {0, 1}) {
    TabInfoPtr tab = AppendTabInfo(0);
    tab->TabId = kTab + offset;
    tab->DatabaseId = kTab + offset;
    // Only the second tab's kind differs in its set-up, so the kind decides which timer restarts.
    tab->Kind = offset == 0 ? kTableTab : kServerSearchTab;
    tab->TabData = std::make_shared<TTabData>(tab->TabId, tab->DatabaseId, false, std::string());
    tab->TabData->ScanTimers.push_back(std::make_unique<QTimer>());
    // The tab's data owns the timer; this plain pointer stays good as long as the tab does.
    timers[offset] = tab->TabData->ScanTimers.back().get();
  }
  auto publish = [](std::int32_t databaseId, std::uint8_t scannerState) {
    test::RunAsScannerThread([&] {
      auto view = GetScannerVarConduit(true);
      // An index at or past the count means the database has no state yet, so one is added on the
      // first publish only.
      if (view->ScanOrderIndexOf(databaseId, 1) >= view->ScanOrderCount()) view->AddCurScanState(databaseId, 1, -1);
      TCurScanState state = view->GetCurScanState(databaseId, 1);
      state.PublishScannerState(scannerState);
      view->WriteCurScanState(state);
    });
    SyncVarConduitToUI();
  };
  ini_.WriteInteger("General", "Incremental" + ScannerSettingKey(kTab, 1) + "Interval", 45000);
  TScanCompletion completion;
  for (std::int32_t offset : {0, 1}) publish(kTab + offset, kScanScanning);
  EXPECT_TRUE(completion.Step().empty());
  for (std::int32_t offset : {0, 1}) publish(kTab + offset, kScanComplete);
  clock.Advance(5000);
  const auto restarted = completion.Step();
  // Both passes have ended, but the server search tab is left out.
  ASSERT_EQ(restarted.size(), 1u);
  EXPECT_EQ(restarted[0], std::make_pair(kTab, 1));
  EXPECT_TRUE(timers[0]->isActive());
  EXPECT_EQ(timers[0]->interval(), 45000);
  EXPECT_NEAR(GetIncrementalIntervalStart(kTab, 1), clock.Now(), 2e-5);
  EXPECT_FALSE(timers[1]->isActive());
  // The next pass switches the timer off at its open and, on a short file,
  // ends before the step sees it scanning: its end is seen all the same.
  timers[0]->stop();
  test::RunAsScannerThread([&] {
    auto view = GetScannerVarConduit(true);
    TCurScanState state = view->GetCurScanState(kTab, 1);
    // Marks the end without a scanning state in between, so the step cannot rely on having seen
    // the source scanning.
    state.PublishScanEnded();
    view->WriteCurScanState(state);
  });
  SyncVarConduitToUI();
  EXPECT_EQ(completion.Step(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{kTab, 1}}));
  EXPECT_TRUE(timers[0]->isActive());
  // The same end is reported once only.
  EXPECT_TRUE(completion.Step().empty());
}

TEST_F(ScanTimersTest, TheOwnedTimersSwitchTogether) {
  EnableOwnedIncrementalScanTimers(true);
  for (const TOwnedSource& owned : OwnedSources()) {
    QTimer* timer = GetIncrementalScanTimer(owned.tab, owned.source);
    ASSERT_NE(timer, nullptr) << owned.source;
    EXPECT_TRUE(timer->isActive()) << owned.source;
    // Each timer takes its interval from the settings of its own tab and source.
    EXPECT_EQ(timer->interval(), GetIncrementalInterval(owned.tab, owned.source));
  }
  // Only the owning tab's timer of a source runs.
  EXPECT_FALSE(GetIncrementalScanTimer(kAttachmentTabId, kFilesSource)->isActive());
  EnableOwnedIncrementalScanTimers(false);
  for (const TOwnedSource& owned : OwnedSources())
    EXPECT_FALSE(GetIncrementalScanTimer(owned.tab, owned.source)->isActive());
}

// A port that records the re-orderings.
struct RecordingPort : TScanOrderPort {
  std::vector<std::string> calls;
  void MoveToFront(std::int32_t databaseId, const std::vector<std::int32_t>& sources) override {
    // Gives "front 100 1 2" for sources 1 and 2, and plain "front 100" when no sources are named.
    std::string call = "front " + std::to_string(databaseId);
    for (std::int32_t source : sources) call += " " + std::to_string(source);
    calls.push_back(call);
  }
  void SetScanFocus(const std::string& group) override { calls.push_back("focus " + group); }
  std::string DisplayName(std::int32_t source) override {
    if (source == kFilesSource) return "Files";
    if (source == 1) return "Microsoft Outlook";
    return {};
  }
};

TEST(ScanPriorityTest, TheSameTabReordersEveryFourthTime) {
  TScanPriority priority;
  RecordingPort port;
  TScanPriorityStruct record;
  record.tab = 2;
  record.databaseId = kAllDatabaseId;
  std::vector<bool> reordered;
  // Calls 1, 5 and 9 re-order: the first does, then three repeats are skipped and the fourth goes
  // through.
  for (int i = 0; i < 9; ++i) reordered.push_back(priority.Apply(record, port));
  EXPECT_EQ(reordered, (std::vector<bool>{true, false, false, false, true, false, false, false, true}));
  record.tab = 0;
  // A change of tab re-orders at once, whatever the count.
  EXPECT_TRUE(priority.Apply(record, port));
  // The tab has just been re-ordered, so without `force` this repeat would be skipped.
  record.force = true;
  EXPECT_TRUE(priority.Apply(record, port));
}

TEST(ScanPriorityTest, TheSourceFilterFocusesItsGroup) {
  const struct {
    // A filter counts only with an "=": "outlook=1" brings sources 1 to 5 forward and focuses
    // "Email", while "outlook" leaves just the plain order. The whole database moves first and the
    // filtered sources after it, which puts them in front.
    const char* filter;
    std::vector<std::string> calls;
  } cases[] = {
      {"", {"front 100", "focus "}},
      {"files=x", {"front 100", "focus ", "front 100 11", "focus Files"}},
      {"outlook=1", {"front 100", "focus ", "front 100 1 2 3 4 5", "focus Email"}},
      {"outlook", {"front 100", "focus "}},
  };
  for (const auto& c : cases) {
    // A new object for each case, because a repeat of the same tab would be skipped.
    TScanPriority priority;
    RecordingPort port;
    TScanPriorityStruct record;
    record.tab = 0;
    record.databaseId = kAllDatabaseId;
    record.columnNames = {"Name", "Source"};
    // Texts pair with column names by position, so the filter belongs to "Source".
    record.columnTexts = {"", c.filter};
    priority.Apply(record, port);
    EXPECT_EQ(port.calls, c.calls) << c.filter;
  }
  // Another database: its states only.
  TScanPriority priority;
  RecordingPort port;
  TScanPriorityStruct record;
  record.tab = 7;
  record.databaseId = 7;
  record.columnNames = {"Source"};
  record.columnTexts = {"files="};
  priority.Apply(record, port);
  // The filter has an "=", yet no second move or group focus follows.
  EXPECT_EQ(port.calls, (std::vector<std::string>{"front 7", "focus "}));
}

}  // namespace
}  // namespace ondo
