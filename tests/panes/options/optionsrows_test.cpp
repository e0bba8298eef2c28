/*
 * Checks the table of option rows: which tree nodes are kept, which node opens first, the texts
 * shown for a source, and how rows are read from and written to the scan schedules. InitSourceRows
 * fills the rows from the scheduling links and the conduit, the setters change rows and flag them,
 * and ApplySourceRows writes the flagged ones. Rows are indexed by node number, whereas the links
 * are called with source numbers, and the two numberings differ.
 */
#include "panes/options/optionsrows.h"

#include <gtest/gtest.h>

#include "panes/options/optionsschedule.h"
#include "tests/panes/options_fixture.h"

namespace ondo {
namespace {

using test::OptionsTest;

// Turns the kept flags into a list of removed node numbers. It is built in ascending order, so the
// expected lists must be ascending too.
std::vector<int> Removed(const std::array<bool, kOptionNodeCount>& kept) {
  std::vector<int> removed;
  for (int n = 0; n < kOptionNodeCount; ++n) {
    if (!kept[n]) removed.push_back(n);
  }
  return removed;
}

// Removing a node takes its children; which nodes each edition and the
// portal features keep.
TEST(OptionRows, NodeRemovalFollowsEditionPortalAndAdministrator) {
  const auto rows = DefaultOptionRows();
  struct Case {
    bool portalFeaturesOn;
    bool workgroupServer;
    std::vector<int> adminHidden;
    std::vector<int> removed;
  };
  // Without portal features the portal, address book and messenger nodes go; with them the memory
  // node goes instead. The server node stays only for the workgroup server, which in turn loses
  // the email and contacts branches. Nodes 9 to 13 are the children of email, 15 and 16 those of
  // contacts. Hiding a child such as Outlook email leaves its parent and siblings in place.
  const std::vector<Case> cases = {
      {false, false, {}, {kRowPortal, kRowAddressBook, kRowMessenger, kRowServer}},
      {true, false, {}, {kRowMemory, kRowServer}},
      {false, true, {}, {kRowPortal, kRowAddressBook, kRowMessenger, kRowEmail, 9, 10, 11, 12, 13, kRowContacts, 15, 16}},
      {false, false, {kRowEmail}, {kRowPortal, kRowAddressBook, kRowMessenger, kRowEmail, 9, 10, 11, 12, 13, kRowServer}},
      {false, false, {kRowOutlookEmail}, {kRowPortal, kRowAddressBook, kRowMessenger, kRowOutlookEmail, kRowServer}},
  };
  for (const Case& c : cases) {
    TOptionTreeFilter filter;
    filter.portalFeaturesOn = c.portalFeaturesOn;
    filter.workgroupServer = c.workgroupServer;
    filter.adminHiddenRows = c.adminHidden;
    EXPECT_EQ(Removed(KeptOptionNodes(rows, filter)), c.removed);
  }
  auto hidden = rows;
  // A row's own hidden flag works like the administrator's list and takes the children 15 and 16
  // along.
  hidden[kRowContacts].hidden = true;
  EXPECT_EQ(Removed(KeptOptionNodes(hidden, {})),
            (std::vector<int>{kRowPortal, kRowAddressBook, kRowMessenger, kRowContacts, 15, 16, kRowServer}));
}

TEST(OptionRows, StartCodesSelectTheirNodeElseBasicOptions) {
  std::array<bool, kOptionNodeCount> all;
  // The array starts with indeterminate values, so it has to be filled before use.
  all.fill(true);
  const struct {
    std::uint32_t code;
    int node;
  } cases[] = {{1, kRowFiles},          {3, kRowEmail},          {4, kRowContacts}, {5, kRowPortal},
               {6, kRowMessenger},      {14, kRowAddressBook},   {15, kRowOutlookContacts},
               {16, kRowLotusContacts}, {99, kRowBasic},         {0, kRowBasic},
               {0x20001, kRowFiles}};
  // Unknown codes such as 99 and 0 fall back to the basic options. 0x20001 selects the same node
  // as code 1, so the upper part of the code does not take part in choosing a node.
  for (const auto& c : cases) EXPECT_EQ(StartNodeForCode(c.code, all), c.node) << c.code;
  auto kept = all;
  kept[kRowOutlookContacts] = false;
  EXPECT_EQ(StartNodeForCode(15, kept), kRowBasic) << "a missing node";
  // The upper part carries a separate request: 0x20000 on top of code 1 asks for the file types,
  // 0x10000 does not.
  EXPECT_TRUE(FileTypesAtOnce(0x20001));
  EXPECT_FALSE(FileTypesAtOnce(0x10001));
}

// Texts through the translation table.
class OptionTextsTest : public OptionsTest {};

// The expected captions need the translation table that the fixture loads. The root's own caption
// is left out, so a node directly below it shows its caption alone.
TEST_F(OptionTextsTest, BannerTitleJoinsTheCaptionsBelowTheRoot) {
  EXPECT_EQ(BannerTitle(kRowOutlookContacts), "Indexing - Contacts - Outlook");
  EXPECT_EQ(BannerTitle(kRowFiles), "Indexing - Files");
  EXPECT_EQ(BannerTitle(kRowBasic), "Basic Options");
  EXPECT_EQ(BannerTitle(kRowMessenger), "Indexing - Tellan! - Messenger");
}

// The smallest entry that is not below the minutes is chosen, so 16 becomes 30 and 45 becomes 60.
// Values beyond the last entry stay at 240.
TEST(OptionRows, PostponeMinutesMapToTheListEntries) {
  const struct {
    int minutes;
    const char* entry;
  } cases[] = {{0, "15"}, {15, "15"}, {16, "30"}, {45, "60"}, {90, "90"}, {120, "120"}, {121, "240"}, {300, "240"}};
  for (const auto& c : cases) EXPECT_EQ(PostponeEntryFor(c.minutes), c.entry) << c.minutes;
}

// The next update of a daily scan is today until the time has passed.
TEST_F(OptionTextsTest, NextUpdateTextsByStateAndScanType) {
  const QDate day(2026, 12, 28);
  TSourceStatusInput in;
  in.storedScanType = 2;
  // The daily time is a fraction of a day, so 2/24 is 2:00 AM. The current time is passed in,
  // which keeps the result independent of the clock.
  in.dailyTime = 2.0 / 24;
  in.now = QDateTime(day, QTime(1, 59));
  auto texts = SourceStatusTexts("Files", in);
  EXPECT_EQ(texts.button, "Index Files now");
  EXPECT_EQ(texts.lastUpdate, "Index has not yet been updated");
  EXPECT_EQ(texts.nextUpdate, "(currently 2026-12-28 2:00 AM)");
  in.now = QDateTime(day, QTime(2, 1));
  // One minute past the daily time the next update moves to the following day.
  EXPECT_EQ(SourceStatusTexts("Files", in).nextUpdate, "(currently 2026-12-29 2:00 AM)");

  // Scan type 1 repeats by interval. Its next update counts from intervalStart, and without a
  // start there is nothing to count from.
  in.storedScanType = 1;
  in.intervalMinutes = 30;
  EXPECT_EQ(SourceStatusTexts("Files", in).nextUpdate, "(currently unknown)");
  in.intervalStart = QDateTime(day, QTime(13, 45));
  in.lastFullScan = QDateTime(day, QTime(9, 5));
  texts = SourceStatusTexts("Files", in);
  // 13:45 plus 30 minutes is 2:15 PM. The last full scan at 9:05 appears only in the text for the
  // last update.
  EXPECT_EQ(texts.nextUpdate, "(currently 2026-12-28 2:15 PM)");
  EXPECT_EQ(texts.lastUpdate, "2026-12-28 9:05 AM");
  in.storedScanType = 0;
  EXPECT_EQ(SourceStatusTexts("Files", in).nextUpdate, "(currently no update scheduled)");

  // A running scan takes precedence over the schedule: the next update is empty, although scan
  // type 0 gave a text of its own just before.
  in.scanState = 1;
  texts = SourceStatusTexts("Files", in);
  EXPECT_EQ(texts.button, "Stop Indexing Files");
  EXPECT_EQ(texts.lastUpdate, "Currently indexing");
  EXPECT_EQ(texts.nextUpdate, "");
  // State 2 is a stopped scan that can be resumed, so the button and the next update both point to
  // resuming.
  in.scanState = 2;
  texts = SourceStatusTexts("Files", in);
  EXPECT_EQ(texts.button, "Resume Indexing Files");
  EXPECT_EQ(texts.nextUpdate, "(click resume)");
}

// A scheduler that records what Apply writes.
class OptionsScheduleTest : public OptionsTest {
 protected:
  // The base SetUp has to run first because it installs empty links and would wipe out the ones
  // set here. The setters only log and never touch stored, so a getter keeps returning the preset
  // schedule after an Apply. The base TearDown removes the links, which refer to this object.
  void SetUp() override {
    OptionsTest::SetUp();
    TScanSchedulingLinks links;
    // Looking up a source that was not preset inserts the defaults, type 1 and 30 minutes.
    links.getScanType = [this](int, int source) { return stored[source].type; };
    links.setScanType = [this](int, int type, int source) { log.push_back("type " + std::to_string(source) + "=" + std::to_string(type)); };
    // Stored minutes are handed over in milliseconds, so 30 becomes 1800000.
    links.getIntervalMs = [this](int, int source) { return stored[source].minutes * 60000; };
    links.setIntervalMs = [this](int, int ms, int source) { log.push_back("interval " + std::to_string(source) + "=" + std::to_string(ms)); };
    links.getDailyTime = [](int, int) { return 0.25; };
    links.setDailyTime = [this](int, int source, double) { log.push_back("daily " + std::to_string(source)); };
    links.indexingOptionsLocked = [this](int, int source) { return source == lockedSource; };
    links.enableIncrementalScanTimer = [this](bool, int, int source) { log.push_back("timer " + std::to_string(source)); };
    SetScanSchedulingLinks(links);
    // Only these three sources get a scan state. Source 11 belongs to the files row and source 6
    // to Outlook contacts.
    for (int source : {1, 6, 11}) AddScanState(source);
  }
  struct Stored {
    int type = 1;
    int minutes = 30;
  };
  std::map<int, Stored> stored;
  int lockedSource = -1;
  std::vector<std::string> log;
};

TEST_F(OptionsScheduleTest, RowsReadTheirSchedulesAndScanStates) {
  stored[11] = {2, 45};
  {
    auto view = GetScannerVarConduit(true);
    auto state = view->GetCurScanState(100, 11);
    state.SetPostponeEnabled(1);
    state.SetPostponeValue(45);
    // state is a local object, so both postpone settings reach the conduit only through this
    // write.
    view->WriteCurScanState(state);
    view->SetRealTimeFileScan(false);
  }
  // The lock is read while the rows are initialised, so it must be set before InitSourceRows.
  lockedSource = 6;
  auto rows = DefaultOptionRows();
  InitSourceRows(rows);
  EXPECT_EQ(rows[kRowFiles].scanType, 2);
  EXPECT_EQ(rows[kRowFiles].interval, 45);
  EXPECT_DOUBLE_EQ(rows[kRowFiles].dailyTime, 0.25);
  EXPECT_EQ(rows[kRowFiles].postponeMode, 1);
  EXPECT_EQ(rows[kRowFiles].postponeMinutes, 45);
  EXPECT_FALSE(rows[kRowFiles].realTime);
  EXPECT_TRUE(rows[kRowOutlookContacts].locked);
  EXPECT_TRUE(rows[kRowOutlookEmail].ignorePublic);
  // Here 11 is a node number, one of the email children, and not source 11, which is the files
  // row.
  EXPECT_FALSE(rows[11].hidden) << "a source without a scan state stays";
}

// Apply writes only changed rows that are not locked; the interval only when
// it differs from the stored one, with the timer restarted.
TEST_F(OptionsScheduleTest, ApplyWritesChangedUnlockedRowsOnly) {
  lockedSource = 6;
  auto rows = DefaultOptionRows();
  InitSourceRows(rows);
  // This flags the unlocked rows as changed, which is why the log below covers rows the test does
  // not edit itself.
  SetPostponeMode(rows, 2);  // the Indexing page: every unlocked row
  EXPECT_FALSE(rows[kRowOutlookContacts].changed);
  rows[kRowFiles].interval = 60;
  ApplySourceRows(rows);
  // Each changed row logs its type and daily time. Only the files row differs from its stored
  // interval, 60 against 30 minutes, so it alone logs 60 * 60000 = 3600000 and the timer restart
  // that follows.
  EXPECT_EQ(log, (std::vector<std::string>{"type 12=1", "daily 12", "type 13=1", "daily 13", "type 11=1",
                                           "interval 11=3600000", "timer 11", "daily 11", "type 1=1", "daily 1",
                                           "type 2=1", "daily 2", "type 3=1", "daily 3", "type 4=1", "daily 4",
                                           "type 5=1", "daily 5", "type 10=1", "daily 10"}))
      << "rows in table order; the locked Outlook contacts row is skipped";
  auto view = GetScannerVarConduit(true);
  EXPECT_EQ(view->GetCurScanState(100, 11).PostponeEnabled, 2);
  EXPECT_EQ(view->GetCurScanState(100, 6).PostponeEnabled, 0) << "locked";
}

TEST_F(OptionsScheduleTest, PostponeMinutesEqualToTheFilesRowChangeNothing) {
  auto rows = DefaultOptionRows();
  InitSourceRows(rows);
  // Setting the field directly leaves the changed flag alone, so a flag seen afterwards would come
  // from SetPostponeMinutes.
  rows[kRowFiles].postponeMinutes = 60;
  EXPECT_FALSE(SetPostponeMinutes(rows, 60));
  EXPECT_FALSE(rows[kRowFiles].changed);
  // A value that differs from the files row is carried to the other rows and also switches their
  // postpone mode to 1.
  EXPECT_TRUE(SetPostponeMinutes(rows, 90));
  EXPECT_EQ(rows[kRowOutlookEmail].postponeMinutes, 90);
  EXPECT_EQ(rows[kRowOutlookEmail].postponeMode, 1);
}

}  // namespace
}  // namespace ondo
