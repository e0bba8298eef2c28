// The server-search client's reading of replies and making of addresses:
// every number checked, a reply that does not read taken as a failure.
#include "search/client/serversearchreplies.h"

#include <gtest/gtest.h>

#include "search/client/serversearch.h"

namespace ondo::test {
namespace {

// Runs literal reply bodies through the parsers and literal targets through the URL builder, so no
// server is needed. Parsers report an unreadable reply by a false return or a false ok. What
// failure does to the output differs: the names vector is emptied, while the url string is left as
// it was.
TEST(ServerSearchReplies, LinesSplitAtEveryLineEndWithOneTrailingEmptyLineDropped) {
  // "\r\n" counts as one line end but "\r\r" as two, so "a\r\r" gives "a" and an empty line. Only
  // the piece after the last end is dropped.
  const std::pair<const char*, std::vector<std::string_view>> cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\nb\nc", {"a", "b", "c"}},
      {"a\r\r", {"a", ""}},
      {"a\n\r\n", {"a", ""}},
  };
  for (const auto& [body, lines] : cases) EXPECT_EQ(SplitReplyLines(body), lines) << body;
}

TEST(ServerSearchReplies, ResultsPageReadsRowsAndRefusesWhatDoesNotRead) {
  // The first line carries the total, 3, though two rows follow: a page may hold fewer rows than
  // the total.
  const TResultsReply page = ParseResultsReply("1\t3\r-1\t-1\tName\tDate\r0\t7\talpha\t11\r1\t2\tbeta\r");
  ASSERT_TRUE(page.ok);
  EXPECT_EQ(page.total, 3);
  EXPECT_EQ(page.header, (std::vector<std::string_view>{"Name", "Date"}));
  ASSERT_EQ(page.rows.size(), 2u);
  EXPECT_EQ(page.rows[0].position, 0);
  EXPECT_EQ(page.rows[0].item, 7);
  EXPECT_EQ(page.rows[0].fields, (std::vector<std::string_view>{"alpha", "11"}));
  EXPECT_EQ(page.rows[1].fields, (std::vector<std::string_view>{"beta"}));

  // Among these are a leading 2, a negative total, a row with one number and a total beyond 32
  // bits.
  for (const char* bad : {"", "1\t3", "2\t3\rh\r", "1\t-3\rh\r", "1\tx\rh\r", "1\t3\rh\r5\r", "1\t3\rh\r0\tx\ta\r",
                          "1\t99999999999\rh\r", "1\t3\rh\r0\t1e3\ta\r"}) {
    EXPECT_FALSE(ParseResultsReply(bad).ok) << bad;
  }
  EXPECT_TRUE(ParseResultsReply("Invalid search Files").unpublished);
  EXPECT_TRUE(ParseResultsReply("Unauthorized search").unauthorized);
  EXPECT_FALSE(ParseResultsReply("Unauthorized search").ok);
}

TEST(ServerSearchReplies, PublishedNamesCountMustMatchAndZeroUidsAreDropped) {
  std::vector<TPublishedName> names;
  // The count covers lines before dropping: three are announced, then uid 0 and version 0 go,
  // leaving one.
  ASSERT_TRUE(ParseNamesReply("3\r\n7,2:Reports\r\n0,1:Nobody\r\n9,0:Unversioned\r\n", true, names));
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0].name, "Reports");
  EXPECT_EQ(names[0].uid, 7u);
  EXPECT_EQ(names[0].version, 2u);
  // The vector still holds "Reports" here; a size of 2, not 3, shows that names are replaced.
  ASSERT_TRUE(ParseNamesReply("2\r\nA\r\nB\r\n", false, names));
  EXPECT_EQ(names.size(), 2u);
  EXPECT_FALSE(ParseNamesReply("3\r\nA\r\nB\r\n", false, names));
  EXPECT_TRUE(names.empty());
  EXPECT_FALSE(ParseNamesReply("x\r\n", false, names));
}

TEST(ServerSearchReplies, PublishedSearchesSplitAtTheDotLines) {
  std::vector<std::string> texts{"kept"};
  // Texts are appended after "kept". Each keeps its inner line ends but not its dot line, and text
  // past the counted ones is ignored.
  ASSERT_TRUE(ParseSearchesReply("2\r\n<a>\r\n</a>\r\n.\r\n<b/>\r\n.\r\ntrailing", texts));
  EXPECT_EQ(texts, (std::vector<std::string>{"kept", "<a>\r\n</a>\r\n", "<b/>\r\n"}));
  EXPECT_FALSE(ParseSearchesReply("<a/>\r\n.\r\n", texts));
  EXPECT_FALSE(ParseSearchesReply("2", texts));
}

TEST(ServerSearchReplies, RemoveAnswerIsTwoNumbers) {
  int32_t result = 0;
  uint32_t code = 0;
  ASSERT_TRUE(ParseRemoveReply("1\r\n0\r\n", result, code));
  EXPECT_EQ(result, 1);
  EXPECT_EQ(code, 0u);
  EXPECT_FALSE(ParseRemoveReply("1\r\n", result, code));
  // A minus sign is refused even though result is a signed type.
  EXPECT_FALSE(ParseRemoveReply("-1\r\n0\r\n", result, code));
}

TEST(ServerSearchUrl, DefaultsReachTheProxyAndNothingButAHostNameIsAddressed) {
  std::string url;
  ASSERT_TRUE(ServerRequestUrl({"127.0.0.1", 8080, "", "", false}, "cmd=x", url));
  EXPECT_EQ(url, "http://127.0.0.1:8080/Ondo/ondoproxy.dll?cmd=x&v=1");
  // Slashes at the join are not doubled, and an empty query leaves no stray "&" before v=1.
  ASSERT_TRUE(ServerRequestUrl({"srv1", 443, "/", "/ondo", true}, "", url));
  EXPECT_EQ(url, "https://srv1:443/ondo?v=1");
  ASSERT_TRUE(ServerRequestUrl({"::1", 80, "/Ondo/", "ondo?", false}, "a=1", url));
  EXPECT_EQ(url, "http://[::1]:80/Ondo/ondo?a=1&v=1");
  const TServerTarget refused[] = {
      {"..", 80, "", "", false},          {"a/b", 80, "", "", false},     {"user@host", 80, "", "", false},
      {"", 80, "", "", false},            {"host", 0, "", "", false},     {"host", 70000, "", "", false},
      {"host", 80, "/a b", "", false},    {"host", 80, "/a?b", "", false}, {"host", 80, "", "x#y", false},
      {"host", 80, "", "a\r\nb", false},  {"host", 80, "\\x", "", false},
  };
  for (const TServerTarget& target : refused) {
    // Reset for each target, so an earlier iteration cannot hide a write made on failure.
    url = "unchanged";
    EXPECT_FALSE(ServerRequestUrl(target, "", url)) << target.host << " " << target.root << " " << target.command;
    EXPECT_EQ(url, "unchanged");
  }
}

TEST(ServerSearchUrl, CredentialsGoOnlyOverHttpsOrToALoopbackHost) {
  EXPECT_TRUE(MayAnswerWithCredentials({"far.example", 443, "", "", true}));
  EXPECT_TRUE(MayAnswerWithCredentials({"127.0.0.1", 80, "", "", false}));
  // Any 127.x.x.x address counts as loopback, not just 127.0.0.1.
  EXPECT_TRUE(MayAnswerWithCredentials({"127.9.9.9", 80, "", "", false}));
  EXPECT_TRUE(MayAnswerWithCredentials({"::1", 80, "", "", false}));
  EXPECT_TRUE(MayAnswerWithCredentials({"LocalHost", 80, "", "", false}));
  EXPECT_FALSE(MayAnswerWithCredentials({"far.example", 80, "", "", false}));
  EXPECT_FALSE(MayAnswerWithCredentials({"10.0.0.1", 80, "", "", false}));
  // The whole name must match; beginning with "localhost" is not enough.
  EXPECT_FALSE(MayAnswerWithCredentials({"localhost.example", 80, "", "", false}));
}

}  // namespace
}  // namespace ondo::test
