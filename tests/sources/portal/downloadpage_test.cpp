#include "sources/portal/downloadpage.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>

#include "core/gzipbody.h"
#include "core/settings/buildidentity.h"
#include "scanning/scanclock.h"
#include "tests/sources/portal/portal_standin.h"

namespace ondo {
namespace {

using test::TPortalStandIn;

// Runs the fetch to its end.
void Fetch(TDownloadPageThread& thread) {
  thread.start();
  ASSERT_TRUE(thread.wait(QDeadlineTimer(30000)));
  EXPECT_TRUE(thread.Done());
}

TEST(DownloadPage, BodiesOfEveryLengthAndCookiesOfTheReply) {
  TPortalStandIn standIn;
  ASSERT_TRUE(standIn.Running());
  const QJsonArray threeCookies{QJsonArray{"Set-Cookie", "a=1; path=/"}, QJsonArray{"Set-Cookie", "b=2"},
                                QJsonArray{"Set-Cookie", "c=3; secure"}};
  standIn.Configure({{"routes", QJsonArray{TPortalStandIn::Route("/empty", "", -1, threeCookies),
                                           TPortalStandIn::Route("/one", "x", -1, threeCookies),
                                           TPortalStandIn::Route("/nul", std::string("ab\0cd", 5)),
                                           TPortalStandIn::Route("/page", "hello page", -1, threeCookies)}}});
  struct Case {
    const char* path;
    std::string body;
    std::size_t cookies;
  };
  for (const Case& c : {Case{"/empty", "", 0}, Case{"/one", "", 0}, Case{"/nul", "ab", 0},
                        Case{"/page", "hello page", 3}}) {
    TDownloadPageThread thread(standIn.Base() + c.path);
    thread.UseOwnCookies = true;
    thread.Cookies = {"sent=1", "other=2"};
    Fetch(thread);
    EXPECT_EQ(thread.ResultText(), c.body) << c.path;
    ASSERT_EQ(thread.Cookies.size(), c.cookies) << c.path;
    if (c.cookies == 3) {
      EXPECT_EQ(thread.Cookies[0], "a=1; path=/");
      EXPECT_EQ(thread.Cookies[2], "c=3; secure");
    }
  }
  const auto requests = standIn.Requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[0].cookie, "sent=1; other=2");
  EXPECT_TRUE(requests[0].tls);
  EXPECT_EQ(requests[0].method, "GET");
}

TEST(DownloadPage, PostsItsBodyAndDecodesCompressedReplies) {
  TPortalStandIn standIn;
  ASSERT_TRUE(standIn.Running());
  QJsonObject big = TPortalStandIn::Route("/big", "0123456789abcdef");
  big["repeat"] = 10000;  // 160,000 bytes, far beyond one inflate buffer
  big["gzip"] = true;
  QJsonObject broken = TPortalStandIn::Route("/broken", "not gzip at all");
  broken["raw_gzip"] = true;
  standIn.Configure({{"routes", QJsonArray{big, broken, TPortalStandIn::Route("/post", "posted")}}});

  TDownloadPageThread large(standIn.Base() + "/big");
  Fetch(large);
  EXPECT_EQ(large.ResultText().size(), 160000u);
  EXPECT_EQ(large.ResultText().substr(0, 16), "0123456789abcdef");

  TDownloadPageThread bad(standIn.Base() + "/broken");
  Fetch(bad);
  EXPECT_EQ(bad.ResultText(), "");

  TDownloadPageThread post(standIn.Base() + "/post", "k=v");
  Fetch(post);
  EXPECT_EQ(post.ResultText(), "posted");
  EXPECT_EQ(standIn.Requests().back().method, "POST");
  EXPECT_EQ(standIn.Requests().back().body, "k=v");
}

TEST(DownloadPage, AddressesUpToTheLimitAreFetched) {
  TPortalStandIn standIn;
  ASSERT_TRUE(standIn.Running());
  standIn.Configure({{"routes", QJsonArray{TPortalStandIn::Route("/long", "long")}}});
  const std::string prefix = standIn.Base() + "/long?q=";
  for (const std::size_t length : {kMaxPageUrlLength, kMaxPageUrlLength + 1}) {
    TDownloadPageThread thread(prefix + std::string(length - prefix.size(), 'a'));
    Fetch(thread);
    EXPECT_EQ(thread.ResultText(), length <= kMaxPageUrlLength ? "long" : "") << length;
  }
  EXPECT_EQ(standIn.CountFor("/long"), 1);

  ASSERT_TRUE(SplitHttpUrl("example.org/a?b=1"));
  EXPECT_EQ(SplitHttpUrl("example.org/a?b=1")->scheme, "http");
  EXPECT_EQ(SplitHttpUrl("example.org/a?b=1")->extra, "?b=1");
  EXPECT_EQ(SplitHttpUrl("https://example.org:8443/")->port, 8443);
  EXPECT_EQ(SplitHttpUrl("https://example.org:8443/")->scheme, "https");
}

TEST(DownloadPage, NoNetworkBuildFetchesNothing) {
  TPortalStandIn standIn;
  ASSERT_TRUE(standIn.Running());
  standIn.Configure({{"routes", QJsonArray{TPortalStandIn::Route("/page", "hello")}}});
  const BuildFlags saved = CurrentBuildFlags();
  BuildFlags flags = saved;
  flags.noNetBuild = true;
  ApplyBuildFlags(flags);
  TDownloadPageThread thread(standIn.Base() + "/page");
  Fetch(thread);
  ApplyBuildFlags(saved);
  EXPECT_EQ(thread.ResultText(), "");
  EXPECT_EQ(standIn.CountFor("/page"), 0);
}

std::vector<std::string>& Pinged() {
  static std::vector<std::string> urls;
  return urls;
}

TEST(DownloadPage, PingsAreThrottledOnTheTickCount) {
  TManualScanClock clock(5000);
  SetScanClock(&clock);
  ResetPingThrottle();
  Pinged().clear();
  SetPingStarter([](const std::string& url) { Pinged().push_back(url); });
  EXPECT_TRUE(PingUrlThrottled("http://a"));
  clock.Advance(kPingThrottleMs - 1);
  EXPECT_FALSE(PingUrlThrottled("http://b"));
  clock.Advance(1);
  EXPECT_TRUE(PingUrlThrottled("http://c"));
  clock.SetTick(0xFFFFFFF0u);  // the tick count wraps
  EXPECT_TRUE(PingUrlThrottled("http://d"));
  clock.Advance(0x20);
  EXPECT_FALSE(PingUrlThrottled("http://e"));
  SetPingStarter(nullptr);
  SetScanClock(nullptr);
  EXPECT_EQ(Pinged(), (std::vector<std::string>{"http://a", "http://c", "http://d"}));
}

}  // namespace
}  // namespace ondo
