#pragma once
// TSimpleSocket: a TCP client connection that never blocks its thread. The
// host-name look-up runs in the background (getaddrinfo_a) and is polled, the
// connection is started without waiting for it, and sends and receives
// return at once with what could be done. Meant for a thread that runs no
// event loop and polls (the scanner thread).
//
// One thread uses an object at a time.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace ondo::platform {

class TSimpleSocket {
 public:
  TSimpleSocket() = default;
  ~TSimpleSocket();
  TSimpleSocket(const TSimpleSocket&) = delete;
  TSimpleSocket& operator=(const TSimpleSocket&) = delete;

  // Starts the connection to host:port. A host of digits and dots is read as
  // an IPv4 address; any other host is looked up in the background (its
  // first IPv4 address). False (and failed) when no socket can be made or
  // the host is neither an address nor can be looked up; a look-up that
  // fails later fails the socket then, never connecting elsewhere.
  bool Connect(const std::string& host, int port);
  // Bytes sent; 0 when failed, when the send would block or while the look-up
  // or the connection is still under way. Any other error fails and closes
  // the socket (returns 0).
  std::size_t Send(const char* data, std::size_t length);
  // Bytes received; 0 when failed or nothing is waiting. An error, or the
  // peer closing the connection (Closed() then), fails and closes the socket.
  std::size_t Receive(char* buffer, std::size_t size);
  void Close();

  bool Failed() const { return failed_; }
  // The peer closed the connection (the socket has failed).
  bool Closed() const { return closed_; }
  // Whether the connection is up (a send can go out).
  bool Connected();
  int Handle() const { return fd_; }

 private:
  struct Lookup;
  bool StartConnect(std::uint32_t address);  // network byte order
  // Moves a look-up or a connection under way on; false while it is not connected.
  bool Advance();
  void Fail();

  int fd_ = -1;
  int port_ = 0;
  bool failed_ = false;
  bool closed_ = false;
  bool connected_ = false;
  Lookup* lookup_ = nullptr;  // a host-name look-up under way
};

}  // namespace ondo::platform
