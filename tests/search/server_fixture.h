#pragma once
// A search server in the test process (port chosen by the system, program
// folder and log in the test folder) and a raw socket client that waits on
// the event loop, so the server on the same thread answers meanwhile.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QHostInfo>
#include <QTcpSocket>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/folders.h"
#include "platform/winbus.h"
#include "search/server/proxyrequest.h"
#include "search/server/server.h"
#include "search/server/serveridentity.h"
#include "tests/store/store_test_util.h"

namespace ondo::test {

// Runs the event loop for about `ms` milliseconds.
inline void Spin(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// Runs the event loop until `done` holds or `ms` passed; the last `done`.
inline bool SpinUntil(const std::function<bool()>& done, int ms = 10000) {
  QDeadlineTimer deadline(ms);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    Spin(5);
  }
  return true;
}

// The complete replies at the start of `bytes`.
inline std::vector<std::string> SplitReplies(std::string bytes) {
  std::vector<std::string> replies;
  while (const std::size_t length = CompleteReplyLength(bytes)) {
    replies.push_back(bytes.substr(0, length));
    bytes.erase(0, length);
  }
  return replies;
}

// The body of a reply.
inline std::string BodyOf(const std::string& reply) {
  const std::size_t end = reply.find("\r\n\r\n");
  return end == std::string::npos ? std::string() : reply.substr(end + 4);
}

class TestClient {
 public:
  explicit TestClient(int port, const QHostAddress& address = QHostAddress(QHostAddress::LocalHost)) {
    socket_.connectToHost(address, static_cast<quint16>(port));
    SpinUntil([this] {
      return socket_.state() == QAbstractSocket::ConnectedState ||
             socket_.error() != QAbstractSocket::UnknownSocketError;  // refused
    });
  }
  bool Connected() const { return socket_.state() == QAbstractSocket::ConnectedState; }
  void Write(const std::string& bytes) { socket_.write(bytes.data(), static_cast<qint64>(bytes.size())); }
  // Waits for `count` complete replies (or the time-out) and takes them.
  std::vector<std::string> Replies(std::size_t count, int ms = 10000) {
    SpinUntil(
        [&] {
          received_ += socket_.readAll().toStdString();
          return SplitReplies(received_).size() >= count;
        },
        ms);
    std::vector<std::string> replies = SplitReplies(received_);
    std::size_t used = 0;
    for (const std::string& r : replies) used += r.size();
    received_.erase(0, used);
    return replies;
  }
  // One request, one reply ("" when none came).
  std::string Get(const std::string& target, const std::string& extraHeaders = "") {
    Write("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(socket_.peerPort()) + "\r\n" +
          extraHeaders + "\r\n");
    const std::vector<std::string> replies = Replies(1);
    return replies.empty() ? std::string() : replies[0];
  }
  // Waits until the server closes the connection.
  bool WaitClosed(int ms = 10000) {
    return SpinUntil([this] { return socket_.state() == QAbstractSocket::UnconnectedState; }, ms);
  }
  QTcpSocket& Socket() { return socket_; }

 private:
  QTcpSocket socket_;
  std::string received_;
};

class ServerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    programFolder = TestPath("program");
    std::filesystem::create_directories(platform::JoinPath(programFolder, "server/sub"));
    logFolder = TestPath("data");
    std::filesystem::create_directories(logFolder);
    // Connections of this process's user are trusted unless a test says
    // otherwise.
    SetPeerUidLookup([this](const QHostAddress&, quint16, const QHostAddress&, quint16) { return peerUid; });
  }
  void TearDown() override {
    server.reset();
    SetPeerUidLookup({});
  }
  void Start(TServerConfig config = {}, std::unique_ptr<TServerCommands> commands = nullptr) {
    config.listen = true;
    config.port = 0;
    config.programFolder = programFolder;
    config.logFolder = logFolder;
    server = std::make_unique<TServer>(config, std::move(commands));
  }
  std::string Log() const { return ReadTestFile(platform::JoinPath(logFolder, "server.log")); }

  std::string programFolder;
  std::string logFolder;
  std::optional<uid_t> peerUid = getuid();
  std::unique_ptr<TServer> server;
};

}  // namespace ondo::test

#include "search/server/servercommands.h"

namespace ondo::test {

// Commands that record what reached them and answer 200 with the path.
class RecordingCommands : public TServerCommands {
 public:
  struct Seen {
    std::string path;
    TRequestIdentity identity;
  };
  void Handle(TServer&, TClient& client, const std::string& path, const TCommand&,
              const std::vector<std::string>&) override {
    ++depth;
    maxDepth = std::max(maxDepth, depth);
    seen->push_back({path, client.Identity()});
    if (whileHandling) whileHandling(path);
    client.SendStatus(200, "OK", "command " + path);
    --depth;
  }
  void ClientClosed(TClient*) override { ++*closed; }

  std::shared_ptr<std::vector<Seen>> seen = std::make_shared<std::vector<Seen>>();
  std::shared_ptr<int> closed = std::make_shared<int>(0);
  std::function<void(const std::string&)> whileHandling;
  int depth = 0;
  int maxDepth = 0;
};

}  // namespace ondo::test
