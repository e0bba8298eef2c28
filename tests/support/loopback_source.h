#pragma once
// A data source of the socket line protocol as a test plays it: a TCP
// listener on 127.0.0.1 (a free port) that accepts one connection at a time,
// reads what the client sent and sends lines back. Every wait is bounded.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace ondo::test {

class LoopbackSource {
 public:
  LoopbackSource() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&at), sizeof at);
    ::listen(listener_, 8);
    socklen_t length = sizeof at;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&at), &length);
    port_ = ntohs(at.sin_port);
  }
  ~LoopbackSource() {
    Hangup();
    if (listener_ >= 0) ::close(listener_);
  }
  LoopbackSource(const LoopbackSource&) = delete;
  LoopbackSource& operator=(const LoopbackSource&) = delete;

  int Port() const { return port_; }
  // A port on which nothing listens (bound for a moment, then closed).
  static int RefusedPort() {
    LoopbackSource once;
    const int port = once.Port();
    ::close(once.listener_);
    once.listener_ = -1;
    return port;
  }

  // Whether a connection is waiting, without accepting it.
  bool Pending() {
    pollfd entry{listener_, POLLIN, 0};
    return ::poll(&entry, 1, 0) > 0;
  }
  // Accepts the next connection, calling `drive` (the client's polling)
  // while waiting; false after `ms`.
  bool Accept(const std::function<void()>& drive, int ms = 10000) {
    if (!WaitFor([this] { return Pending(); }, drive, ms)) return false;
    Hangup();
    peer_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    ++accepted_;
    return peer_ >= 0;
  }
  // Reads until `bytes` bytes have come (or `ms` pass), driving the client.
  std::string Read(size_t bytes, const std::function<void()>& drive, int ms = 10000) {
    std::string got;
    WaitFor(
        [&] {
          pollfd entry{peer_, POLLIN, 0};
          if (::poll(&entry, 1, 0) > 0) {
            char buffer[4096];
            const ssize_t n = ::recv(peer_, buffer, sizeof buffer, 0);
            if (n <= 0) return true;
            got.append(buffer, static_cast<size_t>(n));
          }
          return got.size() >= bytes;
        },
        drive, ms);
    return got;
  }
  void Send(const std::string& text) {
    size_t sent = 0;
    while (sent < text.size()) {
      const ssize_t n = ::send(peer_, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return;
      sent += static_cast<size_t>(n);
    }
  }
  // Closes the accepted connection.
  void Hangup() {
    if (peer_ >= 0) ::close(peer_);
    peer_ = -1;
  }
  int Accepted() const { return accepted_; }

  // Calls `drive` until `done` holds or `ms` pass; whether it held.
  static bool WaitFor(const std::function<bool()>& done, const std::function<void()>& drive, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      if (drive) drive();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

 private:
  int listener_ = -1;
  int peer_ = -1;
  int port_ = 0;
  int accepted_ = 0;
};

}  // namespace ondo::test
