// The search server's wire format: request parsing, dates, framing.
#include <gtest/gtest.h>

#include "search/server/serverrequest.h"

namespace ondo::test {
namespace {

TEST(ServerRequestTest, ParsesPathAndArgumentsAsTheClientSentThem) {
  // The query repeats "a" and escapes a letter in one name, so a single parse covers the path, the
  // raw text, decoding and duplicates. The path comes back in lower case, while rawText keeps the
  // client's spelling.
  const TCommand c = ParseServerRequest("Ondo?cmd=results&a=a+b%26c&Name%41=x&a=second&n=12");
  EXPECT_EQ(c.path, "ondo");
  EXPECT_EQ(c.rawText, "Ondo?cmd=results&a=a+b%26c&Name%41=x&a=second&n=12");
  EXPECT_EQ(GetRequestArg(c, "cmd", "?"), "results");
  EXPECT_EQ(GetRequestArg(c, "a", "?"), "a b&c");        // decoded, first occurrence wins
  EXPECT_EQ(GetRequestArg(c, "Name%41", "?"), "x");      // names are not decoded
  EXPECT_EQ(GetRequestArg(c, "CMD", "?"), "?");          // names compare case-sensitively
  EXPECT_EQ(GetRequestIntArg(c, "n", 0), 12);
  // The lookup stops at the first "a", but the count takes in both.
  EXPECT_EQ(CountRequestArgs(c, "a"), 2);
  struct Case {
    const char* text;
    int expected;
  };
  // 7 is the fallback passed in below. It comes back for a missing name, an empty value and a
  // value that is not a number to its end: "1x" gives 7, not 1, while "-3" is read with its sign.
  const Case ints[] = {{"v=2", 2}, {"v=-3", -3}, {"v=abc", 7}, {"v=1x", 7}, {"v=", 7}, {"w=1", 7}};
  for (const Case& k : ints) EXPECT_EQ(GetRequestIntArg(ParseServerRequest(std::string("p?") + k.text), "v", 7), k.expected) << k.text;
}

TEST(ServerRequestTest, OddQueriesAreReadWithoutFailing) {
  EXPECT_TRUE(ParseServerRequest("results").arguments.empty());
  // A value holding "=": the count of "=" signs keeps one empty argument.
  TCommand c = ParseServerRequest("p?a=b=c");
  // ASSERT rather than EXPECT, because the next line indexes the list.
  ASSERT_EQ(c.arguments.size(), 2u);
  EXPECT_EQ(c.arguments[0].value, "b=c");
  c = ParseServerRequest("p?a=1&junk&b=2");
  EXPECT_EQ(GetRequestArg(c, "a", ""), "1");
  // "junk" has no "=" of its own, so the name runs on to the next one: "junk&b=2" is read as the
  // name "junk&b" with the value "2".
  EXPECT_EQ(GetRequestArg(c, "junk&b", ""), "2");
  c = ParseServerRequest("p?a=1&&&");
  EXPECT_EQ(GetRequestArg(c, "a", ""), "1");
}

TEST(ServerRequestTest, HttpDatesBothWays) {
  const QDateTime t(QDate(2002, 3, 5), QTime(14, 7, 9), Qt::UTC);
  // The day is written without a leading zero; the reader below takes both "05" and "5".
  EXPECT_EQ(HttpDateText(t), "Tue, 5 Mar 2002 14:07:09 GMT");
  // These must all read as the same instant, so the zone text does not shift the time: with "PST"
  // applied, the last one would be eight hours away from t.
  const char* forms[] = {"Tue, 05 Mar 2002 14:07:09 GMT", "Tue, 5 Mar 2002 14:07:09", "Tuesday, 05-Mar-2002 14:07:09 GMT",
                         "Tue 5 mar 2002 14:07:09 PST"};
  for (const char* form : forms) {
    QDateTime read;
    ASSERT_TRUE(ParseHttpDate(form, read)) << form;
    EXPECT_EQ(read, t) << form;
  }
  // One defect per text: nothing at all, day 32, an unknown month, a two-digit year in the spaced
  // form, a one-digit hour.
  const char* bad[] = {"", "Tue, 32 Mar 2002 14:07:09 GMT", "Tue, 5 Foo 2002 14:07:09", "Tue, 5 Mar 02 14:07:09",
                       "Tue, 5 Mar 2002 1:07:09"};
  for (const char* form : bad) {
    QDateTime read;
    EXPECT_FALSE(ParseHttpDate(form, read)) << form;
  }
  // Two digits in the dash form count from 1900.
  QDateTime old;
  ASSERT_TRUE(ParseHttpDate("Friday, 05-Mar-99 14:07:09 GMT", old));
  EXPECT_EQ(old, QDateTime(QDate(1999, 3, 5), QTime(14, 7, 9), Qt::UTC));
  QDateTime ims;
  // The list holds raw header lines, and the header's name matches regardless of case.
  EXPECT_TRUE(IfModifiedSince({"Host: x", "if-modified-since: Tue, 5 Mar 2002 14:07:09 GMT"}, ims));
  EXPECT_EQ(ims, t);
  // The whole name up to the colon has to match; a longer name with the same beginning does not
  // count.
  EXPECT_FALSE(IfModifiedSince({"If-Modified-Since-X: Tue, 5 Mar 2002 14:07:09 GMT"}, ims));
  // The request line in the list does no harm, blanks around the value are trimmed, and the value
  // keeps its own colon.
  EXPECT_EQ(HeaderValue({"GET / HTTP/1.1", "host:  a:1 "}, "Host"), "a:1");
}

TEST(ServerRequestTest, FramingKeepsPipelinedRequestsApartAndBoundsTheirSize) {
  TRequestFramer framer;
  TFramedRequest request;
  EXPECT_TRUE(framer.Add("GET /a HTTP/1.1\r\nHost: x\r"));
  // The first chunk stops between "\r" and "\n" of a header line, so the head is incomplete and
  // stays buffered.
  EXPECT_FALSE(framer.Next(request));
  // The leading "\n" and the "\r\n" after it end the first head. The next "\r\n" is a surplus
  // empty line, then comes a head with bare "\n" ends, then the start of a third request.
  EXPECT_TRUE(framer.Add("\n\r\n\r\nGET /b HTTP/1.1\n\nGET /c"));
  ASSERT_TRUE(framer.Next(request));
  EXPECT_EQ(request.head, "GET /a HTTP/1.1\r\nHost: x\r\n\r\n");
  EXPECT_EQ(request.refusal, 0);
  ASSERT_TRUE(framer.Next(request));
  EXPECT_EQ(request.head, "GET /b HTTP/1.1\n\n") << "the empty line before it is skipped";
  EXPECT_FALSE(framer.Next(request));
  // "GET /c" is still buffered, waiting for the rest of its head.
  EXPECT_FALSE(framer.Empty());
  // Those six bytes plus kMaxRequestBytes more exceed the bound. Add reports it by returning
  // false, and the buffer is dropped as well.
  EXPECT_FALSE(framer.Add(std::string(TRequestFramer::kMaxRequestBytes, 'x')));
  EXPECT_TRUE(framer.Empty());
}

// A body is skipped however it arrives, so a request line inside it is never
// read as a request; what cannot be framed loses the connection's framing.
TEST(ServerRequestTest, BodiesAreSkippedAndWhatCannotBeFramedIsRefused) {
  // The body is itself a complete request, so a framer that did not skip it would hand it out from
  // Next.
  const std::string smuggled = "GET /ondo?cmd=removeitem&itemnum=1 HTTP/1.1\r\n\r\n";
  TRequestFramer framer;
  TFramedRequest request;
  // Content-Length announces the whole body, but ten bytes of it arrive with the head; the
  // remainder to skip has to be remembered across calls to Add.
  ASSERT_TRUE(framer.Add("POST /ondo?cmd=search HTTP/1.1\r\nContent-Length: " + std::to_string(smuggled.size()) +
                         "\r\n\r\n" + smuggled.substr(0, 10)));
  ASSERT_TRUE(framer.Next(request));
  EXPECT_EQ(request.method, "POST");
  // The method is refused, yet the length is known, so the framing holds and later requests can
  // still be read.
  EXPECT_EQ(request.refusal, 405);
  EXPECT_FALSE(framer.Next(request));
  // The rest of the body and the next request share a chunk, so skipping has to stop exactly at
  // the body's last byte.
  ASSERT_TRUE(framer.Add(smuggled.substr(10) + "GET /after HTTP/1.1\r\n\r\n"));
  ASSERT_TRUE(framer.Next(request));
  EXPECT_EQ(request.head, "GET /after HTTP/1.1\r\n\r\n");
  EXPECT_FALSE(framer.Next(request));

  struct Case {
    const char* name;
    std::string bytes;
    int refusal;
  };
  // 400 means the end of the request cannot be relied on, 405 that only the method is refused, 0
  // that the request is accepted.
  const Case cases[] = {
      {"no request line", "hello there\r\n\r\n", 400},
      {"request line after text", "junk GET /x HTTP/1.1\r\n\r\n", 400},
      {"no protocol", "GET /x\r\n\r\n", 400},
      {"target without /", "GET x HTTP/1.1\r\n\r\n", 400},
      {"chunked body", "POST /x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", 400},
      {"any transfer coding", "GET /x HTTP/1.1\r\ntransfer-encoding: identity\r\n\r\n", 400},
      {"length not a number", "GET /x HTTP/1.1\r\nContent-Length: 5x\r\n\r\n", 400},
      {"two lengths", "GET /x HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n", 400},
      {"too long a body", "GET /x HTTP/1.1\r\nContent-Length: 99999999\r\n\r\n", 400},
      {"HEAD", "HEAD /x HTTP/1.1\r\n\r\n", 405},
      {"GET with a body", "GET /x HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc", 0},
  };
  for (const Case& c : cases) {
    // A new framer for each case, since a 400 would silence the cases after it.
    TRequestFramer one;
    ASSERT_TRUE(one.Add(c.bytes + "GET /next HTTP/1.1\r\n\r\n")) << c.name;
    ASSERT_TRUE(one.Next(request)) << c.name;
    EXPECT_EQ(request.refusal, c.refusal) << c.name;
    const bool more = one.Next(request);
    EXPECT_EQ(more, c.refusal != 400) << c.name << ": nothing after a lost framing";
    if (more) {
      // For the GET with a body this also shows that "abc" was skipped and did not become part of
      // the next head.
      EXPECT_EQ(request.head, "GET /next HTTP/1.1\r\n\r\n") << c.name;
    }
  }
}

TEST(ServerRequestTest, OnlyPlainPathsAreLinkPaths) {
  EXPECT_TRUE(IsLinkPath("/Ondo/ondoproxy.dll"));
  for (const char* bad : {"", "Ondo/x", "/a b", "/a\"b", "/a'b", "/a<b", "/a?b", "javascript:x", "/a\r\nX: y"})
    EXPECT_FALSE(IsLinkPath(bad)) << bad;
  // The path is 201 characters long and otherwise plain, so its length alone gets it refused.
  EXPECT_FALSE(IsLinkPath("/" + std::string(200, 'a')));
}

TEST(ServerRequestTest, ReplyTextHasEveryLineAndNoOther) {
  TReplyParts reply;
  reply.status = 404;
  reply.reason = "Invalid search";
  reply.protocolError = 2;
  reply.modified = QDateTime(QDate(2002, 3, 5), QTime(14, 7, 9), Qt::UTC);
  reply.contentType = "image/png";
  reply.body = "ab";
  // The whole text is compared, which fixes the order of the lines too. Content-Length is 2 for
  // the body "ab", and the charset is appended to an image type as well.
  EXPECT_EQ(BuildReplyText(reply),
            "HTTP/1.1 404 Invalid search\r\nX-Ondo-Protocol-Version: 1\r\nX-Ondo-Protocol-Error: 2 error\r\n"
            "Last-Modified: Tue, 5 Mar 2002 14:07:09 GMT\r\nServer: " +
                ServerHeaderValue() + "\r\nContent-Type: image/png; charset=UTF-8\r\nContent-Length: 2\r\n\r\nab");
}

}  // namespace
}  // namespace ondo::test
