#include "platform/simplesocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace ondo::platform {

struct TSimpleSocket::Lookup {
  std::string host;
  addrinfo hints{};
  gaicb request{};
  gaicb* list[1] = {&request};
};

namespace {

bool LooksDotted(const std::string& host) {
  if (host.empty()) return false;
  for (char c : host)
    if (!(c >= '0' && c <= '9') && c != '.' && c != '+' && c != '-') return false;
  return true;
}

}  // namespace

TSimpleSocket::~TSimpleSocket() { Close(); }

bool TSimpleSocket::Connect(const std::string& host, int port) {
  Close();
  failed_ = closed_ = connected_ = false;
  port_ = port;
  if (port <= 0 || port > 65535) {
    failed_ = true;
    return false;
  }
  if (LooksDotted(host)) {
    in_addr address{};
    if (inet_pton(AF_INET, host.c_str(), &address) != 1) {
      failed_ = true;
      return false;
    }
    return StartConnect(address.s_addr);
  }
  auto* lookup = new Lookup;
  lookup->host = host;
  lookup->hints.ai_family = AF_INET;
  lookup->hints.ai_socktype = SOCK_STREAM;
  lookup->request.ar_name = lookup->host.c_str();
  lookup->request.ar_request = &lookup->hints;
  if (getaddrinfo_a(GAI_NOWAIT, lookup->list, 1, nullptr) != 0) {
    delete lookup;
    failed_ = true;
    return false;
  }
  lookup_ = lookup;
  return true;
}

bool TSimpleSocket::StartConnect(std::uint32_t address) {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd_ < 0) {
    failed_ = true;
    return false;
  }
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(port_));
  to.sin_addr.s_addr = address;
  if (::connect(fd_, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0) {
    connected_ = true;
  } else if (errno != EINPROGRESS) {
    Fail();
    return false;
  }
  return true;
}

bool TSimpleSocket::Advance() {
  if (failed_) return false;
  if (lookup_) {
    const int state = gai_error(&lookup_->request);
    if (state == EAI_INPROGRESS) return false;
    std::uint32_t address = 0;
    const bool found = state == 0 && lookup_->request.ar_result;
    if (found)
      address = reinterpret_cast<const sockaddr_in*>(lookup_->request.ar_result->ai_addr)->sin_addr.s_addr;
    if (lookup_->request.ar_result) freeaddrinfo(lookup_->request.ar_result);
    delete lookup_;
    lookup_ = nullptr;
    if (!found) {
      failed_ = true;
      return false;
    }
    if (!StartConnect(address)) return false;
  }
  if (connected_) return true;
  if (fd_ < 0) return false;
  pollfd entry{fd_, POLLOUT, 0};
  if (::poll(&entry, 1, 0) <= 0) return false;
  int error = 0;
  socklen_t length = sizeof error;
  if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
    Fail();
    return false;
  }
  connected_ = true;
  return true;
}

bool TSimpleSocket::Connected() { return Advance(); }

std::size_t TSimpleSocket::Send(const char* data, std::size_t length) {
  if (!Advance()) return 0;
  const ssize_t sent = ::send(fd_, data, length, MSG_NOSIGNAL);
  if (sent >= 0) return static_cast<std::size_t>(sent);
  if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) Fail();
  return 0;
}

std::size_t TSimpleSocket::Receive(char* buffer, std::size_t size) {
  if (!Advance()) return 0;
  const ssize_t got = ::recv(fd_, buffer, size, 0);
  if (got > 0) return static_cast<std::size_t>(got);
  if (got == 0) {
    closed_ = true;
    Fail();
  } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
    Fail();
  }
  return 0;
}

void TSimpleSocket::Fail() {
  failed_ = true;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void TSimpleSocket::Close() {
  if (lookup_) {
    Lookup* lookup = lookup_;
    lookup_ = nullptr;
    if (gai_cancel(&lookup->request) == EAI_NOTCANCELED) {
      // Still running: its memory must stay until it ends.
      std::thread([lookup] {
        while (gai_error(&lookup->request) == EAI_INPROGRESS) gai_suspend(lookup->list, 1, nullptr);
        if (lookup->request.ar_result) freeaddrinfo(lookup->request.ar_result);
        delete lookup;
      }).detach();
    } else {
      if (gai_error(&lookup->request) == 0 && lookup->request.ar_result) freeaddrinfo(lookup->request.ar_result);
      delete lookup;
    }
  }
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  connected_ = false;
}

}  // namespace ondo::platform
