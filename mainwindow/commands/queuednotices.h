#pragma once
// The notices the window shows for queued events from the scanner side
// (core/queuedevents.h): codes 0 to 5 are one-button message dialogs whose
// text is translation ids joined by CR LF, 6 the indexes-rebuilt notice.
// Codes 7 to 11 belong to the portal and Notes sign-on forms: a code whose
// source installed a handler (SetQueuedEventHandler) runs it; the others
// are written to the event log only.
//
// TQueuedNotices takes the window's "WM_ONDO_QUEUED_EVENT" messages (the
// main-window handler table) and shows one notice at a time in arrival
// order; an event that arrives while the program closes is dropped. In
// server mode the dialogs go to the event log (core/messages.h).
// User-interface thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/messages.h"
#include "core/queuedevents.h"

namespace ondo {

struct TQueuedNoticeText {
  TMsgDlgType type = TMsgDlgType::Error;
  std::string text;
};

// The notice of a code; nullopt for a code without a dialog. The
// database's caption names the database of code 2; dataDrive is the data
// folder's drive of code 5.
std::optional<TQueuedNoticeText> QueuedNoticeText(int code, std::int64_t argument, const std::string& productName,
                                                  const std::string& databaseCaption, const std::string& dataDrive);

// The handler of a sign-on code (7 to 11), run in the notice's turn on the
// user-interface thread; empty removes it.
void SetQueuedEventHandler(int code, std::function<void(std::int64_t argument)> handler);

class TQueuedNotices {
 public:
  // The dialog shower (tests give their own); empty: ShowMessageDialog.
  using Shower = std::function<void(const TQueuedNoticeText& notice)>;
  explicit TQueuedNotices(Shower shower = {});
  ~TQueuedNotices();

  // Registers the window for queued events and takes their message.
  void Install(platform::HWND window);
  // One event (code, argument) by the rule above.
  void ShowQueuedEventNotice(int code, std::int64_t argument);

 private:
  void Show(int code, std::int64_t argument);
  Shower shower_;
  TQueuedEventQueue queue_;
  platform::HWND window_ = 0;
};

}  // namespace ondo
