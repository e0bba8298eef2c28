// Removing rows of another server's file tab: one request per row, sent one
// after the other, and what a failed removal tells.
#include <gtest/gtest.h>

#include <functional>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QUrlQuery>

#include "mainwindow/commands/remoteremoval.h"
#include "platform/messagebox.h"
#include "search/client/serverfolders.h"
#include "tests/core/loopback_http.h"

namespace ondo::test {
namespace {

std::string QueryValue(const std::string& path, const std::string& name) {
  const std::size_t question = path.find('?');
  if (question == std::string::npos) return {};
  return QUrlQuery(QString::fromStdString(path.substr(question + 1)))
      .queryItemValue(QString::fromStdString(name), QUrl::FullyDecoded)
      .toStdString();
}

// A server whose every answer is the body `body` gives for the request.
LoopbackHttpServer::Handler Answering(std::function<std::string(const HttpSeen&)> body) {
  return [body = std::move(body)](const HttpSeen& seen) {
    HttpAnswer answer;
    answer.body = body(seen);
    return answer;
  };
}

class RemoteRemovalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetMessageBoxDisplay([this](const platform::MessageBoxRequest& request) {
      told_.push_back(request.text);
      return platform::MessageBoxReply{platform::IDOK, false};
    });
    setenv("ONDO_HEADLESS", "0", 1);
  }
  void TearDown() override {
    setenv("ONDO_HEADLESS", "1", 1);
    platform::SetMessageBoxDisplay({});
  }
  TRemoteRemovalRequest Request(int port, int32_t item, const std::string& pathColumn = "") {
    TRemoteRemovalRequest request;
    request.target.host = "127.0.0.1";
    request.target.port = port;
    request.target.root = "/";
    request.target.command = "ondo";
    request.searchName = "Files";
    request.pathColumn = pathColumn;
    request.item = item;
    return request;
  }
  // Polls until every request has finished (the timer stopped).
  bool Drain(TRemoteRemovals& removals) {
    const QDeadlineTimer deadline(20000);
    while ((removals.Pending() > 0 || removals.Active()) && !deadline.hasExpired()) {
      removals.Poll();
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      QThread::msleep(2);
    }
    return removals.Pending() == 0 && !removals.Active();
  }
  std::vector<std::string> told_;
};

TEST_F(RemoteRemovalTest, EverySelectedRowIsOneRequestSentInTurn) {
  LoopbackHttpServer server(Answering([](const HttpSeen&) { return "1\r\n0\r\n"; }));
  TServerSearch client;
  TRemoteRemovals removals(nullptr, &client);
  removals.Enqueue(Request(server.Port(), 4));
  removals.Enqueue(Request(server.Port(), 5));
  removals.Enqueue(Request(server.Port(), 6, "Path"));
  EXPECT_EQ(removals.Pending(), 3u);
  EXPECT_TRUE(removals.Active());
  ASSERT_TRUE(Drain(removals));
  std::vector<std::string> items, columns;
  for (const HttpSeen& seen : server.Requests()) {
    EXPECT_EQ(QueryValue(seen.path, "cmd"), "removeitem");
    EXPECT_EQ(QueryValue(seen.path, "search"), "Files");
    items.push_back(QueryValue(seen.path, "itemnum"));
    columns.push_back(QueryValue(seen.path, "pathcol"));
  }
  EXPECT_EQ(items, (std::vector<std::string>{"4", "5", "6"}));
  EXPECT_EQ(columns, (std::vector<std::string>{"", "", "Path"}));
  EXPECT_EQ(removals.LastResult(), 1);
  EXPECT_TRUE(told_.empty());
}

TEST_F(RemoteRemovalTest, AFailedRemovalTellsWhetherTheServerGaveAReason) {
  LoopbackHttpServer server(Answering(
      [](const HttpSeen& seen) { return QueryValue(seen.path, "itemnum") == "7" ? "0\r\n5\r\n" : "0\r\n0\r\n"; }));
  TServerSearch client;
  TRemoteRemovals removals(nullptr, &client);
  removals.Enqueue(Request(server.Port(), 7));
  removals.Enqueue(Request(server.Port(), 8));
  ASSERT_TRUE(Drain(removals));
  EXPECT_EQ(removals.LastResult(), 0);
  ASSERT_EQ(told_.size(), 2u);
  EXPECT_EQ(told_[0], "The file(s) could not be removed from the server at this time.");
  EXPECT_NE(told_[1].find("will be removed from"), std::string::npos) << told_[1];
}

TEST_F(RemoteRemovalTest, TheSearchesTreesNextCheckAfterRemovalsIsSentAndAnswered) {
  LoopbackHttpServer server(Answering(
      [](const HttpSeen& seen) { return QueryValue(seen.path, "cmd") == "removeitem" ? "1\r\n0\r\n" : "1\r\nDocs\r\n"; }));
  TServerSearch client;
  TRemoteRemovals removals(nullptr, &client);
  const int32_t before = NextServerRequestId();
  removals.Enqueue(Request(server.Port(), 4));
  removals.Enqueue(Request(server.Port(), 5));
  ASSERT_TRUE(Drain(removals));
  // The check's id comes from the same sequence: it is never one the
  // removals took, so it is sent instead of being read as their answer.
  const int32_t check = NextServerRequestId();
  EXPECT_EQ(check, before + 3);
  int32_t names = -1;
  const QDeadlineTimer deadline(20000);
  while ((names = client.RequestPublishedNames(Request(server.Port(), 0).target, "", false, check)) < 0 &&
         !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(2);
  }
  ASSERT_EQ(names, 1);
  EXPECT_EQ(client.GetPublishedName(0), "Docs");
  ASSERT_EQ(server.Requests().size(), 3u);
  EXPECT_EQ(QueryValue(server.Requests().back().path, "cmd"), "publishednames");
}

}  // namespace
}  // namespace ondo::test
