#pragma once
// The framing of window messages on the local sockets between processes, and
// the small socket helpers both ends use. Both ends are builds of this
// program on one machine, so fields are in the machine's own byte order.
//
// Every frame is a fixed header, followed by `length` bytes of data:
//   post   hwnd, message, wParam, lParam                 (no reply)
//   send   id, hwnd, message, wParam, lParam, dwData, data (WM_COPYDATA bytes)
//   reply  id, status, result
#include <sys/types.h>

#include <cstdint>
#include <string>

namespace ondo::platform::wire {

constexpr std::uint32_t kMagic = 0x3142574F;  // "OWB1"
constexpr std::uint32_t kMaxData = 64u << 20;

enum class FrameType : std::uint32_t { Post = 1, Send = 2, Reply = 3 };
enum class ReplyStatus : std::uint32_t { Ok = 0, NoWindow = 1 };

struct FrameHeader {
  std::uint32_t magic = kMagic;
  std::uint32_t type = 0;
  std::uint64_t id = 0;
  std::uint64_t hwnd = 0;
  std::uint64_t wParam = 0;
  std::int64_t lParam = 0;
  std::uint64_t dwData = 0;
  std::int64_t result = 0;
  std::uint32_t message = 0;
  std::uint32_t status = 0;
  std::uint32_t length = 0;
  std::uint32_t reserved = 0;
};
static_assert(sizeof(FrameHeader) == 72, "frame header has no padding");

// Header and data as one buffer, ready to write.
std::string EncodeFrame(const FrameHeader& header, const std::string& data = {});

// Takes one complete frame off the front of `buffer`. Returns 1 when a frame
// was taken, 0 when more bytes are needed, -1 when the stream is not ours or
// a frame is too large (the connection should be dropped).
int TakeFrame(std::string& buffer, FrameHeader* header, std::string* data);

// Connects to the stream socket at `path` (close-on-exec, blocking). -1 with
// a reason when that fails.
int ConnectLocal(const std::string& path, std::string* error);

// The user id of the peer of a connected local socket, or -1.
long PeerUid(int fd, pid_t* pid = nullptr);

// Writes all bytes, waiting at most timeoutMs for room (negative: no limit).
// No SIGPIPE is raised for a closed peer.
bool WriteAll(int fd, const std::string& bytes, int timeoutMs);

}  // namespace ondo::platform::wire
