// The program's own report host: the usage log, the settings store and the
// product's registry values it writes through.
#include "core/logs/reporthost.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "core/settings/adminini.h"
#include "core/logs/crashreport.h"
#include "core/logs/logupload.h"
#include "core/settings/productregistry.h"
#include "tests/core/logs/usagelog_test.h"

using namespace ondo;
using namespace ondo::test;

namespace {

// Runs the program's own host over the data folder, clock and log state that the base fixture sets
// up, and takes all of it down again in reverse order.
class RealReportHost : public UsageLogFixture {
 protected:
  void SetUp() override {
    UsageLogFixture::SetUp();
    // With no substitute host installed, ReportHost() hands out the program's own one, which is
    // what these tests are about.
    SetReportHost(nullptr);
  }
  void TearDown() override {
    // The registered pointer must go before the fixture does: ini is destroyed with the fixture,
    // and the program would otherwise keep a pointer to a dead store.
    SetStateIni(nullptr);
    UsageLogFixture::TearDown();
  }
  // Makes the settings store over "state.ini" in the data folder.
  TAdminIni& MakeStateIni() {
    ini = std::make_unique<TAdminIni>(platform::JoinPath(dataFolder, "state.ini"));
    SetStateIni(ini.get());
    return *ini;
  }
  std::unique_ptr<TAdminIni> ini;
};

TEST_F(RealReportHost, LinesGoThroughTheUsageLog) {
  TReportHost& host = ReportHost();
  EXPECT_EQ(host.DataFolder(), dataFolder);
  EXPECT_EQ(host.UsageLogPath(), LogPath());
  // There is no session and the line is not forced, so it is dropped; the forced line after it is
  // the one that creates the file, header first.
  host.WriteUsageLine("outside a session", false);
  host.WriteUsageLine("forced line", true);
  const std::vector<std::string> lines = Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "Version: 23");
  EXPECT_EQ(lines.back(), "forced line");
  EXPECT_EQ(ReadFile(LogPath()).find("outside a session"), std::string::npos);
  EXPECT_EQ(host.LogId(), LogId());
  EXPECT_EQ(host.VersionText(), "1.2.3");
  EXPECT_EQ(host.TimestampWithSeconds(), "3/07/2026 2:05:09 PM");

  portal = true;  // the portal features keep everything out of "usage.log"
  EXPECT_TRUE(host.PortalFeaturesOn());
  host.WriteUsageLine("portal line", true);
  EXPECT_EQ(ReadFile(LogPath()).find("portal line"), std::string::npos);
}

TEST_F(RealReportHost, SettingsGoToTheSettingsStoreOnceItIsMade) {
  TReportHost& host = ReportHost();
  EXPECT_FALSE(host.SettingsExist());
  host.SetSetting("Debug", "EarlyKey", "kept in memory");
  EXPECT_EQ(host.Setting("Debug", "EarlyKey", ""), "kept in memory");

  TAdminIni& store = MakeStateIni();
  EXPECT_TRUE(host.SettingsExist());
  host.SetUserEmail("me@example.org");
  EXPECT_EQ(store.ReadString("Debug", "UserEmail", ""), "me@example.org");
  // A second store opened over the same file reads what is on disk, which shows that the e-mail
  // was written out and not only held in the first object.
  EXPECT_EQ(TAdminIni(store.FileName()).ReadString("Debug", "UserEmail", ""), "me@example.org");
  store.WriteString("General", "ReportHeapStatusOnCrash", "1");
  EXPECT_TRUE(host.ReportHeapStatusOnCrash());

  // Another thread may not touch the store: it gets the fallback, no error.
  std::string seen;
  // The thread is joined within the same statement, so seen is complete before it is compared and
  // the captured references stay valid.
  std::thread([&] { seen = host.Setting("Debug", "UserEmail", "fallback"); }).join();
  EXPECT_EQ(seen, "fallback");
}

TEST_F(RealReportHost, UploadChoicesGoToTheRegistry) {
  TReportHost& host = ReportHost();
  host.SetProductValue("LastUploaded", "12/27/2026");
  EXPECT_EQ(ReadProductRegString("LastUploaded", "", true), "12/27/2026");
  EXPECT_EQ(host.ProductValue("Missing", "none"), "none");

  // Both start as true, so the later check that locked is false proves that AdminBool filled it
  // in.
  bool value = true, locked = true;
  // With nothing stored under the name, AdminBool returns false; once "Yes" or "No" is there, it
  // returns true and gives the choice through value.
  EXPECT_FALSE(host.AdminBool("UploadUsage", value, locked));
  SetUploadUsage(true);  // before the settings store exists
  EXPECT_EQ(ReadProductRegString("UploadUsage", "", true), "Yes");
  ASSERT_TRUE(host.AdminBool("UploadUsage", value, locked));
  EXPECT_TRUE(value);
  EXPECT_FALSE(locked);

  MakeStateIni();
  SetUploadUsage(false);
  // value still holds true from the call above, so false here can come only from the newly stored
  // "No".
  ASSERT_TRUE(host.AdminBool("UploadUsage", value, locked));
  EXPECT_FALSE(value);
  EXPECT_FALSE(UploadUsageOn());
  EXPECT_EQ(ReadProductRegString("UploadUsage", "", true), "No");
}

TEST_F(RealReportHost, ACrashReportLandsInTheRealLogs) {
  // The message carries a full path, but the report may show only the file name:
  // "/home/someone/file.txt" has to come out as "file.txt".
  HandleCrash("Error during incremental scan (NON CRASH)", "Cannot open /home/someone/file.txt", false, false,
              false);
  const std::string crash = ReadFile(platform::JoinPath(dataFolder, "crash.log"));
  EXPECT_NE(crash.find("LogID: " + LogId() + "\r\n"), std::string::npos);
  EXPECT_NE(crash.find("Version: 1.2.3   Date: 3/07/2026 2:05:09 PM"), std::string::npos);
  EXPECT_NE(crash.find("Cannot open file.txt"), std::string::npos);
  const std::string usage = ReadFile(LogPath());
  // A reverse search limited to position 0 is a "starts with" test, so the header must be the very
  // first thing in the log.
  EXPECT_EQ(usage.rfind("Version: 23\r\n", 0), 0u);
  EXPECT_NE(usage.find("Error during incremental scan (NON CRASH)"), std::string::npos);
}

}  // namespace
