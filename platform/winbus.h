#pragma once
// Window messages between objects of this process and windows of other
// processes of the same user.
//
// A "window" is any object of this process that registers a MessageHandler;
// it gets an opaque 64-bit handle and belongs to the thread that registered
// it. Its messages are handled on that thread:
//   - posted messages arrive as Qt events through the thread's event loop
//     (or PumpThreadMessages on a thread without one), in posting order;
//   - a message sent from the same thread is a direct call; one sent from
//     another thread or process is handed to the owning thread and the sender
//     waits for the result, handling messages sent to its own windows
//     meanwhile (so two windows may send to each other without a dead-lock).
//
// A window can be published with a class name and a title in the per-user
// directory of published windows (a folder "winbus" in the 0700 runtime
// folder; ONDO_WINBUS_DIR names another folder, for tests only). Each process
// that publishes a window runs a listener on a local socket in that folder;
// posts and sends to windows of other processes travel over it as framed
// messages. Peers of another user are refused (and logged to the event log).
// Windows of other processes are reached only when published.
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ondo::platform {

using HWND = std::uint64_t;
using WPARAM = std::uint64_t;
using LPARAM = std::int64_t;
using LRESULT = std::int64_t;

constexpr std::uint32_t WM_NULL = 0x0000;
constexpr std::uint32_t WM_CLOSE = 0x0010;
constexpr std::uint32_t WM_COPYDATA = 0x004A;
constexpr std::uint32_t WM_USER = 0x0400;
constexpr std::uint32_t kFirstRegisteredMessage = 0xC000;
constexpr std::uint32_t kLastRegisteredMessage = 0xFFFF;

// The record that lParam of WM_COPYDATA points at. In a handler it is valid
// only during the call.
struct COPYDATASTRUCT {
  std::uint64_t dwData = 0;
  std::uint32_t cbData = 0;
  const void* lpData = nullptr;
};

// Base of records passed by pointer with a posted message (see PostMessage
// with a record).
class MessagePayload {
 public:
  virtual ~MessagePayload() = default;
};

struct Msg {
  HWND hwnd = 0;
  std::uint32_t message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  LRESULT result = 0;
  // The record posted with the message, when there is one. It is freed after
  // the handler returns unless the handler takes it (payload.release()).
  std::unique_ptr<MessagePayload> payload;
  // The process that posted or sent the message, as the message layer saw
  // it: this process's id for messages from within it, the peer credentials
  // of the connection for messages from another process.
  pid_t senderPid = 0;
};

class MessageHandler {
 public:
  virtual ~MessageHandler() = default;
  // Returns false to leave the message to the default handling (result 0).
  virtual bool HandleMessage(Msg& msg) = 0;
};

// Registers `handler` as a window of the calling thread. The handler must
// outlive the registration.
HWND RegisterWindow(MessageHandler* handler);
// Removes the window (and its published entry). Call it on the owning thread.
// Messages still queued for it are dropped, their records freed.
void UnregisterWindow(HWND hwnd);
// Publishes a window of this process with a class name and a title, and
// starts this process's listener. False, with a reason, when the directory
// or the listener cannot be set up.
bool PublishWindow(HWND hwnd, const std::string& className, const std::string& title,
                   std::string* error = nullptr);
// Changes the title of a window of this process (published or not).
bool SetWindowTitle(HWND hwnd, const std::string& title);

// A window owning its registration, handling messages with a function.
class MessageWindow : public MessageHandler {
 public:
  using Handler = std::function<bool(Msg&)>;
  explicit MessageWindow(Handler handler = {});
  // Registers and publishes with the class name and title.
  MessageWindow(const std::string& className, const std::string& title, Handler handler);
  ~MessageWindow() override;
  MessageWindow(const MessageWindow&) = delete;
  MessageWindow& operator=(const MessageWindow&) = delete;

  HWND Handle() const { return hwnd_; }
  bool Published() const { return published_; }
  void SetHandler(Handler handler) { handler_ = std::move(handler); }
  bool HandleMessage(Msg& msg) override;

 private:
  Handler handler_;
  HWND hwnd_ = 0;
  bool published_ = false;
};

// Registered messages: the same name gives the same number (0xC000..0xFFFF)
// in every process of the user. 0 when the name is empty or has a line break,
// or the table cannot be used or is full.
std::uint32_t RegisterWindowMessage(const std::string& name);

// Queues the message for the window. False when the window does not exist
// (or no longer does), its process cannot be reached, or the message is
// WM_COPYDATA (sent, or posted with PostCopyData).
bool PostMessage(HWND hwnd, std::uint32_t message, WPARAM wParam, LPARAM lParam);
// Posts with a record that the receiving side owns: the caller puts the
// record's address into wParam or lParam as the message defines; the record
// reaches the handler in Msg::payload and is freed when the message cannot be
// delivered. Windows of this process only.
bool PostMessage(HWND hwnd, std::uint32_t message, WPARAM wParam, LPARAM lParam,
                 std::unique_ptr<MessagePayload> record);

// Sends the message and waits for the handler's result without a limit (a
// window of a process that ends gives 0). For WM_COPYDATA lParam points at a
// COPYDATASTRUCT and wParam is usually the sending window.
LRESULT SendMessage(HWND hwnd, std::uint32_t message, WPARAM wParam, LPARAM lParam);
// The same with a limit in milliseconds (negative: none). False when the
// window does not exist, its process cannot be reached or does not answer in
// time; *result then is 0.
bool SendMessageTimeout(HWND hwnd, std::uint32_t message, WPARAM wParam, LPARAM lParam, int timeoutMs,
                        LRESULT* result);
// WM_COPYDATA with the sender's window in wParam and the bytes in a record.
bool SendCopyData(HWND hwnd, HWND sender, std::uint64_t dwData, const std::string& bytes, int timeoutMs,
                  LRESULT* result);

// Posts WM_COPYDATA: the bytes travel with the message, in posting order with
// the other posted messages to the window, and reach the handler as a
// COPYDATASTRUCT in lParam (valid during the call); wParam is the sender's
// window; the handler's result goes nowhere. False as for PostMessage.
bool PostCopyData(HWND hwnd, HWND sender, std::uint64_t dwData, const std::string& bytes);

// Messages of the calling thread's windows, for threads that drive their own
// loop: handles every message already waiting (sent ones first).
void PumpThreadMessages();
// Waits up to timeoutMs for a message to a window of the calling thread;
// messages sent meanwhile are handled at once, posted ones are left for
// PumpThreadMessages or the event loop. The wait ends as soon as a sent
// message has been handled or a posted one waits (true), else at the limit
// (false). A negative time-out waits without a limit.
bool WaitThreadMessage(int timeoutMs);

// Published windows of live processes of this user, oldest first.
struct WindowInfo {
  HWND hwnd = 0;
  pid_t pid = 0;
  std::string className;
  std::string title;
};
std::vector<WindowInfo> EnumWindows();
// Every published window whose class and title equal the ones given; an empty
// class or title matches any.
std::vector<WindowInfo> FindWindows(const std::string& className, const std::string& title);
// The first of FindWindows, or 0.
HWND FindWindow(const std::string& className, const std::string& title);
// A registered window of this process, or a published window of a live process.
bool IsWindow(HWND hwnd);
// The process of a window (0 when there is no such window).
pid_t WindowProcessId(HWND hwnd);
std::string WindowClassName(HWND hwnd);
std::string WindowTitle(HWND hwnd);
// True when some live published window belongs to process `pid`.
bool ProcessHasPublishedWindow(pid_t pid);

// The folder of the published windows, the sockets and the message table.
std::string WinBusFolder(std::string* error = nullptr);

}  // namespace ondo::platform
