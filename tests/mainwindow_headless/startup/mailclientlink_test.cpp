// The program's own client link: the power notices' release and restart
// reach the Outlook source, and the window's end cleans MAPI up and
// uninitialises it once.
#include "mainwindow/startup/mailclientlink.h"

#include <gtest/gtest.h>

#include "platform/folders.h"
#include "sources/outlook/mapilifecycle.h"
#include "sources/outlook/outlookrelease.h"
#include "sources/outlook/outlookstate.h"
#include "tests/scanning/scanning_fixture.h"

namespace ondo::test {
namespace {

class MailClientLinkTest : public ScanningTest {
 protected:
  void SetUp() override {
    ScanningTest::SetUp();
    // Set after the base fixture is up; Log() reads from this folder.
    folder = UseDataFolder();
    SetMailClientLink(nullptr);
  }
  // MAPI's initialisation and the released flag are not members of the fixture, so both are put
  // back here before the base fixture goes; otherwise the next test would start with them.
  void TearDown() override {
    UninitializeMAPI();
    SetOutlookReleased(false);
    ScanningTest::TearDown();
  }
  std::string Log(const char* name) { return ReadAll(platform::JoinPath(folder, name)); }
  std::string folder;
};

TEST_F(MailClientLinkTest, ReleaseAndRestartReachTheOutlookSource) {
  ASSERT_TRUE(InitializeMAPI());
  MailClientLink().OutlookRelease();
  EXPECT_FALSE(IsMapiInitialized());
  MailClientLink().OutlookRestart();
  // One release and one restart must show in the logs of all three scanners.
  for (const char* log : {"emailscan.log", "contactscan.log", "otaskscan.log"}) {
    const std::string text = Log(log);
    const std::size_t release = text.find("Outlook release");
    ASSERT_NE(release, std::string::npos) << log;
    EXPECT_LT(release, text.find("CleanupMAPI", release)) << log;
    // The search starts at the release line, so a restart logged earlier would not count.
    EXPECT_NE(text.find("Outlook restart", release), std::string::npos) << log;
  }
}

TEST_F(MailClientLinkTest, TheWindowsEndUninitialisesOnlyAnInitialisedMapi) {
  // MAPI is not initialised yet, so this cleanup must log no uninitialise.
  MailClientLink().CleanupMAPI(true);
  EXPECT_EQ(Log("emailscan.log").find("MAPIUninitialize"), std::string::npos);
  ASSERT_TRUE(InitializeMAPI());
  MailClientLink().CleanupMAPI(true);
  // The call before has already uninitialised MAPI. This one, with the other argument, must not do
  // it again.
  MailClientLink().CleanupMAPI(false);
  const std::string text = Log("emailscan.log");
  const std::size_t start = text.find("MAPIUninitialize Start");
  ASSERT_NE(start, std::string::npos) << text;
  EXPECT_NE(text.find("MAPIUninitialize End", start), std::string::npos);
  // Starting one character past the first match finds only a second occurrence.
  EXPECT_EQ(text.find("MAPIUninitialize Start", start + 1), std::string::npos) << "once";
}

}  // namespace
}  // namespace ondo::test
