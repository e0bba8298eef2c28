#pragma once
// Queued events: how code off the user-interface thread (the scanner thread
// above all) asks the main window to tell the user something. A queued event
// is the registered window message "WM_ONDO_QUEUED_EVENT" with an event code
// in wParam and one value in lParam, posted to every registered window; the
// main window handles the events one at a time, in posting order, each once,
// even while a handler shows a modal box that keeps the message loop running.
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <utility>

#include "core/text/dates.h"
#include "platform/winbus.h"

namespace ondo {

inline constexpr const char* kQueuedEventMessageName = "WM_ONDO_QUEUED_EVENT";

enum QueuedEventCode : int {
  kEventIndexLoadError = 0,
  kEventCommitError = 1,
  kEventDataFilesLarge = 2,      // value: the database id
  kEventNotesNotResponding = 4,
  kEventLowDiskSpace = 5,
  kEventIndexesRebuilt = 6,
  kEventShowPortalSignIn = 7,
  kEventPortalSignInFailed = 8,
  kEventAddressBookSignOn = 9,
  kEventMessengerSignOn = 10,
  kEventNotesPassword = 11,
  kEventOEIndexTooDeep = 12,     // an Outlook Express folder file nests too deep
};

// The message number, the same in every process of the user (registered on
// first use; 0 when the message table cannot be used).
std::uint32_t QueuedEventMessage();

// Adds a window to the recipients unless it is there already.
void RegisterQueuedEventWindow(platform::HWND window);
// Takes a window out of the recipients (when it closes).
void UnregisterQueuedEventWindow(platform::HWND window);
// Posts the event to every recipient in the order of registration; whether
// the last post succeeded (false without recipients).
bool PostQueuedEvent(int code, platform::LPARAM value = 0);
// Posts the event to one window, past the recipient list.
bool PostQueuedEventTo(platform::HWND window, int code, platform::LPARAM value = 0);

// Records posted with messages; the receiver frees them.
class TStringDataStruct : public platform::MessagePayload {
 public:
  explicit TStringDataStruct(std::string text) : text(std::move(text)) {}
  std::string text;
};
class TDateTimeDataStruct : public platform::MessagePayload {
 public:
  explicit TDateTimeDataStruct(TDateTime value) : value(value) {}
  TDateTime value;
};

// The main window's side: takes each arriving event and hands it to the
// handler so that events never nest. An event that arrives while a handler
// is busy (showing a box) waits in the pending list and is taken by the
// handler further up the stack when it returns.
class TQueuedEventQueue {
 public:
  using Handler = std::function<void(int code, platform::LPARAM value)>;
  TQueuedEventQueue(Handler handler, std::function<bool()> closing);

  // For the window's message handler: true when the message was a queued event.
  bool HandleMessage(const platform::Msg& msg);
  void OnQueuedEvent(int code, platform::LPARAM value);

 private:
  Handler handler_;
  std::function<bool()> closing_;
  std::deque<std::pair<int, platform::LPARAM>> pending_;
};

}  // namespace ondo
