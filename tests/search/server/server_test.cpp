// The search server's connection layer over real sockets: replies byte for
// byte, requests that get no answer, static files and their refusals,
// framing of split and pipelined requests, rejected peers and copy-data.
#include <QNetworkInterface>
#include <sys/stat.h>
#include <utime.h>

#include <fstream>

#include "core/settings/buildidentity.h"
#include "core/tempfiles.h"
#include "platform/winbus.h"
#include "search/server/peerlimits.h"
#include "search/server/serverrequest.h"
#include "tests/search/server_fixture.h"

namespace ondo::test {
namespace {

namespace fs = std::filesystem;

// Requests are sent through client sockets to a server started by the fixture, and the replies,
// the log and the record kept by the commands object are compared with what the request should
// cause. A request with protocol version 2 or 3 serves as a probe in many tests, since it draws a
// fixed error reply even with no commands object. Where a test must know which requests got
// through, it keeps a handle to the record before the commands object moves into the server.
// Setting peerUid makes later connections count as another user's. The connection limits are also
// tested alone, without sockets.
std::string ServerLine() { return "Server: Ondo/" + VersionText() + " (Linux)\r\n"; }

// Sets a file's modification time to `secs` since the epoch.
void SetMTime(const std::string& path, qint64 secs) {
  // utime() sets both times at once, so the access time has to be filled in too. It works in whole
  // seconds, the same grain as the dates in HTTP headers.
  struct utimbuf times {};
  times.actime = static_cast<time_t>(secs);
  times.modtime = static_cast<time_t>(secs);
  ASSERT_EQ(utime(path.c_str(), &times), 0);
}

using ServerTest = ServerFixture;

TEST_F(ServerTest, AWrongProtocolVersionGetsTheVersionPageByteForByte) {
  Start();
  TestClient client(server->Port());
  const std::string body = "<HTML><BODY>Ondo server protocol version not supported.</BODY></HTML>";
  // The refusal still has status 200; only the X-Ondo-Protocol-Error header marks it as an error.
  // The version header names the server's own version 1, not the 2 that was asked for.
  EXPECT_EQ(client.Get("/ondo?cmd=results&search=Email&v=2"),
            "HTTP/1.1 200 OK\r\nX-Ondo-Protocol-Version: 1\r\n"
            "X-Ondo-Protocol-Error: 1 unsupported protocol version\r\nCache-Control: no-cache\r\n" +
                ServerLine() + "Content-Type: text/html; charset=UTF-8\r\nContent-Length: " +
                std::to_string(body.size()) + "\r\n\r\n" + body);
  const std::string log = Log();
  EXPECT_NE(log.find("Ondo Server Started (Port:" + std::to_string(server->Port()) + " ProxyHost: LocalOnly:1)"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("127.0.0.1:"), std::string::npos);
  EXPECT_NE(log.find("GET /ondo?cmd=results&search=Email&v=2"), std::string::npos);
  EXPECT_NE(log.find(" Sent "), std::string::npos);
}

TEST_F(ServerTest, RequestsWithoutAnAnswerLeaveNothingBeforeTheNextReply) {
  Start();
  TestClient client(server->Port());
  // Each of these is answered with nothing at all; the request after them
  // gets the first and only reply on the connection.
  client.Write("GET /ondo HTTP/1.1\r\n\r\n");
  client.Write("GET /ondo?cmd=&v=1 HTTP/1.1\r\n\r\n");
  // This request is the marker. Replies come in the order of the requests, so an answer to either
  // earlier one would be replies[0] and lack the protocol error.
  client.Write("GET /ondo?cmd=results&v=3 HTTP/1.1\r\n\r\n");
  const std::vector<std::string> replies = client.Replies(1);
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_NE(replies[0].find("X-Ondo-Protocol-Error: 1"), std::string::npos);
  // A second wait catches an answer that comes late.
  EXPECT_TRUE(client.Replies(1, 200).empty());
}

// Other methods get 405 and their bodies are never read as requests; bytes
// that are no request get 400 and lose their connection.
TEST_F(ServerTest, OtherMethodsAndUnframedBytesAreRefused) {
  auto commands = std::make_unique<RecordingCommands>();
  // The record is reached through its own handle, taken before the move; afterwards the server
  // owns the commands object and the local pointer is empty.
  auto seen = commands->seen;
  Start({}, std::move(commands));
  TestClient client(server->Port());
  // A complete request used as the body of a POST. Content-Length gives its exact size, so the
  // server can step over it; if it did not, these bytes would run as a command and the three
  // replies expected below would not match.
  const std::string smuggled = "GET /ondo?cmd=removeitem&itemnum=0 HTTP/1.1\r\n\r\n";
  client.Write("HEAD /dotclear.png HTTP/1.1\r\n\r\n");
  client.Write("POST /ondo?cmd=search HTTP/1.1\r\nContent-Length: " + std::to_string(smuggled.size()) +
               "\r\n\r\n" + smuggled);
  client.Write("GET /ondo?cmd=results&v=3 HTTP/1.1\r\n\r\n");
  const std::vector<std::string> replies = client.Replies(3);
  ASSERT_EQ(replies.size(), 3u);
  EXPECT_EQ(replies[0].substr(0, 12), "HTTP/1.1 405");
  EXPECT_EQ(replies[1].substr(0, 12), "HTTP/1.1 405");
  EXPECT_NE(replies[2].find("X-Ondo-Protocol-Error: 1"), std::string::npos);
  EXPECT_TRUE(seen->empty()) << "the smuggled request reached the commands";
  // Neither of these tells where its body ends: the first has no request line, the second no plain
  // length. What follows cannot be split into requests, so the connection must close, and each
  // case needs a client of its own.
  for (const char* bytes : {"hello there\r\n\r\n", "POST /x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"}) {
    TestClient other(server->Port());
    other.Write(std::string(bytes) + smuggled);
    const std::vector<std::string> refused = other.Replies(1);
    ASSERT_EQ(refused.size(), 1u) << bytes;
    EXPECT_EQ(refused[0].substr(0, 12), "HTTP/1.1 400") << bytes;
    EXPECT_TRUE(other.WaitClosed()) << bytes;
  }
  EXPECT_TRUE(seen->empty());
}

TEST_F(ServerTest, CommandsAndTheOndoPathAreTheSameRequest) {
  auto commands = std::make_unique<RecordingCommands>();
  auto seen = commands->seen;
  Start({}, std::move(commands));
  TestClient client(server->Port());
  EXPECT_EQ(BodyOf(client.Get("/ondo?cmd=results&search=Email&v=1")), "command results");
  EXPECT_EQ(BodyOf(client.Get("/results?search=Email")), "command results");
  // The command name reaches the commands in lower case, whatever case the request used.
  EXPECT_EQ(BodyOf(client.Get("/ondo?cmd=SCANOPT")), "command scanopt");
  EXPECT_EQ(BodyOf(client.Get("/?x=1")), "command ");  // the empty path is the search page
  ASSERT_EQ(seen->size(), 4u);
  // Without a commands object every command is a 404 naming it.
  server.reset();
  Start();
  TestClient bare(server->Port());
  const std::string reply = bare.Get("/ondo?cmd=results");
  // 29 is the length of the whole status line: 27 characters and the line end. The reason phrase
  // is checked along with the number.
  EXPECT_EQ(reply.substr(0, 29), "HTTP/1.1 404 File not found\r\n");
  EXPECT_EQ(BodyOf(reply), "File not found: results");
}

TEST_F(ServerTest, StaticFilesCarryTheirTimeAndAnswer304UnlessTheFileIsNewer) {
  const std::string page = WriteTestFile(platform::JoinPath(programFolder, "server/page.htm"), "<p>page</p>");
  const qint64 mtime = 1700000000;  // Tue, 14 Nov 2023 22:13:20 GMT
  SetMTime(page, mtime);
  Start();
  TestClient client(server->Port());
  const std::string reply = client.Get("/page.htm");
  // Unlike the version page, a static file has no Cache-Control: no-cache but a Last-Modified
  // time, which a browser can send back in If-Modified-Since. The length 11 is that of
  // "<p>page</p>".
  EXPECT_EQ(reply, "HTTP/1.1 200 OK\r\nX-Ondo-Protocol-Version: 1\r\nLast-Modified: Tue, 14 Nov 2023 22:13:20 GMT\r\n" +
                       ServerLine() + "Content-Type: text/html; charset=UTF-8\r\nContent-Length: 11\r\n\r\n<p>page</p>");
  struct Case {
    const char* ims;
    int status;
  };
  // The file's time is 22:13:20. A date equal to it or later (22:13:21) gives 304, an earlier one
  // (22:12:50) gives the file again. A date that cannot be read counts as no date, so the file is
  // sent whole.
  const Case cases[] = {
      {"Tue, 14 Nov 2023 22:13:20 GMT", 304},         // the same second
      {"Tuesday, 14-Nov-2023 22:13:21 GMT", 304},       // the dash form, later
      {"Tue, 14 Nov 2023 22:12:50 GMT", 200},         // 30 s older: the file changed since
      {"Mon, 13 Nov 2023 22:13:20 GMT", 200},         // a day older
      {"not a date", 200},
  };
  for (const Case& c : cases) {
    const std::string r = client.Get("/page.htm", std::string("If-Modified-Since: ") + c.ims + "\r\n");
    EXPECT_EQ(r.substr(0, 12), "HTTP/1.1 " + std::to_string(c.status)) << c.ims;
    // A 304 ends at its headers. Body bytes after it would be taken for the start of the next
    // reply.
    if (c.status == 304) {
      EXPECT_TRUE(BodyOf(r).empty());
    }
  }
  // Types by extension; ".gif" also from the program folder itself.
  WriteTestFile(platform::JoinPath(programFolder, "server/sub/a.css"), "p{}");
  WriteTestFile(platform::JoinPath(programFolder, "logo.gif"), "GIF89a");
  EXPECT_NE(client.Get("/sub/a.css").find("Content-Type: text/css; charset=UTF-8"), std::string::npos);
  EXPECT_NE(client.Get("/ondo?cmd=file&name=logo.gif").find("Content-Type: image/gif"), std::string::npos);
  EXPECT_NE(client.Get("/sub\\a.css").find("200 OK"), std::string::npos);  // "\" read as "/" after the checks
}

TEST_F(ServerTest, StaticNamesThatLeaveTheRootAre404WithTheNameEscaped) {
  // This file lies one level above the served folder, so a name that climbs, or the link below,
  // would find a real file. Without it a 404 could simply mean that nothing was there.
  WriteTestFile(platform::JoinPath(programFolder, "secret.htm"), "TOP-SECRET-BYTES");
  WriteTestFile(platform::JoinPath(programFolder, "server/ok.htm"), "ok");
  fs::create_symlink(platform::JoinPath(programFolder, "secret.htm"),
                     platform::JoinPath(programFolder, "server/link.htm"));
  // The file in the temp folder has to exist for the same reason: a missing one would give 404 in
  // any case.
  const std::string temp = ProductTempFolder();
  ASSERT_FALSE(temp.empty());
  WriteTestFile(platform::JoinPath(temp, "t.htm"), "a temp file");
  Start();
  TestClient client(server->Port());
  // %2F and %5C stand for "/" and "\", so names have to be judged after decoding. The name with
  // %00 begins with ok.htm, which exists, so a name cut off at the zero byte would be served.
  const char* targets[] = {
      "/..",                            // climbs
      "/../secret.htm",
      "//etc/passwd",                   // a root
      "/ondo?cmd=file&name=/etc/passwd",
      "/ondo?cmd=file&name=%2Fetc%2Fpasswd",
      "/a:b",                           // a drive
      "/..\\x",
      "/ondo?cmd=file&name=..%5Csecret.htm",
      "/ondo?cmd=file&name=%5Cetc%5Cpasswd",
      "/ondo?cmd=file&name=ok.htm%00.png",  // ends a C string early
      "/link.htm",                      // a link out of the root
      "/t.htm",                         // the temp folder serves no file here
      "/ondo?cmd=file&name=",
  };
  for (const char* target : targets) {
    const std::string reply = client.Get(target);
    EXPECT_EQ(reply.substr(0, 29), "HTTP/1.1 404 File not found\r\n") << target;
    EXPECT_EQ(BodyOf(reply).find("TOP-SECRET-BYTES"), std::string::npos) << target;
  }
  // The refused name is repeated in the reply, so "<" must come back as &#60; and ">" as &#62;;
  // otherwise a browser showing the reply as HTML would run the script.
  const std::string echoed = BodyOf(client.Get("/<script>alert(1)</script>"));
  EXPECT_EQ(echoed, "File not found: &#60;script&#62;alert(1)&#60;/script&#62;");
  // An ordinary name still works, so the refusals above do not come from a server that turns down
  // everything.
  EXPECT_EQ(BodyOf(client.Get("/ok.htm")), "ok");
}

TEST_F(ServerTest, SplitAndPipelinedRequestsAreAnsweredWholeAndInOrder) {
  WriteTestFile(platform::JoinPath(programFolder, "server/one.htm"), "one");
  WriteTestFile(platform::JoinPath(programFolder, "server/two.htm"), "two");
  Start();
  TestClient client(server->Port());
  // The cut falls inside the path, and "/one" alone would be a different name. The pauses let the
  // pieces arrive separately; without them TCP may join them and no partial request would be met.
  client.Write("GET /one");
  Spin(200);
  client.Write(".htm HTTP/1.1\r\nUser-Agent: test\r\n");
  Spin(200);
  // The header lines are complete by now but the blank line is missing, so the request has not
  // ended and nothing may be sent.
  EXPECT_TRUE(client.Replies(1, 50).empty());
  client.Write("\r\n");
  std::vector<std::string> replies = client.Replies(1);
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(BodyOf(replies[0]), "one");
  // Two requests in one write: the bytes behind the first blank line must be kept as the next
  // request. Nothing but the order ties a reply to its request, so "two" has to come first.
  client.Write("GET /two.htm HTTP/1.1\r\n\r\nGET /one.htm HTTP/1.1\r\n\r\n");
  replies = client.Replies(2);
  ASSERT_EQ(replies.size(), 2u);
  EXPECT_EQ(BodyOf(replies[0]), "two");
  EXPECT_EQ(BodyOf(replies[1]), "one");
}

TEST_F(ServerTest, ARequestBeyond64KiBClosesTheConnection) {
  Start();
  TestClient client(server->Port());
  // 70 KiB is 71680 bytes against the limit of 65536, and no line end is ever sent. The limit must
  // therefore hold for a request still being collected, not only for a finished one.
  client.Write("GET /" + std::string(70 * 1024, 'a'));
  EXPECT_TRUE(client.WaitClosed());
  EXPECT_NE(Log().find("Request too large"), std::string::npos);
}

// The idle timer runs from accept: a connection that never sends a byte is
// closed at it, and so is one that goes quiet after a reply.
TEST_F(ServerTest, ASilentConnectionIsClosedAtTheIdleTimer) {
  TServerConfig config;
  config.idleTimeoutMs = 300;
  Start(config);
  TestClient silent(server->Port());
  TestClient answered(server->Port());
  ASSERT_TRUE(silent.Connected());
  EXPECT_NE(answered.Get("/ondo?cmd=results&v=2").find("X-Ondo-Protocol-Error: 1"), std::string::npos);
  EXPECT_TRUE(silent.WaitClosed(5000));
  EXPECT_TRUE(answered.WaitClosed(5000));
  EXPECT_NE(Log().find("Connection idle too long"), std::string::npos);
  // The client may see the close before the server has dropped its own record, so the count is
  // waited for.
  SpinUntil([&] { return server->ConnectionCount() == 0; }, 5000);
  EXPECT_EQ(server->ConnectionCount(), 0u);
}

// One local user's connections beyond the per-peer cap are closed at
// accept; another user is still answered, and a closed connection makes
// room again.
TEST_F(ServerTest, ConnectionsArePerPeerCappedAtAccept) {
  Start();
  // The test's clients all run as one real user, so the id is replaced to get a second one; adding
  // 4242 makes it differ from the test's own.
  peerUid = getuid() + 4242;
  std::vector<std::unique_ptr<TestClient>> held;
  for (std::size_t i = 0; i < kMaxConnectionsPerPeer; ++i) held.push_back(std::make_unique<TestClient>(server->Port()));
  // The server accepts a little after the client connects. Without this wait the extra client
  // could arrive before the held ones are all counted.
  SpinUntil([&] { return server->ConnectionCount() == kMaxConnectionsPerPeer; });
  TestClient over(server->Port());
  EXPECT_TRUE(over.WaitClosed());
  EXPECT_NE(Log().find("Too many connections from uid " + std::to_string(getuid() + 4242)), std::string::npos);
  peerUid = getuid();
  TestClient other(server->Port());
  EXPECT_NE(other.Get("/ondo?cmd=results&v=2").find("X-Ondo-Protocol-Error: 1"), std::string::npos);
  held.pop_back();
  // With N as the cap, N held connections and the other user's one make N + 1; dropping one held
  // connection brings the count to N. The first user then has N - 1 and room for one more.
  SpinUntil([&] { return server->ConnectionCount() == kMaxConnectionsPerPeer; });
  peerUid = getuid() + 4242;
  TestClient again(server->Port());
  EXPECT_NE(again.Get("/ondo?cmd=results&v=2").find("X-Ondo-Protocol-Error: 1"), std::string::npos);
}

TEST(PeerLimitsTest, EachPeerAndAllTogetherAreCapped) {
  // At most 2 for a peer and 3 in all. Two for "uid 5" and one for the address make 3, so "uid 6"
  // is refused although it holds none; releasing one "uid 5" leaves 2 and lets it in.
  TPeerLimits limits(2, 3);
  EXPECT_TRUE(limits.Admit("uid 5"));
  EXPECT_TRUE(limits.Admit("uid 5"));
  EXPECT_FALSE(limits.Admit("uid 5")) << "the peer's cap";
  EXPECT_TRUE(limits.Admit("10.0.0.1"));
  EXPECT_FALSE(limits.Admit("uid 6")) << "the total";
  limits.Release("uid 5");
  EXPECT_TRUE(limits.Admit("uid 6"));
  limits.Release("uid 6");
  EXPECT_TRUE(limits.Admit("uid 7", true));
  // Refused calls must leave the count alone: 3 admitted, one released, one admitted, one released
  // and the exempt one admitted give 3.
  EXPECT_EQ(limits.Total(), 3u);
  TPeerLimits exempt(1, 10);
  EXPECT_TRUE(exempt.Admit("proxy", true));
  EXPECT_TRUE(exempt.Admit("proxy", true)) << "an exempt peer meets the total only";
  // Local users share the loopback address, so they are told apart by user id, with the address as
  // the fallback when the id is not known. An IPv4 address in its IPv6 form is reduced to plain
  // IPv4, so that one machine does not get two keys.
  EXPECT_EQ(PeerKey(QHostAddress("127.0.0.1"), 1000u), "uid 1000");
  EXPECT_EQ(PeerKey(QHostAddress("127.0.0.1"), std::nullopt), "127.0.0.1");
  EXPECT_EQ(PeerKey(QHostAddress("::ffff:10.1.2.3"), 1000u), "10.1.2.3") << "another machine by its address";
}

TEST_F(ServerTest, PeersOtherThanLoopbackOrTheProxyAreClosedAtTheirFirstData) {
  QHostAddress own;
  // The last IPv4 address that is not loopback is used. On a machine without one the first half of
  // the test is left out and only the proxy part runs.
  for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
    if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback()) own = address;
  }
  Start();
  if (!own.isNull()) {
    // Local-only listens on 127.0.0.1 alone; turned off, the listener opens
    // on every address at the same port, and back on it closes them again.
    const int port = server->Port();
    EXPECT_FALSE(TestClient(port, own).Connected());
    ASSERT_TRUE(server->SetLocalOnly(false));
    EXPECT_EQ(server->Port(), port);
    TestClient open(port, own);
    ASSERT_TRUE(open.Connected());
    EXPECT_EQ(open.Get("/ondo?cmd=results&v=2").substr(0, 12), "HTTP/1.1 200");
    // Going back to local-only closes the listener, but the connection in "open" was accepted
    // earlier and lives on. That is why the peer has to be checked again when data arrives.
    ASSERT_TRUE(server->SetLocalOnly(true));
    EXPECT_FALSE(TestClient(port, own).Connected());
    EXPECT_TRUE(TestClient(port).Connected());
    // A connection accepted before the change is still refused at its data.
    open.Write("GET /ondo?cmd=results&v=2 HTTP/1.1\r\n\r\n");
    EXPECT_TRUE(open.WaitClosed());
    EXPECT_NE(Log().find("Non-local connection rejected"), std::string::npos) << Log();
  }
  // A proxy host set: only its address passes.
  server.reset();
  TServerConfig config;
  config.proxyHost = "127.0.0.2";
  Start(config);
  EXPECT_EQ(server->ProxyAddress(), "127.0.0.2");
  TestClient client(server->Port());
  client.Write("GET /ondo?cmd=results&v=2 HTTP/1.1\r\n\r\n");
  EXPECT_TRUE(client.WaitClosed());
  EXPECT_NE(Log().find("Non-proxy connection rejected"), std::string::npos);
}

TEST_F(ServerTest, ATrustedRequestForAnotherHostIsRefused) {
  auto commands = std::make_unique<RecordingCommands>();
  auto seen = commands->seen;
  Start({}, std::move(commands));
  const std::string port = std::to_string(server->Port());
  TestClient client(server->Port());
  // Gives the protocol and the three-digit status, 12 characters, or an empty string when no reply
  // came, so a missing answer fails the comparison instead of reading replies[0].
  const auto request = [&](const std::string& host) {
    client.Write("GET /ondo?cmd=results HTTP/1.1\r\nHost: " + host + "\r\n\r\n");
    const std::vector<std::string> replies = client.Replies(1);
    return replies.empty() ? std::string() : replies[0].substr(0, 12);
  };
  // A browser on this machine can be led here by a foreign host name that resolves to 127.0.0.1.
  // The connection then looks local, and only the Host header still shows the foreign name.
  EXPECT_EQ(request("attacker.example:" + port), "HTTP/1.1 403");
  // One more digit on the port, as 8080 would become 80800: the host must match to its end, not
  // just begin correctly.
  EXPECT_EQ(request("127.0.0.1:" + port + "0"), "HTTP/1.1 403");
  EXPECT_EQ(request("localhost:" + port), "HTTP/1.1 200");
  EXPECT_EQ(request("LOCALHOST:" + port), "HTTP/1.1 200");
  // Anonymous requests get nothing a host name could reach anyway.
  peerUid = getuid() + 1;
  TestClient other(server->Port());
  other.Write("GET /ondo?cmd=results HTTP/1.1\r\nHost: attacker.example\r\n\r\n");
  const std::vector<std::string> replies = other.Replies(1);
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].substr(0, 12), "HTTP/1.1 200");
}

TEST_F(ServerTest, ARequestArrivingWhileOneIsHandledWaitsBehindIt) {
  auto commands = std::make_unique<RecordingCommands>();
  // The plain pointer stays usable after the move because the server keeps the object alive, and
  // the hook and maxDepth are reached through it.
  RecordingCommands* raw = commands.get();
  auto seen = commands->seen;
  Start({}, std::move(commands));
  TestClient first(server->Port());
  TestClient second(server->Port());
  bool secondSent = false;
  // The hook runs inside the first request's handler. It sends the second request once, guarded by
  // secondSent, then spins the event loop for 300 ms so that the request arrives while the first
  // is unfinished. A server that handled it right away would bring maxDepth to 2.
  raw->whileHandling = [&](const std::string& path) {
    if (path != "search" || secondSent) return;
    // A handler that pumps events (a database still loading) meets the
    // second connection's request.
    second.Write("GET /ondo?cmd=results HTTP/1.1\r\n\r\n");
    secondSent = true;
    Spin(300);
  };
  first.Write("GET /ondo?cmd=search HTTP/1.1\r\n\r\n");
  ASSERT_EQ(first.Replies(1).size(), 1u);
  ASSERT_EQ(second.Replies(1).size(), 1u);
  EXPECT_EQ(raw->maxDepth, 1);
  ASSERT_EQ(seen->size(), 2u);
  EXPECT_EQ((*seen)[0].path, "search");
  EXPECT_EQ((*seen)[1].path, "results");
}

TEST_F(ServerTest, AClosedConnectionIsToldToTheCommandsAndFreedAtTheIdleTick) {
  auto commands = std::make_unique<RecordingCommands>();
  auto closed = commands->closed;
  Start({}, std::move(commands));
  {
    TestClient client(server->Port());
    client.Get("/ondo?cmd=results");
    EXPECT_EQ(server->ConnectionCount(), 1u);
  }
  // Leaving the block destroyed the client and closed its socket. The server learns of that only
  // through its event loop, so the notice is waited for.
  EXPECT_TRUE(SpinUntil([&] { return *closed == 1; }));
  EXPECT_EQ(server->ConnectionCount(), 0u);
  // The count was already 0 before this call, so leaving the count does not depend on Poll().
  server->Poll();
  EXPECT_NE(Log().find("Connection closed"), std::string::npos);
}

TEST_F(ServerTest, CopyDataIsAnsweredToAWindowOfTheSenderOnly) {
  Start();
  std::vector<std::pair<std::uint64_t, std::string>> received;
  // Messages other than copy-data are left unhandled by returning false. The data is valid only
  // while the message is being handled, so it is copied, and by its length, which keeps the
  // closing zero.
  platform::MessageWindow sender([&](platform::Msg& msg) {
    if (msg.message != platform::WM_COPYDATA) return false;
    const auto* cds = reinterpret_cast<const platform::COPYDATASTRUCT*>(msg.lParam);
    received.emplace_back(cds->dwData, std::string(static_cast<const char*>(cds->lpData), cds->cbData));
    return true;
  });
  // The length is given because the text contains a zero: 15 bytes of request, the zero and 4 more
  // bytes make 20. Built from the literal alone, the string would end at the zero and the trailing
  // bytes would never be sent.
  const std::string reply = server->HandleCopyData(sender.Handle(), getpid(), 0, std::string("cmd=results&v=2\0junk", 20));
  // The answer has reached the window before HandleCopyData returns, so no waiting is needed.
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].first, 130u);
  ASSERT_FALSE(received[0].second.empty());
  // The window gets one byte more than the returned text, a closing zero; it is checked here and
  // taken off before the two are compared.
  EXPECT_EQ(received[0].second.back(), '\0');
  EXPECT_EQ(received[0].second.substr(0, received[0].second.size() - 1), reply);
  EXPECT_NE(reply.find("X-Ondo-Protocol-Error: 1 unsupported protocol version"), std::string::npos);
  // A reply window of another process than the sender's: dropped.
  EXPECT_EQ(server->HandleCopyData(sender.Handle(), getpid() + 1, 0, "cmd=results&v=2"), "");
  // Still the one message from before, so nothing was sent to the window for the mismatched
  // process id.
  EXPECT_EQ(received.size(), 1u);
  EXPECT_NE(Log().find("dropped"), std::string::npos);
}

TEST_F(ServerTest, AnOccupiedPortFailsTheStart) {
  Start();
  TServerConfig config;
  config.listen = true;
  // The first server lives until the end of the test and holds this port, so the second cannot
  // listen on it.
  config.port = server->Port();
  config.programFolder = programFolder;
  config.logFolder = logFolder;
  // The constructor itself throws, so no server object is left behind that exists but does not
  // listen.
  EXPECT_THROW(TServer second(config), EServerListen);
}

}  // namespace
}  // namespace ondo::test
