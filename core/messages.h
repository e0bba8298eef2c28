#pragma once
// Message boxes, confirmations and modal forms of the program.
//
// Every box goes through these functions. In server mode (the program runs
// unattended as a search server) nothing waits for a click unless forced:
// the text goes to the event log, the user is told once by a small notice
// that new entries exist, and the caller gets its default answer. Headless
// runs (platform/messagebox.h) answer the default as well, so no unattended
// run ever blocks. ModalDepth counts the boxes and tracked forms being shown.
#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "platform/eventlog.h"
#include "platform/messagebox.h"

class QWidget;

namespace ondo {

enum class TMsgDlgType { Warning, Error, Information, Confirmation, Custom };

enum TMsgDlgBtn : unsigned {
  mbYes = 1u << 0,
  mbNo = 1u << 1,
  mbOK = 1u << 2,
  mbCancel = 1u << 3,
  mbAbort = 1u << 4,
  mbRetry = 1u << 5,
  mbIgnore = 1u << 6,
};
using TMsgDlgButtons = unsigned;

// Modal results: the values of the platform's answers.
enum TModalResult : int {
  mrNone = platform::IDNONE,
  mrOk = platform::IDOK,
  mrCancel = platform::IDCANCEL,
  mrAbort = platform::IDABORT,
  mrRetry = platform::IDRETRY,
  mrIgnore = platform::IDIGNORE,
  mrYes = platform::IDYES,
  mrNo = platform::IDNO,
};

// Event types of the event-log entries: 0 error, 1 warning, else information.
platform::EventType EventTypeOf(int eventType);

// What the functions ask of the rest of the program; the start-up fills it.
struct MessageContext {
  std::function<bool()> serverModeSetting;      // the effective server-mode setting
  std::function<bool()> searchServerListening;  // the search server is listening
  std::function<bool()> newEventMessages;       // [General] "NewEventViewerMsgs"
  std::function<void(bool)> setNewEventMessages;
};
// Members left empty: server mode off, the setting kept in the usage log's
// [General] store.
void SetMessageContext(MessageContext context);
// The context in force (every member set).
MessageContext CurrentMessageContext();

// The count of boxes and tracked forms being shown.
int ModalDepth();

// A form that can be shown modally (a dialog of the widget layer, or a test's).
class TModalForm {
 public:
  virtual ~TModalForm() = default;
  virtual int ShowModal() = 0;
  virtual QWidget* Widget() const = 0;
};

// The notice that tells of new event-log entries.
class TEventLogNotice {
 public:
  virtual ~TEventLogNotice() = default;
  virtual bool IsVisible() const = 0;
  virtual void Show() = 0;
};
// Makes the notice on first use; the widget layer installs one. Without a
// factory no notice is shown and the setting stays as it is.
void SetEventLogNoticeFactory(std::function<std::unique_ptr<TEventLogNotice>()> factory);

int ShowMessageDialog(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext,
                      int defaultAnswer, bool force = false, int eventType = 0);
int ShowModalTracked(TModalForm& form, int defaultAnswer, bool force = false);
// The widget of the most recent tracked form; else the main form's.
QWidget* TopModalWindow();
void SetApplicationMainForm(QWidget* mainForm);
QWidget* ApplicationMainForm();
int ShowMessageBox(std::uint64_t owner, const std::string& text, const std::string& caption, unsigned style,
                   int defaultAnswer, bool force = false, int eventType = 0);
int ShowMessageDialogWithCheck(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons,
                               int defaultAnswer, const std::string& checkBoxCaption, bool& showAgain,
                               bool force = false, int eventType = 0);
void WriteEventLogEntry(int eventType, const std::string& text);
void ShowNewEventLogNotice();

// The platform request for a message dialog (caption by dialog type, the
// button set and the default button of the answer).
platform::MessageBoxRequest DialogRequest(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons,
                                          int defaultAnswer, int eventType);

// Back to the start state: no tracked forms, no notice (for tests).
void ResetMessageState();

}  // namespace ondo
