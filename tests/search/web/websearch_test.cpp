// The web search engine over result pages of our own making.
#include <gtest/gtest.h>

#include <stdexcept>

#include "search/web/websearch.h"

namespace ondo::test {
namespace {

std::string Sponsored(int i) {
  return "<td class=ch nowrap bgcolor=#fff><a href=/url?sa=L&q=http://ad" + std::to_string(i) +
         ".example/buy&amp;x=1 onMouseOver=\"return true()\">Ad <b>" + std::to_string(i) +
         "</b> &amp; more</a><br><font size=-1>Cheap <b>things</b>&nbsp;now<br><font color=green>ad.example</font></td>";
}

std::string Normal(int i) {
  return "<p class=g><a href=http://site" + std::to_string(i) + ".example/page>Site <b>" + std::to_string(i) +
         "</b></a><br><font size=-1>About site " + std::to_string(i) +
         "<br><span>http://site.example</span> - <a class=fl href=\"http://cache.example/search?q=cache:x&amp;y=1\">Cached</a>"
         "<br><font>more</font>\n";
}

TEST(WebSearchTest, EveryValidIdGivesTheOneEngine) {
  EXPECT_EQ(&GetSearchEngine(0), &GetSearchEngine(3));
  EXPECT_EQ(GetSearchEngine(1).GetEngineId(), 2);
  try {
    GetSearchEngine(4);
    FAIL() << "no error";
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(), "BUG: Invalid engine ID passed to GetSearchEngine");
  }
  EXPECT_THROW(GetSearchEngine(-1), std::invalid_argument);
}

TEST(WebSearchTest, APageGivesSponsoredThenNormalResults) {
  TGoogle google(2);
  google.maxResults = 30;
  google.random = [](uint32_t bound) { return bound - 1; };
  EXPECT_EQ(google.QueryAddress("a+b"), "http://www.google.com/search?num=30&hl=en&lr=&ie=UTF8&oe=UTF8&q=a+b");
  std::string page = "<html><table>";
  for (int i = 0; i < 3; ++i) page += Sponsored(i);
  page += "</table>";
  for (int i = 0; i < 10; ++i) page += Normal(i);
  page += "<p><table><tr><td nowrap><a href=/search?q=x&start=10><img src=/nav_next.gif></a></td></table>";

  TWebResults list;
  std::string next;
  google.ParsePage(page, list, next);
  ASSERT_EQ(list.size(), 13u);
  for (int i = 0; i < 13; ++i) EXPECT_EQ(list[i]->id, i < 3 ? i : i - 3);
  const GoogleResult& ad = *list[1];
  EXPECT_EQ(ad.kind, kSponsoredWebResult);
  EXPECT_EQ(ad.address, "ad1.example/buy");
  EXPECT_EQ(ad.clickAddress, "http://www.google.com/url?q=http://ad1.example/buy&amp;x=1");
  EXPECT_EQ(ad.title, "Ad 1 & more");
  EXPECT_EQ(ad.snippet, "Cheap things now");
  EXPECT_EQ(ad.sizeText, "- 29k -");
  EXPECT_EQ(ad.cachedAddress, "");
  const GoogleResult& site = *list[5];
  EXPECT_EQ(site.kind, kNormalWebResult);
  EXPECT_EQ(site.address, "site2.example/page");
  EXPECT_EQ(site.title, "Site 2");
  EXPECT_EQ(site.snippet, "About site 2");
  EXPECT_EQ(site.cachedAddress, "cache.example/search?q=cache:x&y=1");
  EXPECT_EQ(site.clickAddress, "");
  EXPECT_EQ(next, "http://www.google.com/search?q=x&start=10");
}

TEST(WebSearchTest, RedirectsLimitsAndPagesWithoutMarkers) {
  TGoogle google(2);
  google.random = [](uint32_t) { return 0u; };
  google.maxResults = 5;
  std::string page;
  for (int i = 0; i < 8; ++i) page += Sponsored(i);
  for (int i = 0; i < 8; ++i) page += Normal(i);
  TWebResults list;
  std::string next = "stale";
  google.ParsePage(page, list, next);
  EXPECT_EQ(list.size(), 10u);
  EXPECT_EQ(next, "") << "no next-page link";

  list.clear();
  google.ParsePage("<p class=g><a href=/url?q=http://target.example/a&amp;b=2&c>T</a>", list, next);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->address, "target.example/a");
  EXPECT_EQ(list[0]->title, "T");

  list.clear();
  google.ParsePage("<html>nothing here</html>", list, next);
  EXPECT_TRUE(list.empty());
  // Markers at the very end of the page read nothing past it.
  for (const char* cut : {"<p class=g><a href=", "x class=ch nowrap bgcolor=", "<p class=g><a href=a>Cached",
                          "<td nowrap><a href=/search?q=", "class=ch nowrap bgcolor=href=", "<p class=g><a href=>"}) {
    list.clear();
    google.ParsePage(cut, list, next);
    EXPECT_EQ(next, "") << cut;
  }
  std::shared_ptr<GoogleResult> record = std::make_shared<GoogleResult>();
  DisposeGoogleResult(record);
  EXPECT_EQ(record, nullptr);
}

}  // namespace
}  // namespace ondo::test
