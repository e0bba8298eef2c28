// Documents of external records: a local file in place, an http:// address
// fetched on a worker thread from a loopback server into a temporary file.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/folders.h"
#include "scanning/tabs/filedownloader.h"
#include "tests/core/loopback_http.h"
#include "tests/support/test_env.h"

namespace ondo {
namespace {

namespace fs = std::filesystem;

// Polls as the scanner thread does, until the fetch is ready or failed.
bool WaitDone(const TFileDownloader& fetch) {
  // Running out of the 30 seconds gives false just as a failure does, so tests that expect a
  // failure also check Failed().
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!fetch.IsReady() && !fetch.Failed() && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return fetch.IsReady();
}

TEST(DownloadFileName, IsTheLastPathSegmentWithoutQuery) {
  const struct {
    const char* address;
    const char* name;
  } cases[] = {
      {"http://server/docs/a.doc", "a.doc"},
      {"http://server/a.asp?id=7", "a.asp"},
      {"http://server/a.asp#top", "a.asp"},
      {"http://server/", "document"},
      {"http://server", "document"},
      {"http://server/docs/..", "document"},
      {"http://server/x/?q=a/b.doc", "document"},
  };
  for (const auto& c : cases) EXPECT_EQ(DownloadFileName(c.address), c.name) << c.address;
}

// The scheme may be left out, and the port is then 80 unless the address names one. The query
// stays part of the path, since the server needs it.
TEST(CrackHttpAddress, KeepsThePathAndQueryAndTheLimit) {
  std::string host, path;
  std::uint16_t port = 0;
  ASSERT_TRUE(CrackHttpAddress("http://server:8080/a.asp?id=7", host, port, path));
  EXPECT_EQ(host, "server");
  EXPECT_EQ(port, 8080);
  EXPECT_EQ(path, "/a.asp?id=7");
  ASSERT_TRUE(CrackHttpAddress("server/docs/a.doc", host, port, path));
  EXPECT_EQ(host, "server");
  EXPECT_EQ(port, 80);
  EXPECT_EQ(path, "/docs/a.doc");
  EXPECT_FALSE(CrackHttpAddress("http://server/" + std::string(2050, 'a'), host, port, path));
  // A refused address clears the host, which still held "server" from the call before.
  EXPECT_TRUE(host.empty());
}

TEST(FileDownloader, ALocalFileIsReadyAtOnceAndStays) {
  const std::string path = platform::JoinPath(test::TestRoot(), "local.txt");
  std::ofstream(path) << "words";
  {
    // No wait is needed, as the constructor settles a local file itself. The end of the scope
    // destroys the fetch, and the user's file must survive that.
    TFileDownloader fetch(path, 1000);
    EXPECT_TRUE(fetch.IsReady());
    EXPECT_TRUE(fetch.IsLocal());
    EXPECT_EQ(fetch.LocalFile(), path);
  }
  EXPECT_TRUE(fs::exists(path));
}

// Nothing is polled here: the failure has to be known when the constructor returns.
TEST(FileDownloader, NeitherAFileNorAnHttpAddressFailsAtOnce) {
  for (const char* address : {"ftp://server/a.doc", "", "/no/such/file.txt"}) {
    TFileDownloader fetch(address, 1000);
    EXPECT_TRUE(fetch.Failed()) << address;
    EXPECT_FALSE(fetch.IsReady()) << address;
  }
}

TEST(FileDownloader, FetchesIntoATemporaryFileThatGoesWithIt) {
  test::LoopbackHttpServer server([](const test::HttpSeen& seen) {
    test::HttpAnswer answer;
    if (seen.path == "/docs/a.doc?id=7") answer.body = "zebra text";
    else if (seen.path == "/empty.txt") answer.body = "";
    else answer.status = 404;
    return answer;
  });
  // Kept outside the scope, because the path is needed after the fetch and its temporary file are
  // gone.
  std::string file;
  {
    TFileDownloader fetch(server.Url("/docs/a.doc?id=7"), 1000);
    ASSERT_TRUE(WaitDone(fetch));
    file = fetch.LocalFile();
    // The query was sent to the server but is not part of the file name.
    EXPECT_EQ(fs::path(file).filename(), "a.doc");
    std::ifstream in(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "zebra text");
    EXPECT_EQ(server.Requests().back().Header("User-Agent"), "ondofiledownloader");
  }
  EXPECT_FALSE(fs::exists(file));
  // An empty body is a success and gives a file of 0 bytes, not a failure.
  TFileDownloader empty(server.Url("/empty.txt"), 1000);
  ASSERT_TRUE(WaitDone(empty));
  EXPECT_EQ(fs::file_size(empty.LocalFile()), 0u);
}

TEST(FileDownloader, ErrorStatusesOversizedAndDroppedBodiesFail) {
  test::LoopbackHttpServer server([](const test::HttpSeen& seen) {
    test::HttpAnswer answer;
    if (seen.path == "/big.txt") answer.body = std::string(2000, 'x');
    else if (seen.path == "/drop.txt") answer.drop = true;
    else answer.status = 404;
    return answer;
  });
  // Three ways to fail: status 404, 2000 bytes against a limit of 1000, and a dropped connection.
  for (const char* path : {"/missing.txt", "/big.txt", "/drop.txt"}) {
    TFileDownloader fetch(server.Url(path), 1000);
    EXPECT_FALSE(WaitDone(fetch)) << path;
    EXPECT_TRUE(fetch.Failed()) << path;
  }
  // The limit is inclusive: 2000 bytes fit a limit of 2000.
  TFileDownloader fits(server.Url("/big.txt"), 2000);
  EXPECT_TRUE(WaitDone(fits));
}

// A server that announces 100 bytes, sends 5 and closes the connection.
TEST(FileDownloader, ABodyShorterThanItsContentLengthFails) {
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // Listening starts before the thread does, so a connection made before accept() waits in the
  // queue and is not refused.
  ASSERT_EQ(::listen(listener, 1), 0);
  socklen_t length = sizeof address;
  // The port was left at 0, so the system chose one at bind; it is read back here for the address
  // of the fetch.
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
  std::thread server([listener] {
    const int connection = ::accept(listener, nullptr, nullptr);
    if (connection < 0) return;
    char request[4096];
    (void)::recv(connection, request, sizeof request, 0);
    // The body "short" has 5 of the announced 100 bytes, and the close that follows is the only
    // sign that no more will come.
    const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\nshort";
    (void)::send(connection, answer.data(), answer.size(), MSG_NOSIGNAL);
    ::close(connection);
  });
  {
    TFileDownloader fetch("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/cut.txt", 1000);
    EXPECT_FALSE(WaitDone(fetch));
    EXPECT_TRUE(fetch.Failed());
  }
  // The thread ends after serving its one connection, and the listener is closed only then because
  // accept() uses it.
  server.join();
  ::close(listener);
}

}  // namespace
}  // namespace ondo
