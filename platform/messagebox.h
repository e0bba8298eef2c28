#pragma once
// The one routine every message box of the program goes through.
//
// With no display to show a box on, nothing may wait for a click: the text
// goes to the event log and the caller gets its default answer at once. With
// a display, the box is shown by the display hook that the widget layer
// installs; until one is installed boxes behave as with no display.
//
// Headless (IsHeadless) when ONDO_HEADLESS is "1", when neither DISPLAY nor
// WAYLAND_DISPLAY is set, when the process has no Qt GUI application object,
// or when that runs on the "offscreen" or "minimal" platform. ONDO_HEADLESS
// "0" turns the detection off, so that tests can drive boxes on the offscreen
// platform.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/eventlog.h"

namespace ondo::platform {

// Message-box style: one button set, one icon and one default button, or'ed.
enum MessageBoxStyle : unsigned {
  MB_OK = 0x0,
  MB_OKCANCEL = 0x1,
  MB_ABORTRETRYIGNORE = 0x2,
  MB_YESNOCANCEL = 0x3,
  MB_YESNO = 0x4,
  MB_RETRYCANCEL = 0x5,
  MB_TYPEMASK = 0xF,

  MB_ICONERROR = 0x10,
  MB_ICONQUESTION = 0x20,
  MB_ICONWARNING = 0x30,
  MB_ICONINFORMATION = 0x40,
  MB_ICONMASK = 0xF0,

  MB_DEFBUTTON1 = 0x000,
  MB_DEFBUTTON2 = 0x100,
  MB_DEFBUTTON3 = 0x200,
  MB_DEFMASK = 0xF00,

  MB_TOPMOST = 0x40000,
};

// The answers: the button that closed the box.
enum MessageBoxAnswer : int {
  IDNONE = 0,
  IDOK = 1,
  IDCANCEL = 2,
  IDABORT = 3,
  IDRETRY = 4,
  IDIGNORE = 5,
  IDYES = 6,
  IDNO = 7,
};

struct MessageBoxRequest {
  uint64_t owner = 0;  // window handle of the owner, 0 for none
  std::string text;
  std::string caption;
  unsigned style = MB_OK;
  int defaultAnswer = IDOK;
  EventType eventType = EventType::Information;  // kind of event-log entry
  std::string checkBoxCaption;                   // a check box under the text when not empty
};

struct MessageBoxReply {
  int answer = IDNONE;
  bool checkBoxTicked = false;
};

using MessageBoxDisplay = std::function<MessageBoxReply(const MessageBoxRequest&)>;

bool IsHeadless();

// Installs the hook that shows boxes on the display (an empty one removes
// it); returns the hook it replaces.
MessageBoxDisplay SetMessageBoxDisplay(MessageBoxDisplay display);

// Shows the box through the display hook, or, headless or without a hook,
// writes the text to the event log and answers the default (check box left
// unticked).
MessageBoxReply RunMessageBox(const MessageBoxRequest& request);

}  // namespace ondo::platform
