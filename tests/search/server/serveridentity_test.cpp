// Who a server request comes from: the socket owner's look-up, the trust it
// gives, the identity each request carries to the commands, and the
// administrator rule.
#include <QProcess>
#include <unistd.h>

#include "platform/registry.h"
#include "search/server/serveridentity.h"
#include "search/server/serverrequest.h"
#include "tests/search/server_fixture.h"

namespace ondo::test {
namespace {

// Follows the identity of a request from the owner of the client's socket to what the commands
// receive. The first tests take the steps one by one: finding the owner in a connection table,
// turning address and owner into trust, and judging host and site names. The server tests then
// send real requests and read the identities that RecordingCommands has stored. There peerUid
// replaces the owner look-up, except in the last test, which removes the replacement.
// SetProxyAccount writes the registry value that decides which other account is trusted.
void SetProxyAccount(const std::string& account) {
  platform::TRegistry registry;
  registry.SetRootKey(platform::HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(registry.OpenKey(kAuthProxyKey, true));
  registry.WriteString(kProxyAccountValue, account);
}

TEST(ServerIdentityTest, TheSocketOwnerIsTheLineWithThePeerAsLocalAddress) {
  const std::string proc =
      "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
      "   0: 0100007F:1F96 00000000:0000 0A 00000000:00000000 00:00000000 00000000     0        0 1 1\n"
      "   1: 0100007F:1F96 0100007F:C350 01 00000000:00000000 00:00000000 00000000     0        0 2 1\n"
      "   2: 0100007F:C350 0100007F:1F96 01 00000000:00000000 00:00000000 00000000  1000        0 3 1\n";
  const QHostAddress loopback(QHostAddress::LocalHost);
  // The peer must match the local column and the server the remote one, which picks row 2.
  // Matching them the other way round would give uid 0, the owner of the server's end.
  EXPECT_EQ(PeerUidFromProcNetTcp(proc, loopback, 50000, loopback, 8086), std::optional<uid_t>(1000));
  EXPECT_EQ(PeerUidFromProcNetTcp(proc, loopback, 50001, loopback, 8086), std::nullopt);
  // An IPv6 peer matches no row of this IPv4 table.
  EXPECT_EQ(PeerUidFromProcNetTcp(proc, QHostAddress("::1"), 50000, loopback, 8086), std::nullopt);
}

TEST(ServerIdentityTest, TrustTableOverTheOwnerOfTheClientSocket) {
  SetProxyAccount("nobody");
  const QHostAddress loopback(QHostAddress::LocalHost);
  struct Case {
    const char* what;
    QHostAddress peer;
    std::optional<uid_t> owner;
    TRequestTrust trust;
  };
  // An owner gives trust only together with a loopback peer: the last row has the right uid but an
  // outside address and stays anonymous. An owner that was not found counts as a stranger, not as
  // the test's own user.
  const Case cases[] = {
      {"own uid", loopback, getuid(), TRequestTrust::Trusted},
      {"proxy account", loopback, 65534, TRequestTrust::Trusted},
      {"other uid", loopback, getuid() + 4242, TRequestTrust::Anonymous},
      {"owner not found", loopback, std::nullopt, TRequestTrust::Anonymous},
      {"not loopback", QHostAddress("10.1.2.3"), getuid(), TRequestTrust::Anonymous},
  };
  for (const Case& c : cases) EXPECT_EQ(SocketTrust(c.peer, c.owner), c.trust) << c.what;
  // No such proxy account: nobody's connections are just another user's.
  SetProxyAccount("no-such-proxy-account");
  // If the tests themselves run as uid 65534, that uid is trusted as their own, and the check
  // would not hold.
  if (getuid() != 65534) {
    EXPECT_EQ(SocketTrust(loopback, 65534), TRequestTrust::Anonymous);
  }
}

TEST(ServerIdentityTest, HostsAndSitesThatNameThisServer) {
  EXPECT_TRUE(HostNamesServer("127.0.0.1:8118", 8118));
  EXPECT_TRUE(HostNamesServer("localhost:8118", 8118));
  EXPECT_TRUE(HostNamesServer(QHostInfo::localHostName().toStdString() + ":8118", 8118));
  // A host without a port means port 80, so the same name fails for 8118 on the next line.
  EXPECT_TRUE(HostNamesServer("localhost", 80));
  EXPECT_FALSE(HostNamesServer("localhost", 8118));
  EXPECT_FALSE(HostNamesServer("evil.example:8118", 8118));
  // The whole port text has to be a number; trailing characters are not ignored.
  EXPECT_FALSE(HostNamesServer("localhost:8118x", 8118));
  // An empty value means that no site was named, which is not foreign. The text "null", which
  // browsers send for an origin they will not name, is.
  EXPECT_FALSE(ForeignSite("", 8118));
  EXPECT_FALSE(ForeignSite("http://127.0.0.1:8118", 8118));
  EXPECT_FALSE(ForeignSite("http://localhost:8118/ondo?cmd=search", 8118));
  EXPECT_TRUE(ForeignSite("http://evil.example", 8118));
  // The right host on another port is still another site.
  EXPECT_TRUE(ForeignSite("http://127.0.0.1:9999/", 8118));
  EXPECT_TRUE(ForeignSite("null", 8118));
}

using ServerIdentityServerTest = ServerFixture;

TEST_F(ServerIdentityServerTest, EachRequestCarriesItsIdentityToTheCommands) {
  auto commands = std::make_unique<RecordingCommands>();
  // Taken before the commands are moved into the server, since the local pointer is empty after
  // that.
  auto seen = commands->seen;
  Start({}, std::move(commands));
  const std::string port = std::to_string(server->Port());
  struct Case {
    const char* what;
    std::optional<uid_t> owner;
    std::string query;
    std::string headers;
    bool trusted;
    std::string user;
    std::size_t words;
    bool administrator;
  };
  // Three words in two spellings, all of which count. In the case with "a)|(y" and "bogus" below,
  // the malformed entries are dropped one by one and the valid word stays, which leaves 1.
  const std::string nobodyWords = "&sids=Sx1x22x1x65534,S-1-1-0,Sx1x22x2x65534";
  const std::string guard = std::string(kWriteGuardHeader) + ": 1\r\n";
  // Trust and administrator rights are separate. A page of another site leaves the owner trusted
  // but takes the rights away, as does a write guard that is absent or not exactly 1. Naming a
  // user narrows the rights to that user's, so nobody has none and root has them. For an untrusted
  // connection the user and words in the query are ignored, hence the empty name and 0 words.
  const Case cases[] = {
      {"owner, no user", getuid(), "", guard, true, "", 0, true},
      {"owner without the write guard", getuid(), "", "", true, "", 0, false},
      {"a write guard of another value", getuid(), "", std::string(kWriteGuardHeader) + ": yes\r\n", true, "", 0,
       false},
      {"owner as nobody", getuid(), "&user=nobody" + nobodyWords, guard, true, "nobody", 3, false},
      {"owner as nobody, words looked up", getuid(), "&user=nobody", guard, true, "nobody", 0, false},
      {"owner as root", getuid(), "&user=root&sids=Sx1x22x1x0,Sx1x1x0", guard, true, "root", 2, true},
      {"words that are no words", getuid(), "&user=x&sids=Sx1x1x0,a)|(y,bogus", guard, true, "x", 1, false},
      {"another site's page", getuid(), "", guard + "Origin: http://evil.example\r\n", true, "", 0, false},
      {"another site's link", getuid(), "", guard + "Referer: http://evil.example/x\r\n", true, "", 0, false},
      {"its own page", getuid(), "", guard + "Referer: http://127.0.0.1:" + port + "/ondo?cmd=search\r\n", true, "",
       0, true},
      {"typed by the user", getuid(), "", guard + "Sec-Fetch-Site: none\r\n", true, "", 0, true},
      {"another user", getuid() + 4242, "&user=root&sids=Sx1x22x1x0", guard, false, "", 0, false},
      {"owner unknown", std::nullopt, "&user=root", guard, false, "", 0, false},
  };
  for (const Case& c : cases) {
    peerUid = c.owner;
    TestClient client(server->Port());  // the owner is looked up per connection
    // Emptied for each case, so that exactly one entry is expected and index 0 belongs to the
    // request just sent.
    seen->clear();
    client.Get("/ondo?cmd=removeitem" + c.query, c.headers);
    ASSERT_EQ(seen->size(), 1u) << c.what;
    const TRequestIdentity& id = (*seen)[0].identity;
    EXPECT_EQ(id.Trusted(), c.trusted) << c.what;
    EXPECT_FALSE(id.copyData) << c.what;
    EXPECT_EQ(id.user, c.user) << c.what;
    EXPECT_EQ(id.words.size(), c.words) << c.what;
    EXPECT_EQ(id.administrator, c.administrator) << c.what;
  }
  // Copy-data is trusted.
  platform::MessageWindow sender([](platform::Msg&) { return true; });
  seen->clear();
  // Calls the handler directly, without a socket. The user named in the query is taken over, as
  // for a trusted connection, and copyData is what tells the two apart.
  server->HandleCopyData(sender.Handle(), getpid(), 0, "cmd=results&user=nobody");
  ASSERT_EQ(seen->size(), 1u);
  EXPECT_TRUE((*seen)[0].identity.Trusted());
  EXPECT_TRUE((*seen)[0].identity.copyData);
  EXPECT_EQ((*seen)[0].identity.user, "nobody");
}

// A browser that marks a request as coming from another site (an image of
// some page, a form it posts) is refused whatever the request carries; the
// same page's own requests and typed addresses pass.
TEST_F(ServerIdentityServerTest, ARequestFromAnotherSiteIsRefusedWhole) {
  auto commands = std::make_unique<RecordingCommands>();
  auto seen = commands->seen;
  Start({}, std::move(commands));
  peerUid = getuid();
  const std::string guard = std::string(kWriteGuardHeader) + ": 1\r\n";
  // The made-up value shows that an unknown mark is refused like cross-site; of the values tried,
  // only same-origin and none pass.
  const std::pair<const char*, bool> cases[] = {
      {"cross-site", false}, {"same-site", false}, {"something-new", false}, {"same-origin", true}, {"none", true}};
  for (const auto& [site, passes] : cases) {
    TestClient client(server->Port());
    seen->clear();
    const std::string reply = client.Get("/ondo?cmd=removeitem&itemnum=1", guard + "Sec-Fetch-Site: " + site + "\r\n");
    // A refused request never reaches the commands, so nothing is recorded for it.
    EXPECT_EQ(seen->size(), passes ? 1u : 0u) << site;
    if (!passes) {
      EXPECT_EQ(reply.substr(0, 12), "HTTP/1.1 403") << site;
    }
  }
}

TEST_F(ServerIdentityServerTest, TheRealLookUpFindsTheConnectionsOwner) {
  // Removes the fixture's replacement, so the owner comes from the system's real connection table.
  SetPeerUidLookup({});
  auto commands = std::make_unique<RecordingCommands>();
  auto seen = commands->seen;
  Start({}, std::move(commands));
  {
    TestClient client(server->Port());
    client.Get("/ondo?cmd=results&user=someone");
  }
  ASSERT_EQ(seen->size(), 1u);
  EXPECT_TRUE((*seen)[0].identity.Trusted());
  EXPECT_EQ((*seen)[0].identity.user, "someone");
  // Only root can start a process as another user. The checks above have already run by the time
  // the test is skipped.
  if (geteuid() != 0) GTEST_SKIP() << "the connection of another user needs root";
  // Another local user (nobody through runuser) is anonymous.
  QProcess curl;
  curl.start("runuser", {"-u", "nobody", "--", "curl", "-s", "-o", "/dev/null", "--max-time", "20",
                         QString::fromStdString("http://127.0.0.1:" + std::to_string(server->Port()) +
                                                "/ondo?cmd=results&user=root&sids=Sx1x22x1x0")});
  // The server lives in this process, so the wait has to keep spinning for curl to get its answer.
  // Curl gives up by itself after 20 seconds.
  ASSERT_TRUE(SpinUntil([&] { return curl.state() == QProcess::NotRunning; }, 30000));
  // The list is not cleared in between, so curl's request is the second entry. It claims to be
  // root and brings root's word, and neither may show up in the identity.
  ASSERT_EQ(seen->size(), 2u);
  EXPECT_FALSE((*seen)[1].identity.Trusted());
  EXPECT_EQ((*seen)[1].identity.user, "");
  EXPECT_TRUE((*seen)[1].identity.words.empty());
  EXPECT_FALSE((*seen)[1].identity.administrator);
}

}  // namespace
}  // namespace ondo::test
