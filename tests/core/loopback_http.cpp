/*
 * Answers real HTTP requests from a thread with its own Qt event loop. The constructor starts the
 * thread and waits for the port number; the destructor stops the loop and joins. Incoming bytes
 * collect in one buffer per socket until Serve finds a whole request in it, records that under the
 * mutex and sends what the handler returns. The handler therefore runs on the server's thread, and
 * data it shares with the test needs its own protection.
 */
#include "tests/core/loopback_http.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <future>
#include <map>

#include "core/text/asciitext.h"

namespace ondo::test {

namespace {
constexpr std::size_t kMaxHeaderBytes = 64 * 1024;
constexpr std::size_t kMaxBodyBytes = 4 * 1024 * 1024;

const char* StatusText(int status) {
  switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 407: return "Proxy Authentication Required";
    default: return "Status";
  }
}

// Parses the head; false while it is incomplete. `bad` on a malformed or oversized one.
bool ParseHead(const std::string& data, HttpSeen& seen, std::size_t& bodyStart, std::size_t& bodyLength,
               bool& bad) {
  const std::size_t end = data.find("\r\n\r\n");
  if (end == std::string::npos) {
    // A head without its blank line is normally just not complete yet; it is refused once it has
    // grown past the limit.
    bad = data.size() > kMaxHeaderBytes;
    return false;
  }
  std::size_t lineEnd = data.find("\r\n");
  const std::string requestLine = data.substr(0, lineEnd);
  const std::size_t sp1 = requestLine.find(' ');
  // If there is no first space, sp1 + 1 wraps round to 0 and this search finds nothing either, so
  // one check covers both.
  const std::size_t sp2 = requestLine.find(' ', sp1 + 1);
  if (sp1 == std::string::npos || sp2 == std::string::npos) {
    bad = true;
    return false;
  }
  seen.method = requestLine.substr(0, sp1);
  seen.path = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
  bodyLength = 0;
  // For "GET /a HTTP/1.1\r\nHost: x\r\n\r\n" the first line ends at 15 and the head at 24. The
  // loop starts at 17, finds the end of the Host line at 24, moves on to 26 and stops; the body
  // would start at 28.
  std::size_t pos = lineEnd + 2;
  while (pos < end) {
    const std::size_t next = data.find("\r\n", pos);
    const std::string line = data.substr(pos, next - pos);
    const std::size_t colon = line.find(':');
    if (colon != std::string::npos) {
      std::string value = line.substr(colon + 1);
      while (!value.empty() && value.front() == ' ') value.erase(0, 1);
      seen.headers.emplace_back(line.substr(0, colon), value);
      if (EqualsNoCase(line.substr(0, colon), "Content-Length")) bodyLength = std::stoul(value);
    }
    pos = next + 2;
  }
  // Checked before any of the body is waited for, so an announced length over the limit ends the
  // connection early.
  if (bodyLength > kMaxBodyBytes) {
    bad = true;
    return false;
  }
  bodyStart = end + 4;
  return true;
}
}  // namespace

std::string HttpSeen::Header(const std::string& name) const {
  // Names match without regard to case and the first match wins. A missing header and an empty one
  // both give an empty string.
  for (const auto& [key, value] : headers) {
    if (EqualsNoCase(key, name)) return value;
  }
  return std::string();
}

// The server, its sockets and their buffers are created and destroyed inside run(), so they stay
// on the thread that handles their signals.
class LoopbackHttpServer::Thread : public QThread {
 public:
  explicit Thread(LoopbackHttpServer* owner) : owner_(owner) {}
  std::promise<int> ready;

 protected:
  void run() override {
    QTcpServer server;
    // Port 0 lets the system pick a free one, so servers can run side by side. On failure the
    // promise still gets a value, 0, or the constructor would wait for ever.
    if (!server.listen(QHostAddress::LocalHost, 0)) {
      ready.set_value(0);
      return;
    }
    std::map<QTcpSocket*, std::string> buffers;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
      while (QTcpSocket* socket = server.nextPendingConnection()) {
        // Creates the empty buffer. References to map entries stay valid while other connections
        // come and go.
        buffers[socket];
        QObject::connect(socket, &QTcpSocket::readyRead, [&, socket] { Serve(socket, buffers[socket]); });
        QObject::connect(socket, &QTcpSocket::disconnected, [&, socket] {
          // This runs inside one of the socket's own signals, so the socket is deleted later from
          // the event loop and not here.
          buffers.erase(socket);
          socket->deleteLater();
        });
      }
    });
    // Releases the constructor. A client that connects before exec() runs waits in the listening
    // queue until the loop takes it.
    ready.set_value(server.serverPort());
    exec();
    // A connection still open (a client that gave up waiting) goes without
    // its handlers: they would change the map while it is walked.
    for (auto& [socket, buffer] : buffers) {
      // This disconnect() removes the signal handlers; the connection itself is closed by the
      // delete.
      socket->disconnect();
      delete socket;
    }
  }

 private:
  void Serve(QTcpSocket* socket, std::string& buffer) {
    buffer += socket->readAll().toStdString();
    if (!buffer.empty() && !(buffer[0] >= 'A' && buffer[0] <= 'Z')) {
      // Not HTTP (a TLS hello, say): refuse at once.
      socket->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      socket->disconnectFromHost();
      return;
    }
    HttpSeen seen;
    std::size_t bodyStart = 0, bodyLength = 0;
    bool bad = false;
    // The buffer is read again from its start at each arrival, so a head split over several
    // packets needs no state between calls.
    if (!ParseHead(buffer, seen, bodyStart, bodyLength, bad)) {
      if (bad) socket->disconnectFromHost();
      return;
    }
    // The rest of the body is still on its way; the next readyRead comes back here.
    if (buffer.size() < bodyStart + bodyLength) return;
    seen.body = buffer.substr(bodyStart, bodyLength);
    // Empties the buffer so that later bytes on this socket are not taken for the same request
    // again.
    buffer.clear();
    // Recording comes before the answer, so dropped requests are counted too. The mutex is free
    // again when the handler runs, so the handler may call Requests() or CountFor().
    owner_->Record(seen);
    const HttpAnswer answer = owner_->Answer(seen);
    if (answer.drop) {
      // abort() can raise disconnected at once, which erases the buffer that Serve holds a
      // reference to, so nothing may use it after this.
      socket->abort();
      return;
    }
    std::string out = "HTTP/1.1 " + std::to_string(answer.status) + " " + StatusText(answer.status) + "\r\n";
    for (const auto& [name, value] : answer.headers) out += name + ": " + value + "\r\n";
    out += "Content-Length: " + std::to_string(answer.body.size()) + "\r\nConnection: close\r\n\r\n";
    out += answer.body;
    socket->write(out.data(), static_cast<qint64>(out.size()));
    // Qt sends what is still waiting to be written before it closes the connection.
    socket->disconnectFromHost();
  }

  LoopbackHttpServer* owner_;
};

LoopbackHttpServer::LoopbackHttpServer(Handler handler) : handler_(std::move(handler)) {
  thread_ = new Thread(this);
  std::future<int> port = thread_->ready.get_future();
  thread_->start();
  // Blocks until the thread is listening or has failed, so Url() is usable as soon as the object
  // exists.
  port_ = port.get();
}

LoopbackHttpServer::~LoopbackHttpServer() {
  thread_->quit();
  // The thread uses the handler, the mutex and the list, so it must have ended before these
  // members are destroyed.
  thread_->wait();
  delete thread_;
}

std::string LoopbackHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LoopbackHttpServer::Record(const HttpSeen& seen) {
  std::lock_guard<std::mutex> lock(mutex_);
  seen_.push_back(seen);
}

HttpAnswer LoopbackHttpServer::Answer(const HttpSeen& seen) { return handler_(seen); }

std::vector<HttpSeen> LoopbackHttpServer::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return seen_;
}

int LoopbackHttpServer::CountFor(const std::string& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  int count = 0;
  for (const auto& seen : seen_) count += seen.path == path ? 1 : 0;
  return count;
}

}  // namespace ondo::test
