// The server-search client end to end: our own search server on 127.0.0.1
// answering a server-search tab (the request as the server logs it, column
// terms, the hold-back of changed texts), and a test server for what a
// server may answer badly: protocol errors, refusals, a password asked,
// TLS to a plain server, a slow answer.
#include <gtest/gtest.h>

#include <QFile>
#include <QSslKey>
#include <QSslServer>
#include <QUrlQuery>

#include <atomic>
#include <chrono>
#include <thread>

#include "core/text/sortorder.h"
#include "search/server/serverrequest.h"
#include "tests/core/loopback_http.h"
#include "tests/search/selfsigned_cert.h"
#include "tests/search/testproxy.h"
#include "tests/search/serversearch_fixture.h"

namespace ondo::test {
namespace {

int Occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

std::string QueryValue(const std::string& path, const std::string& name) {
  const std::size_t question = path.find('?');
  if (question == std::string::npos) return {};
  QString query = QString::fromStdString(path.substr(question + 1));
  query.replace('+', ' ');
  return QUrlQuery(query).queryItemValue(QString::fromStdString(name), QUrl::FullyDecoded).toStdString();
}

using ServerSearchClient = ServerSearchFixture;

TEST_F(ServerSearchClient, ATabGetsTheServedRowsAndAColumnSearchNarrowsThem) {
  StartServer();
  AddFile("beta.txt", "text", "report");
  AddFile("alpha.pdf", "pdf", "report");
  AddFile("other.txt", "text", "nothing");
  TServerSearchDatabase* db = MakeTab("127.0.0.1", server->Port());
  ASSERT_NE(db, nullptr);
  AddScannerEntry(db);
  TSortSpec byName;
  byName.AddKey(0, false);
  client.RequestResults(db, "report", {{-1, "report"}}, &byName, 0, 15, -1);
  EXPECT_EQ(Reason(db), "Searching...");
  const TServerSearchReply reply = Collect(db, "report", {{-1, "report"}}, &byName);
  EXPECT_EQ(Reason(db), "Ready");
  ASSERT_TRUE(client.LastSuccess()) << UsageLog();
  EXPECT_FALSE(reply.unauthorized || reply.unpublished);
  EXPECT_EQ(db->Total(), 2);
  EXPECT_EQ(Names(*db), (std::vector<std::string>{"alpha.pdf", "beta.txt"}));
  EXPECT_EQ(db->GetFieldText(2, db->ItemAtPosition(0)), "/docs/alpha.pdf");
  EXPECT_NE(ServerLog().find("GET /ondo?cmd=results&format=serversearch&search=Files&firstRow=0&count=15&selnum=-1"
                             "&term=report&sort=Name%2B&v=1"),
            std::string::npos)
      << ServerLog();
  // The result set counts pages; its sorted list answers from the rows.
  ASSERT_TRUE(reply.results);
  const int32_t generation = reply.results->Count();
  const std::shared_ptr<IItemList> list = reply.results->Sort(nullptr);
  EXPECT_EQ(list->Count(), 2);
  EXPECT_EQ(list->IndexOf(list->ItemAt(1)), 1);
  EXPECT_EQ(list->ItemAt(5), -1);

  // The Type column's box goes as term1: its place among the served
  // search's visible columns.
  Fetch(db, "report type", {{-1, "report"}, {1, "pdf"}}, &byName);
  EXPECT_NE(ServerLog().find("&term=report&sort=Name%2B&term1=pdf&v=1"), std::string::npos) << ServerLog();
  EXPECT_EQ(Names(*db), (std::vector<std::string>{"alpha.pdf"}));
  EXPECT_GT(reply.results->Count(), generation);

  // Changing tabs forgets the request and empties the rows.
  ResetServerSearchResults(nullptr);
  client.ResetResults(db);
  EXPECT_EQ(db->RowCount(), 0);
  Fetch(db, "report type", {{-1, "report"}, {1, "pdf"}}, &byName);
  EXPECT_EQ(Occurrences(ServerLog(), "&term1=pdf&v=1"), 2);
}

TEST_F(ServerSearchClient, ChangedTextsAreHeldBackUntil500msAfterTheLastRequest) {
  StartServer();
  AddFile("a.txt", "text", "abcde");
  TServerSearchDatabase* db = MakeTab("127.0.0.1", server->Port());
  ASSERT_NE(db, nullptr);
  Fetch(db, "a");
  for (const char* text : {"ab", "abc", "abcd", "abcde"}) {
    now += 100;
    client.RequestResults(db, text, {{-1, text}}, nullptr, 0, 15, -1);
    SpinFor(20);
  }
  EXPECT_EQ(Occurrences(ServerLog(), "cmd=results"), 1);
  now += 99;
  client.RequestResults(db, "abcde", {{-1, "abcde"}}, nullptr, 0, 15, -1);
  EXPECT_EQ(Occurrences(ServerLog(), "cmd=results"), 1);
  now += 1;
  Collect(db, "abcde");
  EXPECT_EQ(Occurrences(ServerLog(), "cmd=results"), 2);
  EXPECT_NE(ServerLog().find("&term=abcde&"), std::string::npos);
  EXPECT_EQ(Names(*db), (std::vector<std::string>{"a.txt"}));
}

TEST_F(ServerSearchClient, AnUnpublishedSearchIsReportedAndLeavesNoRows) {
  StartServer();
  AddFile("a.txt", "text", "x");
  TServerSearchDatabase* db = MakeTab("127.0.0.1", server->Port(), "/", "ondo", false, "Gone");
  ASSERT_NE(db, nullptr);
  const TServerSearchReply reply = Fetch(db, "x");
  EXPECT_TRUE(reply.unpublished);
  EXPECT_FALSE(client.LastSuccess());
  EXPECT_EQ(db->RowCount(), 0);
}

// A test server whose answers each test sets.
class BadServerClient : public ServerSearchFixture {
 protected:
  void SetUp() override {
    ServerSearchFixture::SetUp();
    peer = std::make_unique<LoopbackHttpServer>([this](const HttpSeen& seen) { return answer(seen); });
  }
  void TearDown() override {
    peer.reset();
    ServerSearchFixture::TearDown();
  }
  static HttpAnswer Rows() {
    HttpAnswer a;
    a.body = "1\t1\r-1\t-1\tName\tPath\r0\t4\tfound.txt\t../../etc/passwd\r";
    return a;
  }
  TServerTarget Target() const { return {"127.0.0.1", peer->Port(), "/", "ondo", false}; }
  // A slow answer: held until the test releases it (10 s at most).
  static void HoldUntil(const std::atomic<bool>& release) {
    for (int i = 0; i < 1000 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }

  std::function<HttpAnswer(const HttpSeen&)> answer = [](const HttpSeen&) { return Rows(); };
  std::unique_ptr<LoopbackHttpServer> peer;
};

TEST_F(BadServerClient, AProtocolErrorIsLoggedAndLeavesTheRowsEmpty) {
  TServerSearchDatabase* db = MakeTab("127.0.0.1", peer->Port());
  ASSERT_NE(db, nullptr);
  Fetch(db, "x");
  ASSERT_EQ(db->RowCount(), 1);
  EXPECT_EQ(db->GetFieldText(2, 4), "../../etc/passwd");  // only a cell's text
  EXPECT_EQ(peer->Requests().back().Header("User-Agent"), "serversearch");
  answer = [](const HttpSeen&) {
    HttpAnswer a = Rows();
    a.headers.emplace_back("X-Ondo-Protocol-Error", "1 unsupported protocol version");
    return a;
  };
  Fetch(db, "y");
  EXPECT_EQ(db->RowCount(), 0);
  EXPECT_NE(UsageLog().find("Server search: server returned a protocol error (1 unsupported protocol version)"),
            std::string::npos)
      << UsageLog();
  EXPECT_NE(UsageLog().find("Server search (results) data error"), std::string::npos);
}

TEST_F(BadServerClient, NoMoreRowsAreKeptThanThePageAndTheSelectedOne) {
  answer = [](const HttpSeen&) {
    HttpAnswer a;
    a.body = "1\t100000\r-1\t-1\tName\r";
    for (int n = 0; n < 5000; ++n) a.body += std::to_string(n) + "\t" + std::to_string(n) + "\tx\r";
    return a;
  };
  TServerSearchDatabase* db = MakeTab("127.0.0.1", peer->Port());
  ASSERT_NE(db, nullptr);
  Fetch(db, "x", {}, nullptr, 0, 15, 3);
  EXPECT_TRUE(client.LastSuccess());
  EXPECT_EQ(db->RowCount(), 16);
  EXPECT_EQ(db->Total(), 100000);
}

TEST_F(BadServerClient, UnreadableRepliesAreFailuresThatEmptyTheRows) {
  TServerSearchDatabase* db = MakeTab("127.0.0.1", peer->Port());
  ASSERT_NE(db, nullptr);
  int n = 0;
  for (const char* body : {"1\tx\rh\r", "<html>oops</html>", "1\t3\rh\r0\t1\r-1\tzz\ta\r", ""}) {
    Fetch(db, "ok" + std::to_string(n));
    ASSERT_EQ(db->RowCount(), 1);
    answer = [body](const HttpSeen&) {
      HttpAnswer a;
      a.status = 500;
      a.body = body;
      return a;
    };
    Fetch(db, "bad" + std::to_string(n++));
    EXPECT_EQ(db->RowCount(), 0) << body;
    EXPECT_FALSE(client.LastSuccess());
    answer = [](const HttpSeen&) { return Rows(); };
  }
}

TEST_F(BadServerClient, APasswordIsAskedOnceKeptInMemoryAndSentAgain) {
  const std::string expected = "Basic " + QByteArray("tester:right horse").toBase64().toStdString();
  answer = [expected](const HttpSeen& seen) {
    if (seen.Header("Authorization") == expected) return Rows();
    HttpAnswer a;
    a.status = 401;
    a.headers.emplace_back("WWW-Authenticate", "Basic realm=\"Ondo\"");
    a.body = "Unauthorized search";
    return a;
  };
  int asked = 0;
  SetCredentialsPrompt([&](const std::string& server, std::string& user, std::string& password) {
    ++asked;
    EXPECT_EQ(server, "127.0.0.1");
    user = "tester";
    password = "right horse";
    return true;
  });
  TServerSearchDatabase* db = MakeTab("127.0.0.1", peer->Port());
  ASSERT_NE(db, nullptr);
  TServerSearchReply reply = Fetch(db, "x");
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(reply.unauthorized);
  EXPECT_EQ(db->RowCount(), 1);
  Fetch(db, "y");
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(peer->Requests().back().Header("Authorization"), expected);
  EXPECT_EQ(UsageLog().find("right horse"), std::string::npos);

  // A wrong password is asked again once, then the refusal is the user's.
  client.ForgetCredentials();
  SetCredentialsPrompt([&](const std::string&, std::string& user, std::string& password) {
    ++asked;
    user = "tester";
    password = "wrong";
    return true;
  });
  reply = Fetch(db, "z");
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(reply.unauthorized);
  EXPECT_EQ(db->RowCount(), 0);

  // Cancelled: the server's refusal raises the unauthorised warning.
  SetCredentialsPrompt([&](const std::string&, std::string&, std::string&) { return false; });
  client.ForgetCredentials();
  reply = Fetch(db, "w");
  EXPECT_TRUE(reply.unauthorized);
}

TEST_F(BadServerClient, A407OrTlsToAPlainServerFailsWithoutAskingAnything) {
  int asked = 0;
  SetCredentialsPrompt([&](const std::string&, std::string&, std::string&) { return ++asked > 0; });
  answer = [](const HttpSeen&) {
    HttpAnswer a;
    a.status = 407;
    a.body = "Unauthorized search";
    return a;
  };
  TServerSearchDatabase* db = MakeTab("127.0.0.1", peer->Port());
  ASSERT_NE(db, nullptr);
  TServerSearchReply reply = Fetch(db, "x");
  EXPECT_FALSE(reply.unauthorized);
  EXPECT_FALSE(client.LastSuccess());

  // https to a server that speaks no TLS: the send fails, the reply is
  // collected as failed.
  TServerSearchDatabase* secure = MakeTab("localhost", peer->Port(), "/", "ondo", true, "Secure");
  ASSERT_NE(secure, nullptr);
  reply = Fetch(secure, "x");
  EXPECT_FALSE(client.LastSuccess());
  EXPECT_EQ(asked, 0);
  EXPECT_NE(UsageLog().find("Server search (results) data error"), std::string::npos);
  EXPECT_EQ(UsageLog().find("Server search (results) connection error"), std::string::npos);
}

TEST_F(BadServerClient, ASlowAnswerIsStoppedForANewTextAndOtherRequestsWait) {
  std::atomic<bool> release{false};
  answer = [&release](const HttpSeen& seen) {
    if (QueryValue(seen.path, "term") == "slow") HoldUntil(release);
    return Rows();
  };
  TServerSearchDatabase* db = MakeTab("127.0.0.1", peer->Port());
  ASSERT_NE(db, nullptr);
  client.RequestResults(db, "slow", {{-1, "slow"}}, nullptr, 0, 15, -1);
  ASSERT_TRUE(SpinWhile([&] { return peer->Requests().empty(); }));
  EXPECT_EQ(client.RequestKind(), kServerRequestResults);
  // Another kind waits for the running one.
  EXPECT_EQ(client.RemoveItem(Target(), 9, "Files", "Path", 4), -1);
  EXPECT_EQ(client.RequestPublishedNames(Target(), "", true, 10), -1);
  now += 600;
  client.RequestResults(db, "fast", {{-1, "fast"}}, nullptr, 0, 15, -1);
  release = true;
  Fetch(db, "fast");
  EXPECT_EQ(db->RowCount(), 1);
  for (const HttpSeen& seen : peer->Requests()) EXPECT_EQ(QueryValue(seen.path, "cmd"), "results") << seen.path;
}

// A tab change away from a server-search tab leaves nobody to collect its
// rows: the reset drops the running request, so the searches tree's checks
// are not held "busy" for good, and the tab asks again when it comes back.
TEST_F(BadServerClient, ATabChangeDropsTheRunningRequestSoOthersCanGo) {
  std::atomic<bool> release{false};
  answer = [&release](const HttpSeen& seen) {
    if (QueryValue(seen.path, "cmd") == "results") {
      HoldUntil(release);
      return Rows();
    }
    HttpAnswer names;
    names.body = "1\r\n7,1:Docs\r\n";
    return names;
  };
  TServerSearchDatabase* db = MakeTab("127.0.0.1", peer->Port());
  ASSERT_NE(db, nullptr);
  client.RequestResults(db, "slow", {{-1, "slow"}}, nullptr, 0, 15, -1);
  ASSERT_TRUE(SpinWhile([&] { return peer->Requests().empty(); }));
  EXPECT_EQ(client.RequestPublishedNames(Target(), "", true, 20), -1);
  // Another tab is shown: its database is no server search.
  client.ResetResults(nullptr);
  release = true;
  EXPECT_EQ(client.RequestKind(), kServerRequestNone);
  int32_t count = -1;
  ASSERT_TRUE(SpinWhile([&] { return (count = client.RequestPublishedNames(Target(), "", true, 21)) < 0; }));
  EXPECT_EQ(count, 1);
  EXPECT_EQ(client.GetPublishedName(0), "Docs");
  // Back on the server tab, its rows are asked for again.
  Fetch(db, "slow");
  EXPECT_EQ(db->RowCount(), 1);
}

TEST_F(BadServerClient, PublishedNamesAndSearchesComeInBatchesOfTwenty) {
  std::vector<int> batches;
  answer = [&batches](const HttpSeen& seen) {
    HttpAnswer a;
    const std::string cmd = QueryValue(seen.path, "cmd");
    if (cmd == "publishednames") {
      a.body = "46\r\n0,1:NoUid\r\n";
      for (int i = 1; i <= 45; ++i) a.body += std::to_string(i) + ",1:S" + std::to_string(i) + "\r\n";
    } else if (cmd == "publishedsearches") {
      const std::string uids = QueryValue(seen.path, "uids");
      int count = 0;
      a.body = "x\r\n";
      for (std::size_t at = 0; at != std::string::npos; at = uids.find("\r\n", at + 1)) ++count;
      batches.push_back(count);
      a.body = std::to_string(count) + "\r\n";
      for (int i = 0; i < count; ++i) a.body += "<SearchState/>\r\n.\r\n";
    }
    return a;
  };
  int32_t names = -1;
  ASSERT_TRUE(SpinWhile([&] { return (names = client.RequestPublishedNames(Target(), "", true, 1)) < 0; }));
  ASSERT_EQ(names, 45);
  EXPECT_EQ(client.GetPublishedName(0), "S1");
  EXPECT_EQ(client.GetPublishedUid(44), 45u);
  EXPECT_EQ(client.GetPublishedName(45), "");
  std::vector<int32_t> all;
  for (int32_t i = 0; i < 45; ++i) all.push_back(i);
  int32_t texts = -1;
  ASSERT_TRUE(SpinWhile([&] { return (texts = client.RequestPublishedSearches(all, 2)) < 0; }));
  EXPECT_EQ(texts, 45);
  EXPECT_EQ(batches, (std::vector<int>{20, 20, 5}));
  EXPECT_EQ(client.GetPublishedSearchXml(44), "<SearchState/>\r\n");
  // Removing an item: the first line, then the code.
  answer = [](const HttpSeen& seen) {
    HttpAnswer a;
    a.body = QueryValue(seen.path, "cmd") == "removeitem" && QueryValue(seen.path, "pathcol") == "Path" &&
                     seen.Header(kWriteGuardHeader) == "1"
                 ? "1\r\n0\r\n"
                 : "junk";
    return a;
  };
  int32_t removed = -1;
  ASSERT_TRUE(SpinWhile([&] { return (removed = client.RemoveItem(Target(), 3, "Files", "Path", 4)) < 0; }));
  EXPECT_EQ(removed, 1);
  EXPECT_EQ(client.GetRemoveErrorCode(), 0);
}

TEST_F(ServerSearchClient, AnUnreachableServerOrABadAddressFailsAtOnceOrInTheSend) {
  // Nothing listens on port 1.
  TServerSearchDatabase* db = MakeTab("127.0.0.1", 1);
  ASSERT_NE(db, nullptr);
  Fetch(db, "x");
  EXPECT_FALSE(client.LastSuccess());
  EXPECT_NE(UsageLog().find("Server search (results) data error"), std::string::npos);
  int32_t names = -1;
  ASSERT_TRUE(SpinWhile([&] { return (names = client.RequestPublishedNames({"bad/host", 80, "", "", false}, "", true, 7)) < 0; }));
  EXPECT_EQ(names, 0);
  EXPECT_NE(UsageLog().find("Server search (names) connection error: 0, port 80"), std::string::npos);
}

TEST_F(ServerSearchClient, ThroughTheProxyThePasswordIsAskedAndTheUsersRowsCome) {
  StartServer();
  AddFile("everyone.txt", "text", "report");
  AddFile("private.txt", "text", "report", "Sx1x22x1x4242 ");
  SetProxyValue("OndoServerHost", "localhost");
  SetProxyValue("OndoServerPort", std::to_string(server->Port()));
  SetProxyValue("ListenAddress", "127.0.0.1");
  SetProxyValue("ListenPort", "0");
  QProcess proxy;
  const int port = StartTestProxy(proxy, WriteTestPamStack("nobody:right horse\n", 0));
  ASSERT_NE(port, 0) << proxy.readAllStandardError().toStdString();
  int asked = 0;
  SetCredentialsPrompt([&](const std::string&, std::string& user, std::string& password) {
    ++asked;
    user = "nobody";
    password = "right horse";
    return true;
  });
  TServerSearchDatabase* db = MakeTab("127.0.0.1", port, "/Ondo", "ondoproxy.dll");
  ASSERT_NE(db, nullptr);
  TServerSearchReply reply = Fetch(db, "report");
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(reply.unauthorized);
  EXPECT_EQ(Names(*db), (std::vector<std::string>{"everyone.txt"}));
  EXPECT_NE(ServerLog().find("GET /ondo?user=nobody&sids="), std::string::npos) << ServerLog();
  EXPECT_NE(ServerLog().find("&cmd=results&format=serversearch&search=Files&firstRow=0&count=15&selnum=-1"
                             "&term=report&sort=&v=1"),
            std::string::npos)
      << ServerLog();
  Fetch(db, "other");
  EXPECT_EQ(asked, 1);

  // Cancelled: the proxy's refusal is the unauthorised warning.
  client.ForgetCredentials();
  SetCredentialsPrompt([&](const std::string&, std::string&, std::string&) { return ++asked < 0; });
  reply = Fetch(db, "report");
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(reply.unauthorized);
  EXPECT_EQ(db->RowCount(), 0);
  proxy.kill();
  proxy.waitForFinished(5000);
}

TEST_F(ServerSearchClient, AnUntrustedSelfSignedServerFailsInTheSend) {
  const std::string cert = TestPath("cert.pem");
  const std::string key = TestPath("key.pem");
  std::string error;
  ASSERT_TRUE(MakeSelfSignedCertificate(cert, key, error)) << error;
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  tls.setLocalCertificate(QSslCertificate::fromPath(QString::fromStdString(cert)).value(0));
  QFile keyFile(QString::fromStdString(key));
  ASSERT_TRUE(keyFile.open(QIODevice::ReadOnly));
  tls.setPrivateKey(QSslKey(&keyFile, QSsl::Rsa));
  QSslServer server;
  server.setSslConfiguration(tls);
  int handshakes = 0;
  QObject::connect(&server, &QSslServer::startedEncryptionHandshake, [&handshakes] { ++handshakes; });
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
  TServerSearchDatabase* db = MakeTab("localhost", server.serverPort(), "/", "ondo", true, "Secure");
  ASSERT_NE(db, nullptr);
  AddScannerEntry(db);
  Fetch(db, "x");
  EXPECT_EQ(Reason(db), "Failed to receive server results");
  EXPECT_GE(handshakes, 1);
  EXPECT_FALSE(client.LastSuccess());
  EXPECT_EQ(db->RowCount(), 0);
  EXPECT_NE(UsageLog().find("Server search (results) data error"), std::string::npos);
  EXPECT_EQ(UsageLog().find("Server search (results) connection error"), std::string::npos);
}

}  // namespace
}  // namespace ondo::test
