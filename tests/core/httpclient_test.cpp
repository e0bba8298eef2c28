/*
 * Sends requests from the HTTP client to a small server on the loopback address and checks what
 * ends up in the response. Serve chooses the answer by path, and each client test starts its own
 * server with it and sends its requests through a single THttpClient. Limits on time are tested
 * against a socket that never answers. The last test leaves the network out and unpacks data from
 * GzipText directly.
 */
#include "core/httpclient.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "core/gzipbody.h"
#include "tests/core/loopback_http.h"

namespace ondo {
namespace {

using test::HttpAnswer;
using test::HttpSeen;
using test::LoopbackHttpServer;

// An answer consists of status, headers, body and a flag that is set only for "/drop", where the
// client must report a failed transfer. "/echo" returns method, body and cookie joined by colons,
// so a test can see what was sent.
HttpAnswer Serve(const HttpSeen& seen) {
  if (seen.path == "/old") return {302, {{"Location", "/new"}}, "", false};
  if (seen.path == "/new") return {200, {{"Content-Type", "text/html; charset=utf-8"}}, "moved here", false};
  if (seen.path == "/cookie") return {200, {{"Set-Cookie", "sid=42; Path=/"}}, "set", false};
  if (seen.path == "/echo") return {200, {}, seen.method + ":" + seen.body + ":" + seen.Header("Cookie"), false};
  if (seen.path == "/gzip") return {200, {{"Content-Encoding", "gzip"}}, GzipText("unpacked text"), false};
  if (seen.path == "/deny") return {401, {}, "no", false};
  if (seen.path == "/drop") return {200, {}, "", true};
  return {404, {}, "missing", false};
}

THttpRequest Get(const std::string& url) {
  THttpRequest request;
  request.url = url;
  return request;
}

TEST(HttpClient, GetsFollowsRedirectsDecodesAndKeepsCookies) {
  LoopbackHttpServer server(Serve);
  THttpClient client;

  THttpResponse moved = client.Send(Get(server.Url("/old")));
  EXPECT_TRUE(moved.completed) << moved.error;
  EXPECT_EQ(moved.status, 200);
  EXPECT_EQ(moved.body, "moved here");
  EXPECT_EQ(moved.finalUrl, server.Url("/new"));
  // The server sent "Content-Type", so the lookup must not depend on upper and lower case.
  EXPECT_EQ(moved.Header("content-type"), "text/html; charset=utf-8");

  EXPECT_EQ(client.Send(Get(server.Url("/gzip"))).body, "unpacked text");

  // The cookie must survive inside the client between two calls to Send, so both go through the
  // same object.
  client.Send(Get(server.Url("/cookie")));
  THttpRequest post = Get(server.Url("/echo"));
  post.method = "POST";
  post.body = "a=1&b=2";
  EXPECT_EQ(client.Send(post).body, "POST:a=1&b=2:sid=42");
}

TEST(HttpClient, ErrorStatusKeepsBodyAndTransportFailuresAreReported) {
  LoopbackHttpServer server(Serve);
  THttpClient client;
  struct Case {
    std::string url;
    bool completed;
    int status;
  } cases[] = {
      {server.Url("/deny"), true, 401},
      {server.Url("/nothing"), true, 404},
      {server.Url("/drop"), false, 0},
      {"ftp://127.0.0.1/x", false, 0},
      {"no address", false, 0},
      // A secure address is spoken to in TLS, never in the clear: the plain
      // server on that port cannot answer it.
      {"https://127.0.0.1:" + std::to_string(server.Port()) + "/new", false, 0},
  };
  // "completed" means that an HTTP answer arrived, whatever its status: 401 is completed, a
  // dropped connection is not and has status 0. The error text is filled exactly when the request
  // did not complete.
  for (const Case& c : cases) {
    THttpResponse response = client.Send(Get(c.url));
    EXPECT_EQ(response.completed, c.completed) << c.url << " " << response.error;
    EXPECT_EQ(response.status, c.status) << c.url;
    EXPECT_EQ(response.error.empty(), c.completed) << c.url;
  }
  EXPECT_EQ(server.CountFor("/new"), 0);
}

TEST(HttpClient, BodyLimitCancelAndIdleTimeoutEndTheRequest) {
  LoopbackHttpServer server(Serve);
  THttpClient client;
  THttpRequest small = Get(server.Url("/new"));
  // "moved here" has ten bytes; the first five are kept, and the request ends as too large, not as
  // completed.
  small.maxBodyBytes = 5;
  THttpResponse cut = client.Send(small);
  EXPECT_TRUE(cut.tooLarge);
  EXPECT_FALSE(cut.completed);
  EXPECT_EQ(cut.body, "moved");

  // A listening socket that never accepts: the connection opens, no answer comes.
  int silent = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(silent, 4), 0);
  socklen_t length = sizeof address;
  // The port was left at 0 for bind, so the system picked a free one, which is read back here to
  // build the address.
  getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length);
  const std::string silentUrl = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";

  THttpRequest idle = Get(silentUrl);
  idle.idleTimeoutMs = 50;
  THttpResponse timedOut = client.Send(idle);
  EXPECT_TRUE(timedOut.timedOut);
  EXPECT_FALSE(timedOut.completed);

  int polls = 0;
  // Set only after the timeout request, so it cannot end that one. It answers false once and then
  // true, which cancels a request that is already being polled.
  client.SetCancelCheck([&] { return ++polls >= 2; });
  THttpResponse cancelled = client.Send(Get(silentUrl));
  EXPECT_TRUE(cancelled.cancelled);
  EXPECT_FALSE(cancelled.completed);
  close(silent);
}

TEST(GzipBody, InflatesWithinTheLimitAndRejectsBrokenData) {
  const std::string text(5000, 'x');
  std::string out;
  EXPECT_TRUE(InflateBody(GzipText(text), 10000, out));
  EXPECT_EQ(out, text);
  // Going over the limit fails, but the output still holds the first 100 bytes.
  EXPECT_FALSE(InflateBody(GzipText(text), 100, out));
  EXPECT_EQ(out.size(), 100u);
  EXPECT_FALSE(InflateBody("not compressed", 100, out));
  const std::string packed = GzipText(text);
  // The limit is ample here, so the failure comes from the stream ending too early.
  EXPECT_FALSE(InflateBody(packed.substr(0, packed.size() / 2), 10000, out));
}

}  // namespace
}  // namespace ondo
