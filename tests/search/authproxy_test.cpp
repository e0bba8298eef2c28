// The authentication proxy as a program: a PAM stack of the test (a
// password file read by pam_exec, a fail delay), a recording upstream, curl
// as the client, plain and over TLS.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpSocket>
#include <sys/stat.h>

#include <filesystem>
#include <regex>

#include "platform/registry.h"
#include "search/server/peerlimits.h"
#include "search/server/serveridentity.h"
#include "search/server/serverrequest.h"
#include "tests/core/loopback_http.h"
#include "tests/search/selfsigned_cert.h"
#include "tests/search/testproxy.h"
#include "tests/store/store_test_util.h"

namespace ondo::test {
namespace {

namespace fs = std::filesystem;

constexpr int kFailDelayMicros = 4000000;

struct CurlResult {
  int exitCode = -1;
  std::string head;
  std::string body;
};

// Splits curl's "-D -" output: the last header block, then the body.
CurlResult SplitCurlOutput(int exitCode, const std::string& output) {
  CurlResult r;
  r.exitCode = exitCode;
  // The cut is at the first blank line, so later ones stay in the body: a status line, a blank
  // line and abc give the status line as head and abc as body. Without a blank line, as when curl
  // got no answer, head and body stay empty and only the exit code tells.
  const std::size_t end = output.find("\r\n\r\n");
  if (end == std::string::npos) return r;
  r.head = output.substr(0, end);
  r.body = output.substr(end + 4);
  return r;
}

// Each test has its own upstream server, PAM stack and proxy process. SetUp writes the common
// settings, a test changes what it needs, and StartProxy must then come before any request because
// it gives the port.
class AuthProxyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    upstream = std::make_unique<LoopbackHttpServer>([](const HttpSeen& seen) {
      HttpAnswer answer;
      answer.body = "upstream saw " + seen.path;
      return answer;
    });
    SetProxyValue("OndoServerHost", "localhost");
    SetProxyValue("OndoServerPort", std::to_string(upstream->Port()));
    SetProxyValue("ListenAddress", "127.0.0.1");
    // Port 0 has the system pick a free one, so the proxy cannot collide with another listener;
    // StartProxy gives the real number.
    SetProxyValue("ListenPort", "0");
    // The test's PAM stack: a password file, a delay after a failure.
    pamDir = WriteTestPamStack("nobody:right horse\n", kFailDelayMicros);
  }
  void TearDown() override {
    // TearDown also runs after a failed ASSERT, so no proxy process outlives its test.
    if (proxy.state() != QProcess::NotRunning) {
      proxy.kill();
      proxy.waitForFinished(5000);
    }
  }

  // Starts the proxy and reads its port; 0 when it did not start.
  int StartProxy() { return StartTestProxy(proxy, pamDir); }

  // Returns with the request under way, so another can be made meanwhile. The caller owns the
  // process and must hand it to Finish, which deletes it.
  QProcess* StartCurl(const QStringList& arguments) {
    auto* curl = new QProcess;
    curl->setProcessChannelMode(QProcess::SeparateChannels);
    // "-D -" writes the head to the standard output before the body, where SplitCurlOutput expects
    // it. The limit of 30 seconds is shorter than the 40 that Finish waits, so a stuck request is
    // ended by curl itself.
    curl->start("curl", QStringList{"-s", "-D", "-", "--max-time", "30"} + arguments);
    curl->waitForStarted(10000);
    return curl;
  }
  CurlResult Finish(QProcess* curl) {
    curl->waitForFinished(40000);
    const CurlResult r = SplitCurlOutput(curl->exitCode(), curl->readAllStandardOutput().toStdString());
    delete curl;
    return r;
  }
  CurlResult Curl(const QStringList& arguments) { return Finish(StartCurl(arguments)); }
  std::string Url(int port, const std::string& rest) {
    return "http://127.0.0.1:" + std::to_string(port) + rest;
  }

  std::unique_ptr<LoopbackHttpServer> upstream;
  std::string pamDir;
  QProcess proxy;
};

TEST_F(AuthProxyTest, CredentialsAreCheckedAndTheUserGoesFirstUpstream) {
  const int port = StartProxy();
  ASSERT_NE(port, 0) << proxy.readAllStandardError().toStdString();
  // The query claims to be root and brings two sids lists, all of which the proxy must replace.
  const QString target = QString::fromStdString(
      Url(port, "/ondo/OndoProxy.dll?cmd=results&user=root&sids=Sx1x22x1x0&search=Email&sids=S-1-1-0&v=1"));
  CurlResult r = Curl({target});
  EXPECT_NE(r.head.find("HTTP/1.1 401 Unauthorized"), std::string::npos) << r.head;
  EXPECT_NE(r.head.find("WWW-Authenticate: Basic realm=\"Ondo\""), std::string::npos);
  EXPECT_EQ(r.body, "Unauthorized search");
  r = Curl({"-u", "nobody:wrong horse", target});
  EXPECT_NE(r.head.find("401"), std::string::npos);
  EXPECT_TRUE(upstream->Requests().empty());

  r = Curl({"-u", "nobody:right horse", "-H", "If-Modified-Since: Tue, 5 Mar 2002 14:07:09 GMT", "-H",
            "X-Other: dropped", target});
  EXPECT_NE(r.head.find("HTTP/1.1 200"), std::string::npos) << r.head;
  const std::vector<HttpSeen> seen = upstream->Requests();
  ASSERT_EQ(seen.size(), 1u);
  // The client's user and both its sids are gone, and the proxy's own values for nobody stand
  // first, with 65534 as the usual Linux id of that user and the commas escaped as %2C. The other
  // parameters keep their order: cmd, search, v.
  EXPECT_EQ(seen[0].path,
            "/ondo?user=nobody&sids=Sx1x22x1x65534%2CSx1x1x0%2CSx1x22x2x65534&cmd=results&search=Email&v=1");
  EXPECT_EQ(r.body, "upstream saw " + seen[0].path);  // the reply as the server sent it
  // The date condition is handed on, while the unrelated header and the password stay behind.
  // Header gives an empty string for one that did not arrive.
  EXPECT_EQ(seen[0].Header("If-Modified-Since"), "Tue, 5 Mar 2002 14:07:09 GMT");
  EXPECT_EQ(seen[0].Header("X-Other"), "");
  EXPECT_EQ(seen[0].Header("Authorization"), "");

  // Only GET of the proxy's own path.
  r = Curl({"-u", "nobody:right horse", "-X", "POST", target});
  // The credentials are right here, so the refusals come from the method and the path alone.
  EXPECT_NE(r.head.find("HTTP/1.1 405"), std::string::npos) << r.head;
  r = Curl({"-u", "nobody:right horse", QString::fromStdString(Url(port, "/ondo?cmd=results"))});
  EXPECT_NE(r.head.find("HTTP/1.1 404"), std::string::npos) << r.head;
  EXPECT_EQ(upstream->Requests().size(), 1u);
}

// The write guard goes upstream only when the client sent it; a browser's
// request from another site and a smuggled second request never reach the
// server.
TEST_F(AuthProxyTest, TheWriteGuardPassesOnlyWhenSentAndOtherSitesAreRefused) {
  const int port = StartProxy();
  ASSERT_NE(port, 0) << proxy.readAllStandardError().toStdString();
  const QString target = QString::fromStdString(Url(port, "/Ondo/ondoproxy.dll?cmd=removeitem&itemnum=1"));
  const QString guard = QString(kWriteGuardHeader) + ": 1";
  // Without the guard the request still goes upstream: the proxy hands on the header's absence
  // rather than refusing.
  ASSERT_NE(Curl({"-u", "nobody:right horse", target}).head.find("HTTP/1.1 200"), std::string::npos);
  ASSERT_NE(Curl({"-u", "nobody:right horse", "-H", guard, target}).head.find("HTTP/1.1 200"), std::string::npos);
  std::vector<HttpSeen> seen = upstream->Requests();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].Header(kWriteGuardHeader), "") << "never added by the proxy";
  EXPECT_EQ(seen[1].Header(kWriteGuardHeader), "1");
  EXPECT_EQ(seen[0].Header(kProxyPathHeader), "/Ondo/ondoproxy.dll") << "the server's pages link back through it";
  // The right password and the guard do not help a request marked as coming from another site.
  const CurlResult r = Curl({"-u", "nobody:right horse", "-H", guard, "-H", "Sec-Fetch-Site: cross-site", target});
  EXPECT_NE(r.head.find("HTTP/1.1 403"), std::string::npos) << r.head;
  // curl sends this text as the body of a POST. It must not be taken for a request of its own once
  // the POST is refused, so the upstream count stays at 2.
  const std::string smuggled = "GET /Ondo/ondoproxy.dll?cmd=removeitem&itemnum=2 HTTP/1.1\r\n\r\n";
  const CurlResult posted = Curl({"-u", "nobody:right horse", "--data-binary", QString::fromStdString(smuggled), target});
  EXPECT_NE(posted.head.find("HTTP/1.1 405"), std::string::npos) << posted.head;
  EXPECT_EQ(upstream->Requests().size(), 2u);
}

// A connection that sends nothing is closed at the idle timer; one local
// user may hold only so many connections open.
TEST_F(AuthProxyTest, SilentConnectionsAreClosedAndEachPeerIsCapped) {
  SetProxyValue("IdleTimeout", "1");
  const int port = StartProxy();
  ASSERT_NE(port, 0) << proxy.readAllStandardError().toStdString();
  QTcpSocket silent;
  silent.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
  ASSERT_TRUE(silent.waitForConnected(5000));
  QElapsedTimer timer;
  timer.start();
  // waitForDisconnected returns false for a socket that is already closed, so the state is asked
  // as well.
  EXPECT_TRUE(silent.waitForDisconnected(10000) || silent.state() == QAbstractSocket::UnconnectedState);
  EXPECT_GE(timer.elapsed(), 500);

  // The longer timeout keeps the held connections, which send nothing either, from being closed by
  // the idle timer while the cap is tested.
  SetProxyValue("IdleTimeout", "60");
  proxy.kill();
  proxy.waitForFinished(5000);
  const int again = StartProxy();
  ASSERT_NE(again, 0);
  std::vector<std::unique_ptr<QTcpSocket>> held;
  for (std::size_t i = 0; i < kMaxConnectionsPerPeer; ++i) {
    held.push_back(std::make_unique<QTcpSocket>());
    held.back()->connectToHost(QHostAddress::LocalHost, static_cast<quint16>(again));
    ASSERT_TRUE(held.back()->waitForConnected(5000));
  }
  QTcpSocket over;
  over.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(again));
  // The system can complete the TCP handshake before the proxy turns the connection away, so
  // connecting succeeds even past the cap and only the close that follows shows the refusal.
  ASSERT_TRUE(over.waitForConnected(5000));
  EXPECT_TRUE(over.waitForDisconnected(5000) || over.state() == QAbstractSocket::UnconnectedState)
      << "the connection past the cap stays open";
  EXPECT_EQ(held.front()->state(), QAbstractSocket::ConnectedState);
  held.clear();
  const QString target = QString::fromStdString(Url(again, "/Ondo/ondoproxy.dll?cmd=results"));
  bool answered = false;
  // The proxy learns of the closed sockets a little later, so early tries may still meet the cap.
  for (int i = 0; i < 50 && !answered; ++i) {
    answered = Curl({"-u", "nobody:right horse", target}).head.find("HTTP/1.1 200") != std::string::npos;
  }
  EXPECT_TRUE(answered) << "room again once the held connections are closed";
}

TEST_F(AuthProxyTest, AWrongPasswordWaitsOutItsDelayWithoutHoldingOthersUp) {
  const int port = StartProxy();
  ASSERT_NE(port, 0);
  const QString target = QString::fromStdString(Url(port, "/Ondo/ondoproxy.dll?cmd=results"));
  ASSERT_NE(Curl({"-u", "nobody:right horse", target}).head.find("200"), std::string::npos);  // remembered now
  QElapsedTimer wrongTimer;
  wrongTimer.start();
  // Started but not waited for: the wrong guess sits in its delay while the right password is sent
  // below.
  QProcess* wrong = StartCurl({"-u", "nobody:a guess", target});
  QElapsedTimer timer;
  timer.start();
  const CurlResult right = Curl({"-u", "nobody:right horse", target});
  const qint64 rightMs = timer.elapsed();
  EXPECT_NE(right.head.find("200"), std::string::npos);
  const CurlResult failed = Finish(wrong);
  EXPECT_NE(failed.head.find("401"), std::string::npos);
  // 4000000 / 1000 / 2 = 2000 ms. Half is enough because PAM varies the delay at random around the
  // set value.
  EXPECT_GE(wrongTimer.elapsed(), kFailDelayMicros / 1000 / 2);
  EXPECT_LT(rightMs, wrongTimer.elapsed());
}

TEST_F(AuthProxyTest, APortChangeIsFollowedByTheNextConnection) {
  const int port = StartProxy();
  ASSERT_NE(port, 0);
  const QString target = QString::fromStdString(Url(port, "/Ondo/ondoproxy.dll?cmd=results"));
  ASSERT_NE(Curl({"-u", "nobody:right horse", target}).head.find("200"), std::string::npos);
  LoopbackHttpServer moved([](const HttpSeen&) {
    HttpAnswer answer;
    answer.body = "moved";
    return answer;
  });
  // Changed while the proxy runs, without a restart. The old upstream still listens and would
  // answer with the path it saw, so the body tells which server was asked.
  SetProxyValue("OndoServerPort", std::to_string(moved.Port()));
  EXPECT_EQ(Curl({"-u", "nobody:right horse", target}).body, "moved");
}

TEST_F(AuthProxyTest, TlsWithACertificateAndNoPlainListeningBeyondLoopback) {
  // Without a certificate: loopback only.
  SetProxyValue("ListenAddress", "0.0.0.0");
  // A port of 0 means the start was refused: without a certificate, Basic passwords would cross
  // the network in the clear.
  EXPECT_EQ(StartProxy(), 0);
  proxy.waitForFinished(10000);
  EXPECT_EQ(proxy.exitCode(), 1);
  EXPECT_NE(proxy.readAllStandardError().toStdString().find("loopback"), std::string::npos);

  const std::string cert = TestPath("cert.pem");
  const std::string key = TestPath("key.pem");
  std::string error;
  ASSERT_TRUE(MakeSelfSignedCertificate(cert, key, error)) << error;
  SetProxyValue("ListenAddress", "127.0.0.1");
  SetProxyValue("CertificateFile", cert);
  SetProxyValue("KeyFile", key);
  const int port = StartProxy();
  ASSERT_NE(port, 0) << proxy.readAllStandardError().toStdString();
  const QString url = QString::fromStdString("https://localhost:" + std::to_string(port) +
                                             "/Ondo/ondoproxy.dll?cmd=results");
  // The self-signed certificate serves as its own authority; without --cacert curl would reject it
  // and exit with an error code.
  const CurlResult r = Curl({"--cacert", QString::fromStdString(cert), "-u", "nobody:right horse", url});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.head.find("HTTP/1.1 200"), std::string::npos) << r.head;
  // Plain HTTP to the TLS port gets nothing.
  EXPECT_EQ(Curl({"-u", "nobody:right horse", QString::fromStdString(Url(port, "/Ondo/ondoproxy.dll?cmd=x"))})
                .head.find("HTTP/1.1 200"),
            std::string::npos);
}

}  // namespace
}  // namespace ondo::test
