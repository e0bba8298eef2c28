/*
 * Drives TUpgradeCheck through its states with the time passed in, so waits of a day cost nothing.
 * A Step starts a check, SetAnswer delivers the reply, and the next Step handles it and sets the
 * time of the next check, while Recorder notes the callbacks. Two pure functions are tested beside
 * it: the building of the query and the test for a download address. The last test runs
 * TProgramUpgradeCheck against a loopback server, with the ini and the clock installed for the
 * process and taken out again afterwards.
 */
#include "mainwindow/startup/upgradecheck.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QThread>

#include <string>
#include <vector>

#include "core/settings/adminini.h"
#include "core/settings/productregistry.h"
#include "platform/folders.h"
#include "scanning/scanclock.h"
#include "tests/core/loopback_http.h"
#include "tests/support/test_env.h"

namespace ondo {
namespace {

// Times count in days, so a minute is 1/1440 and 1.0 is a full day.
constexpr double kMinute = 1.0 / 1440.0;
constexpr TDateTime kStart = 40000.5;

struct Recorder {
  int checks = 0;
  int drops = 0;
  std::vector<std::string> locations;
  // The callbacks keep a pointer to this recorder, so it must outlive the check. The tests declare
  // it first, which destroys it last.
  TUpgradeCheck::Actions Actions() {
    return {[this] { ++checks; }, [this](const std::string& location) { locations.push_back(location); },
            [this] { ++drops; }};
  }
};

TUpgradeFacts On() {
  TUpgradeFacts facts;
  facts.versionCheckOn = true;
  return facts;
}

// After the day-long wait the failure count starts over.
TEST(UpgradeCheckTest, NoAnswerBacksOffTenMinutesThirtyMinutesThenADay) {
  Recorder recorder;
  TUpgradeCheck check(recorder.Actions());
  TDateTime now = kStart;
  const double waits[] = {10 * kMinute, 30 * kMinute, 1.0};
  for (int i = 0; i < 3; ++i) {
    check.Step(On(), now);
    EXPECT_EQ(recorder.checks, i + 1);
    EXPECT_EQ(check.State(), 1);
    // "-" stands for a check that got no answer and counts as a failure.
    check.SetAnswer("-");
    check.Step(On(), now);
    EXPECT_EQ(check.Failures(), i + 1);
    EXPECT_NEAR(check.NextCheck(), now + waits[i], 1e-9) << i;
    // Nothing more until the next-check time has passed.
    check.Step(On(), now + waits[i] - kMinute);
    EXPECT_EQ(recorder.checks, i + 1);
    // Half a minute past the next-check time. The Step there only returns the state to 0; the
    // check itself starts with the first Step of the next round. In round one, the next check is
    // due at 10 minutes, nothing starts at 9, and the state is 0 at 10.5.
    now += waits[i] + kMinute / 2;
    check.Step(On(), now);
    EXPECT_EQ(check.State(), 0);
  }
  EXPECT_EQ(check.Failures(), 0);
}

TEST(UpgradeCheckTest, AnswersAreHandledOnce) {
  const struct {
    const char* answer;
    bool countsRemain;
    bool refused;
    int drops;
    double next;  // after the start, in minutes
    // "0" puts the next check a day away, or only 5 minutes while counts remain. "*" sets the
    // refusal. These call the drop action once; an address goes to the location action instead and
    // drops nothing.
    bool location;
  } cases[] = {{"0", false, false, 1, 1440, false},
               {"0", true, false, 1, 5, false},
               {"*", false, true, 1, 1440, false},
               {"https://example.invalid/OndoSetup.exe", false, false, 0, 1440, true}};
  for (const auto& c : cases) {
    Recorder recorder;
    TUpgradeCheck check(recorder.Actions());
    TUpgradeFacts facts = On();
    facts.countsRemain = c.countsRemain;
    check.Step(facts, kStart);
    check.SetAnswer(c.answer);
    check.Step(facts, kStart);
    // Six seconds later, with the answer already handled: a second drop or location here would
    // break the counts below.
    check.Step(facts, kStart + kMinute / 10);
    EXPECT_EQ(check.State(), 2) << c.answer;
    EXPECT_EQ(check.Refused(), c.refused) << c.answer;
    EXPECT_EQ(recorder.drops, c.drops) << c.answer;
    EXPECT_EQ(recorder.locations.size(), c.location ? 1u : 0u) << c.answer;
    // The tolerance is in days, so 1e-9 is less than a tenth of a millisecond.
    EXPECT_NEAR(check.NextCheck(), kStart + c.next * kMinute, 1e-9) << c.answer;
    EXPECT_EQ(check.Failures(), 0);
  }
}

TEST(UpgradeCheckTest, NoCheckStartsMinimisedSwitchedOffOrOnAWorkgroupEdition) {
  for (int which = 0; which < 4; ++which) {
    Recorder recorder;
    TUpgradeCheck check(recorder.Actions());
    TUpgradeFacts facts = On();
    if (which == 0) facts.minimized = true;
    if (which == 1) facts.disableCheck = true;
    if (which == 2) facts.workgroupEdition = true;
    if (which == 3) facts.versionCheckOn = false;
    check.Step(facts, kStart);
    EXPECT_EQ(recorder.checks, 0) << which;
    // With the version check off the state still moves to 1, though no check is started. The other
    // three cases stay at 0.
    EXPECT_EQ(check.State(), which == 3 ? 1 : 0) << which;
  }
}

TEST(UpgradeCheckTest, TheQueryIsEncodedAndOnlyWebAddressesAreLocations) {
  // Values are percent-encoded, so the & inside "id&1" becomes %26 and cannot start a new
  // parameter. The last argument is already query text and is appended as it is.
  EXPECT_EQ(UpgradeCheckUrl("http://h/c?", false, "2.1 b", 3, "id&1", "my chan", "&n=2"),
            "http://h/c?ver=2.1%20b&code=3&logid=id%261&chan=my%20chan&n=2");
  // With the flag set only the version is added, after a dot; code, id and channel are left out.
  EXPECT_EQ(UpgradeCheckUrl("http://h/config/checkver", true, "2.1", 1, "x", "y", ""),
            "http://h/config/checkver.ver=2.1");
  for (const char* good : {"https://h.example/OndoSetup.exe", "http://h/x"}) EXPECT_TRUE(IsDownloadLocation(good));
  // Other schemes and plain paths are rejected, and so is a web scheme without a host.
  for (const char* bad : {"0", "file:///bin/sh", "/tmp/OndoSetup", "javascript:alert(1)", "https://"})
    EXPECT_FALSE(IsDownloadLocation(bad)) << bad;
}

// The running program's check against a loopback server as its location.
TEST(ProgramUpgradeCheckTest, AsksTheLocationWithItsQueryAndTakesTheAnswer) {
  test::LoopbackHttpServer server([](const test::HttpSeen&) { return test::HttpAnswer{200, {}, "0\r\n", false}; });
  TAdminIni ini(platform::JoinPath(test::TestRoot(), "state.ini"));
  SetStateIni(&ini);
  ini.WriteString("Upgrades", "Location", server.Url("/check?"));
  WriteProductRegInteger("VersionCheck", 1, true);
  // A clock that the test sets by hand; it stays at kStart throughout.
  TManualScanClock clock(0, kStart);
  SetScanClock(&clock);
  {
    TProgramUpgradeCheck check;
    check.Step(false);
    EXPECT_EQ(check.Check().State(), 1);
    const QDeadlineTimer until(20000);
    // The answer arrives while this loop waits, and a Step is needed to take it. The line break
    // after the "0" must not keep it from being understood.
    while (check.Check().State() != 2 && !until.hasExpired()) {
      QThread::msleep(5);
      check.Step(false);
    }
    EXPECT_EQ(check.Check().State(), 2);
  }
  // The inner block has already destroyed the check, so nothing of it uses the clock or the ini
  // when they are withdrawn.
  SetScanClock(nullptr);
  SetStateIni(nullptr);
  const std::vector<test::HttpSeen> seen = server.Requests();
  // The many Steps of the loop sent a single request.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].path.rfind("/check?ver=", 0), 0u) << seen[0].path;
  for (const char* part : {"&code=", "&logid=", "&chan="})
    EXPECT_NE(seen[0].path.find(part), std::string::npos) << seen[0].path;
  EXPECT_EQ(seen[0].path.find(' '), std::string::npos);
  EXPECT_EQ(seen[0].Header("User-Agent"), "readwebpage");
}

}  // namespace
}  // namespace ondo
