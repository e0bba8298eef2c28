#include "sources/portal/portalsession.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QThread>

#include <filesystem>

#include "core/httpclient.h"
#include "core/logs/usagelog.h"
#include "scanning/scanclock.h"
#include "scanning/scanlog.h"
#include "search/web/zelquery.h"
#include "sources/portal/portalendpoints.h"
#include "sources/portal/portalpages.h"
#include "sources/portal/signonthread.h"
#include "tests/sources/portal/portal_standin.h"
#include "tests/support/test_env.h"

namespace ondo {
namespace {

using test::TPortalStandIn;

class RecordingHost : public IPortalSessionHost {
 public:
  TPortalAccount account;
  std::vector<TDateTime> times;
  std::vector<TPortalAccount> stored;
  int failures = 0;
  std::mutex mutex;

  TPortalAccount Account() override {
    std::lock_guard lock(mutex);
    return account;
  }
  TDateTime LastSignOnTime() override {
    std::lock_guard lock(mutex);
    return times.empty() ? 0 : times.back();
  }
  void PostSignOnTime(TDateTime time) override {
    std::lock_guard lock(mutex);
    times.push_back(time);
  }
  void StoreAccount(const TPortalAccount& value) override {
    std::lock_guard lock(mutex);
    stored.push_back(value);
  }
  void NotifySignOnFailure() override {
    std::lock_guard lock(mutex);
    ++failures;
  }
};

class PortalSession : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(standIn_.Running());
    standIn_.Configure({{"id", "alice"}, {"password", "r&ght pw"}, {"token", "tok123"}});
    TPortalEndpoints endpoints;
    endpoints.signOnUrl = standIn_.Base();
    endpoints.addressBookHost = standIn_.Host();
    SetPortalEndpoints(endpoints);
    SetPortalSessionHost(&host_);
    dataFolder_ = test::TestRoot() + "/data";
    std::filesystem::create_directories(dataFolder_);
    UsageLogContext context;
    context.dataFolder = [folder = dataFolder_] { return folder; };
    SetUsageLogContext(context);
    ClearSessionCookies();
    ClearSharedCookies();
  }
  void TearDown() override {
    AbandonSignOn();
    SetPortalSessionHost(nullptr);
    SetPortalEndpoints({});
    SetPortalOfflineCheck({});
    SetScanClock(nullptr);
    SetUsageLogContext({});
  }
  static void WaitEnd() {
    QDeadlineTimer deadline(30000);
    while (SignOnRunning() && !deadline.hasExpired()) QThread::msleep(10);
  }
  std::string ContactLog() { return test::ReadAll(ScanLogPath(dataFolder_, "contact")); }

  std::string dataFolder_;
  TPortalStandIn standIn_;
  RecordingHost host_;
};

TEST_F(PortalSession, RightPasswordBuysTheSessionOverTlsWrongOneStopsAfterTheFirstStep) {
  ASSERT_TRUE(StartSignOnAndStore("alice", "wrong", true, true));
  WaitEnd();
  EXPECT_FALSE(SignOnSucceeded());
  EXPECT_EQ(standIn_.CountFor("pwtoken_login"), 0);
  ASSERT_EQ(host_.stored.size(), 1u);
  EXPECT_EQ(host_.stored[0].password, "");  // a wrong password is not remembered
  EXPECT_FALSE(GetSessionCookies().Both());

  ASSERT_TRUE(StartSignOnAndStore("alice", "r&ght pw", true, false));
  WaitEnd();
  EXPECT_TRUE(SignOnSucceeded());
  EXPECT_EQ(GetSessionCookies().y, "Y=v=1&n=abc");
  EXPECT_EQ(GetSessionCookies().t, "T=z=def");
  EXPECT_NE(host_.LastSignOnTime(), 0);
  // One sign-on time, posted once both cookies were stored.
  EXPECT_EQ(std::count_if(host_.times.begin(), host_.times.end(), [](TDateTime t) { return t != 0; }), 1);
  ASSERT_EQ(host_.stored.size(), 2u);
  EXPECT_EQ(host_.stored[1].password, "r&ght pw");
  EXPECT_FALSE(host_.stored[1].autoSignIn);

  const auto requests = standIn_.Requests();
  ASSERT_EQ(requests.size(), 3u);
  for (const auto& request : requests) EXPECT_TRUE(request.tls) << request.path;
  EXPECT_EQ(requests[1].path, "/config/pwtoken_get?login=alice&passwd=r%26ght+pw&src=wex");
  EXPECT_EQ(requests[2].path, "/config/pwtoken_login?src=wex&token=tok123");
  EXPECT_EQ(requests[2].cookie, "B=first");
  // The process jar holds the session for the address-book host.
  const auto jar = SharedCookiesFor(AddressBookBase());
  EXPECT_NE(std::find(jar.begin(), jar.end(), "Y=v=1&n=abc"), jar.end());

  const std::string log = ContactLog();
  EXPECT_NE(log.find("passwd=**********&src=wex"), std::string::npos) << log;
  EXPECT_EQ(log.find("r%26ght"), std::string::npos);
  EXPECT_EQ(log.find("tok123"), std::string::npos);
}

TEST_F(PortalSession, PlainHttpSignOnAddressIsRefusedAndNothingSent) {
  TPortalEndpoints endpoints = PortalEndpoints();
  endpoints.signOnUrl = "http://127.0.0.1:" + std::to_string(standIn_.Port());
  SetPortalEndpoints(endpoints);
  EXPECT_FALSE(StartSignOn("alice", "r&ght pw"));
  EXPECT_FALSE(SignOnAndWait("alice", "r&ght pw", true));
  EXPECT_TRUE(standIn_.Requests().empty());
}

TEST_F(PortalSession, OfflineStartsNothing) {
  SetPortalOfflineCheck([] { return true; });
  EXPECT_FALSE(StartSignOn("alice", "r&ght pw"));
  EXPECT_TRUE(standIn_.Requests().empty());
}

TEST_F(PortalSession, OnlyTheLastOfTwoSignOnsCounts) {
  standIn_.Configure({{"id", "alice"}, {"password", "r&ght pw"}, {"token", "tok123"}, {"signon_delay", 0.3}});
  ASSERT_TRUE(StartSignOn("alice", "r&ght pw"));
  ASSERT_TRUE(StartSignOn("alice", "wrong"));
  WaitEnd();
  EXPECT_FALSE(SignOnSucceeded());
  // Give the first one time to come back: it must change nothing.
  QThread::msleep(1200);
  EXPECT_FALSE(SignOnSucceeded());
  EXPECT_FALSE(GetSessionCookies().Both());
}

TEST_F(PortalSession, SignOnStalledPast30SecondsIsDeadAndItsLateReplyIgnored) {
  TManualScanClock clock(1000);
  SetScanClock(&clock);
  standIn_.Configure({{"id", "alice"}, {"password", "r&ght pw"}, {"token", "tok123"}, {"signon_delay", 0.5}});
  ASSERT_TRUE(StartSignOn("alice", "r&ght pw"));
  EXPECT_TRUE(SignOnRunning());
  clock.Advance(kSignOnTimeoutMs);
  EXPECT_TRUE(SignOnRunning());
  clock.Advance(1);
  EXPECT_FALSE(SignOnRunning());
  EXPECT_FALSE(SignOnSucceeded());
  QThread::msleep(2000);
  EXPECT_FALSE(SignOnSucceeded());
  EXPECT_FALSE(GetSessionCookies().Both());
  EXPECT_EQ(host_.LastSignOnTime(), 0);
}

TEST_F(PortalSession, WaitingSignOnAndTheActiveSessionShortCut) {
  host_.account = {"alice", "r&ght pw", true, true};
  EXPECT_FALSE(SignOnAndWait("", "x", false));
  EXPECT_TRUE(SignOnAndWait("alice", "r&ght pw", false));
  const std::size_t after = standIn_.Requests().size();
  EXPECT_TRUE(SignOnAndWait("alice", "r&ght pw", false));  // active session: no request
  EXPECT_EQ(standIn_.Requests().size(), after);
  EXPECT_TRUE(SignOnAndWait("alice", "r&ght pw", true));
  EXPECT_GT(standIn_.Requests().size(), after);
}

TEST_F(PortalSession, PortalPagesOpenOverHttpsThroughTheCookieResetPage) {
  host_.account = {"alice", "r&ght pw", true, true};
  std::vector<std::string> opened;
  SetPortalPageOpener([&](const std::string& url) { opened.push_back(url); });
  ASSERT_TRUE(OpenPortalContactPage("id&1"));  // signs on first
  SetPortalPageOpener({});
  ASSERT_EQ(opened.size(), 1u);
  const std::string& url = opened[0];
  EXPECT_EQ(url.rfind("https://" + PortalEndpoints().cookieResetHost + "/config/reset_cookies?&.y=Y%3Dv%3D1%26n%3Dabc"
                      "&.t=T%3Dz%3Ddef&.ver=2&.done=https%3A%2F%2F",
                      0),
            0u)
      << url;
  EXPECT_NE(url.find("id%3Did%2526"), std::string::npos) << url;  // the id encoded, then the page
  EXPECT_EQ(PortalPageAddress("https://x/y", false), "https://x/y");
}

TEST(PortalSessionText, CookiesAndMasks) {
  ClearSessionCookies();
  EXPECT_TRUE(StoreSessionCookie("Y=abc; path=/"));
  EXPECT_FALSE(StoreSessionCookie("C=x"));
  EXPECT_FALSE(GetSessionCookies().Both());
  EXPECT_TRUE(StoreSessionCookie("T=def"));
  EXPECT_EQ(GetSessionCookies().y, "Y=abc");
  EXPECT_TRUE(GetSessionCookies().Both());
  ClearSessionCookies();
  EXPECT_EQ(SignOnToken("0\r\ntok\r\n"), "tok");
  EXPECT_EQ(SignOnToken("0\r\ntok"), "");
  EXPECT_EQ(MaskSecret("a=pw&b=pw", "pw"), "a=**&b=**");
  EXPECT_EQ(SignOnTokenUrl("https://h", "a&b", "p w"), "https://h/config/pwtoken_get?login=a%26b&passwd=p+w&src=wex");
}

}  // namespace
}  // namespace ondo
