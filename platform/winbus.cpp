#include "platform/winbus.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <thread>

#include "platform/eventlog.h"
#include "platform/folders.h"
#include "platform/winbus_directory.h"
#include "platform/winbus_wire.h"

namespace ondo::platform {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPostWriteLimitMs = 2000;

// A message sent to a window of another thread, waiting on that thread. The
// bytes of a WM_COPYDATA are copied in, so the call stays valid when the
// sender has given up waiting.
struct SentCall {
  Msg msg;
  COPYDATASTRUCT cds;
  std::string data;
  std::function<void(bool delivered, LRESULT result)> done;

  void TakeCopyData(std::uint64_t dwData, std::string bytes) {
    data = std::move(bytes);
    cds.dwData = dwData;
    cds.cbData = static_cast<std::uint32_t>(data.size());
    cds.lpData = data.empty() ? nullptr : data.data();
    msg.lParam = reinterpret_cast<LPARAM>(&cds);
  }
};

// The bytes of a posted WM_COPYDATA, owned by the message.
struct PostedCopyData : MessagePayload {
  COPYDATASTRUCT cds;
  std::string data;

  PostedCopyData(std::uint64_t dwData, std::string bytes) : data(std::move(bytes)) {
    cds.dwData = dwData;
    cds.cbData = static_cast<std::uint32_t>(data.size());
    cds.lpData = data.empty() ? nullptr : data.data();
  }
};

struct ThreadState;

// The Qt object of a thread that receives its posted messages as events.
class ThreadPort : public QObject {
 public:
  explicit ThreadPort(ThreadState* state) : state_(state) {}
  bool event(QEvent* e) override;

 private:
  ThreadState* state_;
};

QEvent::Type PostedEventType() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

QEvent::Type SentEventType() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

class PostedEvent : public QEvent {
 public:
  explicit PostedEvent(Msg m) : QEvent(PostedEventType()), msg(std::move(m)) {}
  Msg msg;
};

// Per-thread message state: the queue of sent messages and a wake-up
// counter that is raised for every message queued for the thread.
struct ThreadState {
  int wakeFd = -1;
  std::mutex mutex;
  std::deque<std::shared_ptr<SentCall>> sent;
  ThreadPort* port = nullptr;  // guarded by the bus mutex; null once the thread ended
  std::atomic<int> posted{0};

  ThreadState() : wakeFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
  ~ThreadState() {
    if (wakeFd >= 0) close(wakeFd);
  }
  void Wake() const {
    std::uint64_t one = 1;
    ssize_t ignored = write(wakeFd, &one, sizeof one);
    (void)ignored;
  }
  void ClearWake() const {
    std::uint64_t value;
    ssize_t ignored = read(wakeFd, &value, sizeof value);
    (void)ignored;
  }
};

struct WindowEntry {
  MessageHandler* handler = nullptr;
  std::shared_ptr<ThreadState> thread;
  std::string className;
  std::string title;
  std::string publishedIn;  // folder of the published entry, empty when not published
};

struct Bus {
  std::mutex mutex;
  std::map<HWND, WindowEntry> windows;
  std::uint32_t counter = 0;
  bool cleanupInstalled = false;
};

Bus& TheBus() {
  static Bus* bus = [] {
    auto* b = new Bus;
    std::random_device rd;
    b->counter = rd() & 0x7FFFFFFF;
    return b;
  }();
  return *bus;
}

void RemoveWindowsOf(ThreadState* state);

struct ThreadHolder {
  std::shared_ptr<ThreadState> state;
  ~ThreadHolder() {
    if (!state) return;
    RemoveWindowsOf(state.get());
    ThreadPort* port;
    {
      std::lock_guard<std::mutex> lock(TheBus().mutex);
      port = state->port;
      state->port = nullptr;
    }
    delete port;
    std::deque<std::shared_ptr<SentCall>> left;
    {
      std::lock_guard<std::mutex> lock(state->mutex);
      left.swap(state->sent);
    }
    for (auto& call : left) call->done(false, 0);
  }
};

thread_local ThreadHolder t_thread;

const std::shared_ptr<ThreadState>& CurrentThread() {
  if (!t_thread.state) {
    auto state = std::make_shared<ThreadState>();
    auto* port = new ThreadPort(state.get());
    std::lock_guard<std::mutex> lock(TheBus().mutex);
    state->port = port;
    t_thread.state = std::move(state);
  }
  return t_thread.state;
}

// Runs a message through the handler of a window of the calling thread.
// False when there is no such window (the message is dropped).
bool Dispatch(Msg& msg) {
  MessageHandler* handler = nullptr;
  {
    std::lock_guard<std::mutex> lock(TheBus().mutex);
    auto it = TheBus().windows.find(msg.hwnd);
    if (it != TheBus().windows.end() && it->second.thread == t_thread.state) handler = it->second.handler;
  }
  if (!handler) return false;
  if (!handler->HandleMessage(msg)) msg.result = 0;
  return true;
}

// Handles the messages sent to the thread; true when there was any.
bool DrainSent(ThreadState& self) {
  bool any = false;
  for (;;) {
    std::shared_ptr<SentCall> call;
    {
      std::lock_guard<std::mutex> lock(self.mutex);
      if (self.sent.empty()) return any;
      call = std::move(self.sent.front());
      self.sent.pop_front();
    }
    any = true;
    bool delivered = Dispatch(call->msg);
    call->done(delivered, delivered ? call->msg.result : 0);
  }
}

bool ThreadPort::event(QEvent* e) {
  if (e->type() == PostedEventType()) {
    state_->posted--;
    Dispatch(static_cast<PostedEvent*>(e)->msg);
    return true;
  }
  if (e->type() == SentEventType()) {
    DrainSent(*state_);
    return true;
  }
  return QObject::event(e);
}

// Hands a sent message to the thread of a window. Called with the bus mutex held.
bool QueueSentLocked(const std::shared_ptr<ThreadState>& target, std::shared_ptr<SentCall> call) {
  if (!target->port) return false;
  {
    std::lock_guard<std::mutex> lock(target->mutex);
    target->sent.push_back(std::move(call));
  }
  QCoreApplication::postEvent(target->port, new QEvent(SentEventType()));
  target->Wake();
  return true;
}

// Queues a posted message for a window of this process. *local tells whether
// the handle is one of this process's windows.
bool PostLocal(Msg msg, bool* local) {
  std::lock_guard<std::mutex> lock(TheBus().mutex);
  auto it = TheBus().windows.find(msg.hwnd);
  *local = it != TheBus().windows.end();
  if (!*local || !it->second.thread->port) return false;
  auto& target = it->second.thread;
  target->posted++;
  QCoreApplication::postEvent(target->port, new PostedEvent(std::move(msg)));
  target->Wake();
  return true;
}

std::optional<WindowEntry> LocalWindow(HWND hwnd) {
  std::lock_guard<std::mutex> lock(TheBus().mutex);
  auto it = TheBus().windows.find(hwnd);
  if (it == TheBus().windows.end()) return std::nullopt;
  return it->second;
}

// Milliseconds to the deadline, rounded up so that a wait never ends early;
// -1 for no deadline.
int MillisLeft(std::optional<Clock::time_point> deadline) {
  if (!deadline) return -1;
  auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

std::optional<Clock::time_point> DeadlineAfter(int timeoutMs) {
  if (timeoutMs < 0) return std::nullopt;
  return Clock::now() + std::chrono::milliseconds(timeoutMs);
}

// Waits for a message sent to the calling thread (handled at once), for
// `fd` to become readable, or for the deadline. Returns 1 when fd is
// readable, 0 after a wake-up, -1 at the deadline.
int WaitOnce(ThreadState& self, std::optional<Clock::time_point> deadline, int fd) {
  DrainSent(self);
  const int wait = MillisLeft(deadline);
  if (wait == 0) return -1;
  pollfd fds[2] = {{self.wakeFd, POLLIN, 0}, {fd, POLLIN, 0}};
  int n = poll(fds, fd >= 0 ? 2 : 1, wait);
  if (n < 0 && errno != EINTR) return -1;
  if (fds[0].revents & POLLIN) self.ClearWake();
  if (fd >= 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) return 1;
  return 0;
}

void LogRefusedPeer(const std::string& what, long uid, pid_t pid) {
  LogEvent(EventType::Warning, "Refused " + what + " of process " + std::to_string(pid) + " of user id " +
                                   std::to_string(uid) + ": not this user.");
}

// ---------------------------------------------------------------------------
// The listener of this process.

struct Connection {
  int fd = -1;
  pid_t peerPid = 0;
  std::string buffer;
  std::mutex mutex;
  bool closed = false;

  void Reply(std::uint64_t id, wire::ReplyStatus status, LRESULT result) {
    wire::FrameHeader h;
    h.type = static_cast<std::uint32_t>(wire::FrameType::Reply);
    h.id = id;
    h.status = static_cast<std::uint32_t>(status);
    h.result = result;
    std::lock_guard<std::mutex> lock(mutex);
    if (!closed) wire::WriteAll(fd, wire::EncodeFrame(h), kPostWriteLimitMs);
  }
  void Close() {
    std::lock_guard<std::mutex> lock(mutex);
    if (closed) return;
    closed = true;
    close(fd);
  }
};

void HandleFrame(const std::shared_ptr<Connection>& conn, const wire::FrameHeader& h, std::string data) {
  if (h.type == static_cast<std::uint32_t>(wire::FrameType::Post)) {
    Msg msg;
    msg.hwnd = h.hwnd;
    msg.message = h.message;
    msg.wParam = h.wParam;
    msg.lParam = h.lParam;
    msg.senderPid = conn->peerPid;
    if (h.message == WM_COPYDATA) {
      auto record = std::make_unique<PostedCopyData>(h.dwData, std::move(data));
      msg.lParam = reinterpret_cast<LPARAM>(&record->cds);
      msg.payload = std::move(record);
    }
    bool local;
    PostLocal(std::move(msg), &local);
    return;
  }
  if (h.type != static_cast<std::uint32_t>(wire::FrameType::Send)) return;
  auto call = std::make_shared<SentCall>();
  call->msg.hwnd = h.hwnd;
  call->msg.message = h.message;
  call->msg.wParam = h.wParam;
  call->msg.lParam = h.lParam;
  call->msg.senderPid = conn->peerPid;
  if (h.message == WM_COPYDATA) call->TakeCopyData(h.dwData, std::move(data));
  const std::uint64_t id = h.id;
  call->done = [conn, id](bool delivered, LRESULT result) {
    conn->Reply(id, delivered ? wire::ReplyStatus::Ok : wire::ReplyStatus::NoWindow, result);
  };
  bool queued = false;
  {
    std::lock_guard<std::mutex> lock(TheBus().mutex);
    auto it = TheBus().windows.find(h.hwnd);
    if (it != TheBus().windows.end()) queued = QueueSentLocked(it->second.thread, call);
  }
  if (!queued) conn->Reply(id, wire::ReplyStatus::NoWindow, 0);
}

class Listener {
 public:
  static bool Ensure(const std::string& folder, std::string* error);
  static void Cleanup();

 private:
  Listener(std::string path, int listenFd, int wakeRead, int wakeWrite)
      : path_(std::move(path)), listenFd_(listenFd), wakeRead_(wakeRead), wakeWrite_(wakeWrite) {}
  void Run();
  void Stop();
  bool Accept(std::vector<std::shared_ptr<Connection>>& conns);
  static bool ReadFrom(const std::shared_ptr<Connection>& conn);

  static std::mutex mutex_;
  static Listener* current_;
  static std::string folder_;

  std::string path_;
  int listenFd_;
  int wakeRead_;
  int wakeWrite_;
  std::thread thread_;
};

std::mutex Listener::mutex_;
Listener* Listener::current_ = nullptr;
std::string Listener::folder_;

bool Listener::Ensure(const std::string& folder, std::string* error) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (current_ && folder_ == folder) return true;
  const std::string path = directory::SocketPath(folder, getpid());
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) {
    if (error) *error = "socket path too long: " + path;
    return false;
  }
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  int wake[2] = {-1, -1};
  unlink(path.c_str());
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 64) != 0 ||
      pipe2(wake, O_CLOEXEC) != 0) {
    if (error) *error = "cannot listen on " + path + ": " + std::strerror(errno);
    if (fd >= 0) close(fd);
    return false;
  }
  if (current_) {
    current_->Stop();
    delete current_;
  }
  current_ = new Listener(path, fd, wake[0], wake[1]);
  folder_ = folder;
  current_->thread_ = std::thread([l = current_] { l->Run(); });
  return true;
}

void Listener::Cleanup() {
  // At exit the thread is left to end with the process; only the socket goes.
  std::lock_guard<std::mutex> lock(mutex_);
  if (current_) unlink(current_->path_.c_str());
}

void Listener::Stop() {
  char c = 0;
  ssize_t ignored = write(wakeWrite_, &c, 1);
  (void)ignored;
  thread_.join();
  close(wakeRead_);
  close(wakeWrite_);
}

bool Listener::Accept(std::vector<std::shared_ptr<Connection>>& conns) {
  int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (fd < 0) return errno != EBADF && errno != EINVAL;
  pid_t pid = 0;
  long uid = wire::PeerUid(fd, &pid);
  if (uid != static_cast<long>(getuid())) {
    LogRefusedPeer("a window message connection", uid, pid);
    close(fd);
    return true;
  }
  auto conn = std::make_shared<Connection>();
  conn->fd = fd;
  conn->peerPid = pid;
  conns.push_back(std::move(conn));
  return true;
}

bool Listener::ReadFrom(const std::shared_ptr<Connection>& conn) {
  char buf[65536];
  ssize_t n = recv(conn->fd, buf, sizeof buf, 0);
  if (n < 0) return errno == EAGAIN || errno == EINTR;
  if (n == 0) return false;
  conn->buffer.append(buf, static_cast<size_t>(n));
  for (;;) {
    wire::FrameHeader h;
    std::string data;
    int r = wire::TakeFrame(conn->buffer, &h, &data);
    if (r < 0) return false;
    if (r == 0) return true;
    HandleFrame(conn, h, std::move(data));
  }
}

void Listener::Run() {
  std::vector<std::shared_ptr<Connection>> conns;
  for (;;) {
    std::vector<pollfd> fds = {{wakeRead_, POLLIN, 0}, {listenFd_, POLLIN, 0}};
    for (auto& c : conns) fds.push_back({c->fd, POLLIN, 0});
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[0].revents) break;
    if ((fds[1].revents & POLLIN) && !Accept(conns)) break;
    std::vector<std::shared_ptr<Connection>> keep;
    for (size_t i = 0; i < conns.size(); ++i) {
      bool alive = !(fds[i + 2].revents & (POLLIN | POLLHUP | POLLERR)) || ReadFrom(conns[i]);
      if (alive) keep.push_back(conns[i]);
      else conns[i]->Close();
    }
    conns.swap(keep);
  }
  for (auto& c : conns) c->Close();
  close(listenFd_);
  unlink(path_.c_str());
}

// ---------------------------------------------------------------------------
// Talking to the listener of another process.

// Connects to the listener of process `pid` and checks that it runs as this user.
int ConnectPeer(const std::string& folder, pid_t pid) {
  std::string error;
  int fd = wire::ConnectLocal(directory::SocketPath(folder, pid), &error);
  if (fd < 0) return -1;
  pid_t peerPid = 0;
  long uid = wire::PeerUid(fd, &peerPid);
  if (uid != static_cast<long>(getuid())) {
    LogRefusedPeer("the window message listener", uid, peerPid);
    close(fd);
    return -1;
  }
  return fd;
}

// The kept connections to the listener of one peer process: one for posted
// messages, so that they arrive in the order they were posted, and one for
// sent messages, used by one send at a time (a send made while another is
// waiting, such as one from a handler run during the wait, opens a
// connection of its own for that send).
struct PeerLink {
  std::mutex postMutex;
  int postFd = -1;
  std::mutex sendMutex;
  int sendFd = -1;
  std::string sendBuffer;  // bytes read after the last reply
};

std::shared_ptr<PeerLink> LinkFor(const std::string& socketPath) {
  static std::mutex mutex;
  static auto* links = new std::map<std::string, std::shared_ptr<PeerLink>>;
  std::lock_guard<std::mutex> lock(mutex);
  auto& link = (*links)[socketPath];
  if (!link) link = std::make_shared<PeerLink>();
  return link;
}

// Windows of other processes as resolved from the directory: looked up once
// and kept until a message to them fails. A process's identity is checked
// when a connection to it is made (SO_PEERCRED), and a connection cannot
// outlive its process, so a kept entry never reaches another process.
struct RemotePeer {
  WindowInfo info;
  std::string folder;
};

constexpr std::size_t kKeptPeers = 256;

std::mutex& PeerMutex() {
  static std::mutex mutex;
  return mutex;
}

std::map<HWND, RemotePeer>& Peers() {
  static auto* peers = new std::map<HWND, RemotePeer>;
  return *peers;
}

std::optional<RemotePeer> ResolvePeer(HWND hwnd) {
  {
    std::lock_guard<std::mutex> lock(PeerMutex());
    auto it = Peers().find(hwnd);
    if (it != Peers().end()) return it->second;
  }
  RemotePeer peer;
  peer.folder = WinBusFolder();
  if (peer.folder.empty()) return std::nullopt;
  auto entry = directory::ReadLiveEntry(peer.folder, hwnd);
  if (!entry) return std::nullopt;
  peer.info = *entry;
  std::lock_guard<std::mutex> lock(PeerMutex());
  if (Peers().size() >= kKeptPeers) Peers().clear();
  Peers()[hwnd] = peer;
  return peer;
}

void DropPeer(HWND hwnd) {
  std::lock_guard<std::mutex> lock(PeerMutex());
  Peers().erase(hwnd);
}

// `bytes`: the data of a posted WM_COPYDATA (dwData its number).
bool PostRemote(const RemotePeer& peer, std::uint32_t message, WPARAM wParam, LPARAM lParam,
                std::uint64_t dwData = 0, const std::string* bytes = nullptr) {
  wire::FrameHeader h;
  h.type = static_cast<std::uint32_t>(wire::FrameType::Post);
  h.hwnd = peer.info.hwnd;
  h.message = message;
  h.wParam = wParam;
  h.lParam = lParam;
  h.dwData = dwData;
  const std::string frame = bytes ? wire::EncodeFrame(h, *bytes) : wire::EncodeFrame(h);
  auto link = LinkFor(directory::SocketPath(peer.folder, peer.info.pid));
  std::lock_guard<std::mutex> lock(link->postMutex);
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (link->postFd < 0) link->postFd = ConnectPeer(peer.folder, peer.info.pid);
    if (link->postFd < 0) return false;
    if (wire::WriteAll(link->postFd, frame, kPostWriteLimitMs)) return true;
    close(link->postFd);  // a broken or half-written link is started afresh
    link->postFd = -1;
  }
  return false;
}

// Writes the frame of a send on `fd` and waits for its reply, handling the
// messages sent to this thread meanwhile. `buffer` keeps what was read past
// the reply. 1: answered (ok tells the status), 0: no answer in time, -1: the
// connection failed.
int SendOn(int fd, std::string& buffer, const wire::FrameHeader& h, const std::string& data,
           std::optional<Clock::time_point> deadline, bool* ok, LRESULT* result) {
  if (!wire::WriteAll(fd, wire::EncodeFrame(h, data), MillisLeft(deadline))) return -1;
  ThreadState& self = *CurrentThread();
  for (;;) {
    wire::FrameHeader reply;
    std::string ignored;
    const int r = wire::TakeFrame(buffer, &reply, &ignored);
    if (r < 0) return -1;
    if (r > 0) {
      // Answers to sends that gave up waiting earlier are skipped.
      if (reply.type != static_cast<std::uint32_t>(wire::FrameType::Reply) || reply.id != h.id) continue;
      *ok = reply.status == static_cast<std::uint32_t>(wire::ReplyStatus::Ok);
      if (*ok) *result = reply.result;
      return 1;
    }
    const int w = WaitOnce(self, deadline, fd);
    if (w < 0) return 0;
    if (w == 0) continue;
    char buf[65536];
    const ssize_t n = recv(fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) return -1;
    buffer.append(buf, static_cast<size_t>(n));
  }
}

bool SendRemote(const RemotePeer& peer, std::uint32_t message, WPARAM wParam, LPARAM lParam, int timeoutMs,
                LRESULT* result) {
  static std::atomic<std::uint64_t> nextId{1};
  const auto deadline = DeadlineAfter(timeoutMs);
  wire::FrameHeader h;
  h.type = static_cast<std::uint32_t>(wire::FrameType::Send);
  h.id = nextId++;
  h.hwnd = peer.info.hwnd;
  h.message = message;
  h.wParam = wParam;
  h.lParam = lParam;
  std::string data;
  if (message == WM_COPYDATA) {
    const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (!cds || cds->cbData > wire::kMaxData) return false;
    h.lParam = 0;
    h.dwData = cds->dwData;
    if (cds->cbData) data.assign(static_cast<const char*>(cds->lpData), cds->cbData);
  }
  bool ok = false;
  auto link = LinkFor(directory::SocketPath(peer.folder, peer.info.pid));
  std::unique_lock<std::mutex> kept(link->sendMutex, std::try_to_lock);
  if (!kept.owns_lock()) {
    const int fd = ConnectPeer(peer.folder, peer.info.pid);
    if (fd < 0) return false;
    std::string buffer;
    SendOn(fd, buffer, h, data, deadline, &ok, result);
    close(fd);
    return ok;
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    const bool fresh = link->sendFd < 0;
    if (fresh) {
      link->sendFd = ConnectPeer(peer.folder, peer.info.pid);
      link->sendBuffer.clear();
    }
    if (link->sendFd < 0) return false;
    const int r = SendOn(link->sendFd, link->sendBuffer, h, data, deadline, &ok, result);
    if (r > 0) return ok;
    close(link->sendFd);
    link->sendFd = -1;
    // A kept connection the peer has dropped is tried once afresh; a peer
    // that did not answer in time is not asked again.
    if (r == 0 || fresh) return false;
  }
  return false;
}

bool SendToOtherThread(const std::shared_ptr<ThreadState>& target, Msg msg, int timeoutMs, LRESULT* result) {
  struct Outcome {
    std::mutex mutex;
    bool finished = false;
    bool delivered = false;
    LRESULT result = 0;
  };
  auto outcome = std::make_shared<Outcome>();
  const std::shared_ptr<ThreadState>& self = CurrentThread();
  auto call = std::make_shared<SentCall>();
  call->msg = std::move(msg);
  if (call->msg.message == WM_COPYDATA) {
    const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(call->msg.lParam);
    if (!cds) return false;
    call->TakeCopyData(cds->dwData,
                       cds->cbData ? std::string(static_cast<const char*>(cds->lpData), cds->cbData) : std::string());
  }
  call->done = [outcome, waiter = std::weak_ptr<ThreadState>(self)](bool delivered, LRESULT r) {
    {
      std::lock_guard<std::mutex> lock(outcome->mutex);
      outcome->finished = true;
      outcome->delivered = delivered;
      outcome->result = r;
    }
    if (auto w = waiter.lock()) w->Wake();
  };
  {
    std::lock_guard<std::mutex> lock(TheBus().mutex);
    if (!QueueSentLocked(target, call)) return false;
  }
  const auto deadline = DeadlineAfter(timeoutMs);
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(outcome->mutex);
      if (outcome->finished) {
        if (outcome->delivered) *result = outcome->result;
        return outcome->delivered;
      }
    }
    if (WaitOnce(*self, deadline, -1) < 0) return false;
  }
}

void RemoveWindowsOf(ThreadState* state) {
  std::vector<std::pair<HWND, std::string>> published;
  {
    std::lock_guard<std::mutex> lock(TheBus().mutex);
    for (auto it = TheBus().windows.begin(); it != TheBus().windows.end();) {
      if (it->second.thread.get() != state) {
        ++it;
        continue;
      }
      if (!it->second.publishedIn.empty()) published.emplace_back(it->first, it->second.publishedIn);
      it = TheBus().windows.erase(it);
    }
  }
  for (auto& [hwnd, folder] : published) directory::RemoveEntry(folder, hwnd);
}

void CleanupAtExit() {
  std::vector<std::pair<HWND, std::string>> published;
  {
    std::lock_guard<std::mutex> lock(TheBus().mutex);
    for (auto& [hwnd, w] : TheBus().windows) {
      if (!w.publishedIn.empty()) published.emplace_back(hwnd, w.publishedIn);
    }
  }
  for (auto& [hwnd, folder] : published) directory::RemoveEntry(folder, hwnd);
  Listener::Cleanup();
}

}  // namespace

// ---------------------------------------------------------------------------

std::string WinBusFolder(std::string* error) {
  if (const char* forced = std::getenv("ONDO_WINBUS_DIR"); forced && *forced) {
    std::error_code ec;
    std::filesystem::create_directories(forced, ec);
    if (std::filesystem::is_directory(forced, ec)) return forced;
    if (error) *error = std::string("cannot create ") + forced;
    return std::string();
  }
  std::string runtime = RuntimeFolder(error);
  if (runtime.empty()) return std::string();
  std::string folder = JoinPath(runtime, "winbus");
  return EnsurePrivateFolder(folder, error) ? folder : std::string();
}

HWND RegisterWindow(MessageHandler* handler) {
  if (!handler) return 0;
  const auto& thread = CurrentThread();
  Bus& bus = TheBus();
  std::lock_guard<std::mutex> lock(bus.mutex);
  HWND hwnd;
  do {
    if (++bus.counter == 0) bus.counter = 1;
    hwnd = (static_cast<HWND>(getpid()) << 32) | bus.counter;
  } while (bus.windows.count(hwnd));
  WindowEntry entry;
  entry.handler = handler;
  entry.thread = thread;
  bus.windows.emplace(hwnd, std::move(entry));
  return hwnd;
}

void UnregisterWindow(HWND hwnd) {
  std::string folder;
  {
    std::lock_guard<std::mutex> lock(TheBus().mutex);
    auto it = TheBus().windows.find(hwnd);
    if (it == TheBus().windows.end()) return;
    folder = it->second.publishedIn;
    TheBus().windows.erase(it);
  }
  if (!folder.empty()) directory::RemoveEntry(folder, hwnd);
}

bool PublishWindow(HWND hwnd, const std::string& className, const std::string& title, std::string* error) {
  auto window = LocalWindow(hwnd);
  if (!window) {
    if (error) *error = "not a window of this process";
    return false;
  }
  const std::string folder = WinBusFolder(error);
  if (folder.empty() || !Listener::Ensure(folder, error)) return false;
  {
    std::lock_guard<std::mutex> lock(TheBus().mutex);
    auto it = TheBus().windows.find(hwnd);
    if (it == TheBus().windows.end()) return false;
    if (!it->second.publishedIn.empty() && it->second.publishedIn != folder) {
      directory::RemoveEntry(it->second.publishedIn, hwnd);
    }
    it->second.className = className;
    it->second.title = title;
    it->second.publishedIn = folder;
    if (!TheBus().cleanupInstalled) {
      TheBus().cleanupInstalled = true;
      std::atexit(CleanupAtExit);
    }
  }
  return directory::WriteEntry(folder, WindowInfo{hwnd, getpid(), className, title}, error);
}

bool SetWindowTitle(HWND hwnd, const std::string& title) {
  std::string folder, className;
  {
    std::lock_guard<std::mutex> lock(TheBus().mutex);
    auto it = TheBus().windows.find(hwnd);
    if (it == TheBus().windows.end()) return false;
    it->second.title = title;
    folder = it->second.publishedIn;
    className = it->second.className;
  }
  return folder.empty() || directory::WriteEntry(folder, WindowInfo{hwnd, getpid(), className, title}, nullptr);
}

MessageWindow::MessageWindow(Handler handler) : handler_(std::move(handler)), hwnd_(RegisterWindow(this)) {}

MessageWindow::MessageWindow(const std::string& className, const std::string& title, Handler handler)
    : MessageWindow(std::move(handler)) {
  published_ = PublishWindow(hwnd_, className, title);
}

MessageWindow::~MessageWindow() { UnregisterWindow(hwnd_); }

bool MessageWindow::HandleMessage(Msg& msg) { return handler_ && handler_(msg); }

std::uint32_t RegisterWindowMessage(const std::string& name) {
  if (name.empty() || name.find_first_of("\r\n") != std::string::npos) return 0;
  const std::string folder = WinBusFolder();
  if (folder.empty()) return 0;
  // Numbers never change once in a table, so each table's answers are kept.
  static std::mutex mutex;
  static auto* known = new std::map<std::pair<std::string, std::string>, std::uint32_t>;
  std::lock_guard<std::mutex> lock(mutex);
  auto key = std::make_pair(folder, name);
  if (auto it = known->find(key); it != known->end()) return it->second;
  std::uint32_t number = directory::MessageNumber(folder, name);
  if (number) (*known)[key] = number;
  return number;
}

bool PostMessage(HWND hwnd, std::uint32_t message, WPARAM wParam, LPARAM lParam) {
  return PostMessage(hwnd, message, wParam, lParam, nullptr);
}

bool PostMessage(HWND hwnd, std::uint32_t message, WPARAM wParam, LPARAM lParam,
                 std::unique_ptr<MessagePayload> record) {
  if (message == WM_COPYDATA || hwnd == 0) return false;
  Msg msg;
  msg.hwnd = hwnd;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  msg.payload = std::move(record);
  msg.senderPid = getpid();
  const bool withRecord = msg.payload != nullptr;
  bool local = false;
  if (PostLocal(std::move(msg), &local)) return true;
  if (local || withRecord) return false;
  auto peer = ResolvePeer(hwnd);
  if (!peer) return false;
  if (PostRemote(*peer, message, wParam, lParam)) return true;
  DropPeer(hwnd);
  return false;
}

LRESULT SendMessage(HWND hwnd, std::uint32_t message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  SendMessageTimeout(hwnd, message, wParam, lParam, -1, &result);
  return result;
}

bool SendMessageTimeout(HWND hwnd, std::uint32_t message, WPARAM wParam, LPARAM lParam, int timeoutMs,
                        LRESULT* result) {
  LRESULT ignored = 0;
  if (!result) result = &ignored;
  *result = 0;
  if (hwnd == 0) return false;
  Msg msg;
  msg.hwnd = hwnd;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  msg.senderPid = getpid();
  if (auto window = LocalWindow(hwnd)) {
    if (window->thread == CurrentThread()) {
      if (!Dispatch(msg)) return false;
      *result = msg.result;
      return true;
    }
    return SendToOtherThread(window->thread, std::move(msg), timeoutMs, result);
  }
  auto peer = ResolvePeer(hwnd);
  if (!peer) return false;
  if (SendRemote(*peer, message, wParam, lParam, timeoutMs, result)) return true;
  DropPeer(hwnd);
  return false;
}

bool SendCopyData(HWND hwnd, HWND sender, std::uint64_t dwData, const std::string& bytes, int timeoutMs,
                  LRESULT* result) {
  COPYDATASTRUCT cds;
  cds.dwData = dwData;
  cds.cbData = static_cast<std::uint32_t>(bytes.size());
  cds.lpData = bytes.empty() ? nullptr : bytes.data();
  return SendMessageTimeout(hwnd, WM_COPYDATA, sender, reinterpret_cast<LPARAM>(&cds), timeoutMs, result);
}

bool PostCopyData(HWND hwnd, HWND sender, std::uint64_t dwData, const std::string& bytes) {
  if (hwnd == 0) return false;
  if (LocalWindow(hwnd)) {
    auto record = std::make_unique<PostedCopyData>(dwData, bytes);
    Msg msg;
    msg.hwnd = hwnd;
    msg.message = WM_COPYDATA;
    msg.wParam = sender;
    msg.lParam = reinterpret_cast<LPARAM>(&record->cds);
    msg.payload = std::move(record);
    msg.senderPid = getpid();
    bool local = false;
    return PostLocal(std::move(msg), &local);
  }
  auto peer = ResolvePeer(hwnd);
  if (!peer) return false;
  if (PostRemote(*peer, WM_COPYDATA, sender, 0, dwData, &bytes)) return true;
  DropPeer(hwnd);
  return false;
}

void PumpThreadMessages() {
  const auto& self = CurrentThread();
  DrainSent(*self);
  QCoreApplication::sendPostedEvents(self->port);
  DrainSent(*self);
}

bool WaitThreadMessage(int timeoutMs) {
  ThreadState& self = *CurrentThread();
  const auto deadline = DeadlineAfter(timeoutMs);
  for (;;) {
    if (DrainSent(self) || self.posted > 0) return true;
    if (WaitOnce(self, deadline, -1) < 0) return DrainSent(self) || self.posted > 0;
  }
}

std::vector<WindowInfo> EnumWindows() {
  const std::string folder = WinBusFolder();
  return folder.empty() ? std::vector<WindowInfo>() : directory::ListLive(folder);
}

std::vector<WindowInfo> FindWindows(const std::string& className, const std::string& title) {
  std::vector<WindowInfo> out;
  for (auto& w : EnumWindows()) {
    if ((className.empty() || w.className == className) && (title.empty() || w.title == title)) out.push_back(w);
  }
  return out;
}

HWND FindWindow(const std::string& className, const std::string& title) {
  auto found = FindWindows(className, title);
  return found.empty() ? 0 : found.front().hwnd;
}

namespace {

std::optional<WindowInfo> AnyWindow(HWND hwnd) {
  if (auto local = LocalWindow(hwnd)) return WindowInfo{hwnd, getpid(), local->className, local->title};
  const std::string folder = WinBusFolder();
  if (folder.empty() || hwnd == 0) return std::nullopt;
  return directory::ReadLiveEntry(folder, hwnd);
}

}  // namespace

bool IsWindow(HWND hwnd) { return AnyWindow(hwnd).has_value(); }

pid_t WindowProcessId(HWND hwnd) {
  auto w = AnyWindow(hwnd);
  return w ? w->pid : 0;
}

std::string WindowClassName(HWND hwnd) {
  auto w = AnyWindow(hwnd);
  return w ? w->className : std::string();
}

std::string WindowTitle(HWND hwnd) {
  auto w = AnyWindow(hwnd);
  return w ? w->title : std::string();
}

bool ProcessHasPublishedWindow(pid_t pid) {
  for (auto& w : EnumWindows()) {
    if (w.pid == pid) return true;
  }
  return false;
}

}  // namespace ondo::platform
