#include "platform/winbus_wire.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace ondo::platform::wire {

std::string EncodeFrame(const FrameHeader& header, const std::string& data) {
  FrameHeader h = header;
  h.magic = kMagic;
  h.length = static_cast<std::uint32_t>(data.size());
  std::string out(sizeof h, '\0');
  std::memcpy(out.data(), &h, sizeof h);
  out += data;
  return out;
}

int TakeFrame(std::string& buffer, FrameHeader* header, std::string* data) {
  if (buffer.size() < sizeof(FrameHeader)) return 0;
  FrameHeader h;
  std::memcpy(&h, buffer.data(), sizeof h);
  if (h.magic != kMagic || h.length > kMaxData) return -1;
  if (buffer.size() < sizeof h + h.length) return 0;
  *header = h;
  data->assign(buffer, sizeof h, h.length);
  buffer.erase(0, sizeof h + h.length);
  return 1;
}

int ConnectLocal(const std::string& path, std::string* error) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) {
    if (error) *error = "socket path too long: " + path;
    return -1;
  }
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    if (error) *error = std::string("socket: ") + std::strerror(errno);
    return -1;
  }
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    if (error) *error = "cannot connect to " + path + ": " + std::strerror(errno);
    close(fd);
    return -1;
  }
  return fd;
}

long PeerUid(int fd, pid_t* pid) {
  ucred cred{};
  socklen_t len = sizeof cred;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return -1;
  if (pid) *pid = cred.pid;
  return static_cast<long>(cred.uid);
}

bool WriteAll(int fd, const std::string& bytes, int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
    int wait = -1;
    if (timeoutMs >= 0) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return false;
      wait = static_cast<int>(left);
    }
    pollfd p{fd, POLLOUT, 0};
    if (poll(&p, 1, wait) < 0 && errno != EINTR) return false;
  }
  return true;
}

}  // namespace ondo::platform::wire
