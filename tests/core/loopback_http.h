#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 for tests, running on its own thread.
// Each connection carries one request (bounded header and body sizes); the
// handler's answer is sent with Content-Length and the connection closed.
#include <QThread>

#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace ondo::test {

struct HttpSeen {
  std::string method;
  std::string path;  // with the query
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::string Header(const std::string& name) const;
};

struct HttpAnswer {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  bool drop = false;  // close the connection without answering
};

class LoopbackHttpServer {
 public:
  using Handler = std::function<HttpAnswer(const HttpSeen&)>;
  explicit LoopbackHttpServer(Handler handler);
  ~LoopbackHttpServer();

  int Port() const { return port_; }
  std::string Url(const std::string& path) const;
  std::vector<HttpSeen> Requests() const;
  // Requests whose path equals `path`.
  int CountFor(const std::string& path) const;

 private:
  class Thread;
  void Record(const HttpSeen& seen);
  HttpAnswer Answer(const HttpSeen& seen);

  Handler handler_;
  mutable std::mutex mutex_;
  std::vector<HttpSeen> seen_;
  Thread* thread_ = nullptr;
  int port_ = 0;
};

}  // namespace ondo::test
