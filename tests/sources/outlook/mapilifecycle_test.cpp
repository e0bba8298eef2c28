// MAPI's life cycle and the release of Outlook: what each step writes to the
// scan logs, the direct e-mail log writer, and the limit on releases after
// Outlook failures.
#include "sources/outlook/mapilifecycle.h"

#include <gtest/gtest.h>

#include <regex>

#include "platform/folders.h"
#include "scanning/scanner.h"
#include "sources/outlook/outlookrelease.h"
#include "sources/outlook/outlookstate.h"
#include "tests/scanning/scanning_fixture.h"

namespace ondo::test {
namespace {

const char* const kPimLogs[] = {"emailscan.log",   "contactscan.log", "calendarscan.log",
                                "journalscan.log", "notescan.log",    "otaskscan.log"};

class FakeReleasable : public IOutlookReleasable {
 public:
  void ReleaseScan() override { calls.push_back("release"); }
  void RestartScan() override { calls.push_back("restart"); }
  void PauseScanWith(const std::string& reason) override { calls.push_back("pause " + reason); }
  std::vector<std::string> calls;
};

class MapiLifeCycleTest : public ScanningTest {
 protected:
  void SetUp() override {
    ScanningTest::SetUp();
    folder = UseDataFolder();
    ResetOutlookFailureRelease();
    RegisterOutlookScanner(&scanner);
  }
  void TearDown() override {
    UnregisterOutlookScanner(&scanner);
    UninitializeMAPI();
    SetOutlookReleased(false);
    ScanningTest::TearDown();
  }
  std::string Log(const std::string& name) { return ReadAll(platform::JoinPath(folder, name)); }
  static int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }

  std::string folder;
  FakeReleasable scanner;
};

TEST_F(MapiLifeCycleTest, UninitialiseWritesItsTwoLinesOnlyAfterAnInitialisation) {
  UninitializeMAPI();
  EXPECT_EQ(Log("emailscan.log"), "");
  ASSERT_TRUE(InitializeMAPI());
  ASSERT_TRUE(InitializeMAPI());  // once
  for (const char* log : kPimLogs) EXPECT_EQ(Count(Log(log), "MAPI Initialized"), 1) << log;
  UninitializeMAPI();
  UninitializeMAPI();
  const std::string email = Log("emailscan.log");
  EXPECT_EQ(Count(email, "MAPIUninitialize Start"), 1);
  EXPECT_EQ(Count(email, "MAPIUninitialize End"), 1);
  EXPECT_LT(email.find("MAPIUninitialize Start"), email.find("MAPIUninitialize End"));
  EXPECT_FALSE(IsMapiInitialized());
}

TEST_F(MapiLifeCycleTest, EmailLogLinesCarryDateTimeAndThread) {
  ASSERT_TRUE(InitializeMAPI());
  WriteEmailScanLog("direct line");
  const std::regex line(R"((^|\n)\d{1,2}/\d\d/\d{4} \d{1,2}:\d\d:\d\d:\d\d\d (AM|PM) \(\d+\) - direct line\r\n)");
  EXPECT_TRUE(std::regex_search(Log("emailscan.log"), line)) << Log("emailscan.log");
}

TEST_F(MapiLifeCycleTest, CleanupForgetsStoresAndTheExchangeProfile) {
  ASSERT_TRUE(InitializeMAPI());
  TMapiItem store;
  store.SetEntryIdHex("0102");
  RememberEmailStore(store);
  SetExchangeProfileName("Work");
  CleanupMAPI();
  EXPECT_EQ(EmailStoreCount(), 0u);
  EXPECT_EQ(ExchangeProfileName(), "");
  for (const char* log : kPimLogs) {
    EXPECT_EQ(Count(Log(log), "CleanupMAPI: sessions"), 1) << log;
    EXPECT_EQ(Count(Log(log), "CleanupMAPI: Ondo shutdown"), 1) << log;
  }
}

TEST_F(MapiLifeCycleTest, ASecondFailureWithinTenMinutesPausesInsteadOfReleasing) {
  ASSERT_TRUE(InitializeMAPI());
  EXPECT_TRUE(ReleaseAfterOutlookFailure());
  EXPECT_EQ(scanner.calls, (std::vector<std::string>{"release", "restart"}));
  EXPECT_TRUE(OutlookReleased());
  EXPECT_FALSE(IsMapiInitialized());
  for (const char* log : kPimLogs) {
    const std::string text = Log(log);
    EXPECT_EQ(Count(text, "Outlook release"), 1) << log;
    EXPECT_EQ(Count(text, "Outlook restart"), 1) << log;
    EXPECT_LT(text.find("CleanupMAPI"), text.find("Outlook restart")) << log;
  }
  clock.Advance(kReleaseIntervalMs - 1000);
  EXPECT_FALSE(ReleaseAfterOutlookFailure());
  EXPECT_EQ(scanner.calls.back(), std::string("pause ") + kErrorClickToTryAgain);
  EXPECT_EQ(Count(Log("emailscan.log"), "Outlook release"), 1);
  clock.Advance(2000);
  EXPECT_TRUE(ReleaseAfterOutlookFailure());
  EXPECT_EQ(Count(Log("emailscan.log"), "Outlook release"), 2);
}

}  // namespace
}  // namespace ondo::test
