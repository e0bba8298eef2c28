#include "core/messages.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "core/logs/usagelog.h"

namespace ondo {
namespace {

std::atomic<int> g_modalDepth{0};

// Raised for its life: lowered on every way out of a box.
class ModalDepthScope {
 public:
  ModalDepthScope() { ++g_modalDepth; }
  ~ModalDepthScope() { --g_modalDepth; }
  ModalDepthScope(const ModalDepthScope&) = delete;
  ModalDepthScope& operator=(const ModalDepthScope&) = delete;
};

MessageContext WithStandIns(MessageContext c) {
  if (!c.serverModeSetting) c.serverModeSetting = [] { return false; };
  if (!c.searchServerListening) c.searchServerListening = [] { return false; };
  if (!c.newEventMessages) {
    c.newEventMessages = [] {
      const std::string v = CurrentUsageLogContext().readGeneral("NewEventViewerMsgs", "0");
      return v == "1" || v == "-1" || v == "true" || v == "True";
    };
  }
  if (!c.setNewEventMessages) {
    c.setNewEventMessages = [](bool on) { CurrentUsageLogContext().writeGeneral("NewEventViewerMsgs", on ? "1" : "0"); };
  }
  return c;
}

std::mutex& StateLock() {
  static std::mutex lock;
  return lock;
}
MessageContext& ContextSlot() {
  static MessageContext context = WithStandIns({});
  return context;
}
MessageContext Context() {
  std::lock_guard<std::mutex> guard(StateLock());
  return ContextSlot();
}

std::mutex& TrackedLock() {
  static std::mutex lock;
  return lock;
}
std::vector<TModalForm*>& TrackedForms() {
  static std::vector<TModalForm*> forms;
  return forms;
}
QWidget* g_mainForm = nullptr;

std::function<std::unique_ptr<TEventLogNotice>()> g_noticeFactory;
std::unique_ptr<TEventLogNotice> g_notice;

const char* CaptionOf(TMsgDlgType type) {
  switch (type) {
    case TMsgDlgType::Warning: return "Warning";
    case TMsgDlgType::Error: return "Error";
    case TMsgDlgType::Information: return "Information";
    case TMsgDlgType::Confirmation: return "Confirm";
    case TMsgDlgType::Custom: break;
  }
  return "";
}

unsigned IconOf(TMsgDlgType type) {
  switch (type) {
    case TMsgDlgType::Warning: return platform::MB_ICONWARNING;
    case TMsgDlgType::Error: return platform::MB_ICONERROR;
    case TMsgDlgType::Information: return platform::MB_ICONINFORMATION;
    case TMsgDlgType::Confirmation: return platform::MB_ICONQUESTION;
    case TMsgDlgType::Custom: break;
  }
  return 0;
}

// The platform's button sets, each with its answers in button order; a
// dialog's set is shown as the first one that holds all its buttons.
struct ButtonSet {
  unsigned style;
  TMsgDlgButtons buttons;
  std::vector<int> answers;
};
const std::vector<ButtonSet>& ButtonSets() {
  static const std::vector<ButtonSet> sets = {
      {platform::MB_OK, mbOK, {mrOk}},
      {platform::MB_YESNO, mbYes | mbNo, {mrYes, mrNo}},
      {platform::MB_OKCANCEL, mbOK | mbCancel, {mrOk, mrCancel}},
      {platform::MB_RETRYCANCEL, mbRetry | mbCancel, {mrRetry, mrCancel}},
      {platform::MB_YESNOCANCEL, mbYes | mbNo | mbCancel, {mrYes, mrNo, mrCancel}},
      {platform::MB_ABORTRETRYIGNORE, mbAbort | mbRetry | mbIgnore, {mrAbort, mrRetry, mrIgnore}},
  };
  return sets;
}

// A message dialog shown through the platform's box as a tracked form.
class DialogForm : public TModalForm {
 public:
  explicit DialogForm(platform::MessageBoxRequest request) : request_(std::move(request)) {}
  int ShowModal() override { return platform::RunMessageBox(request_).answer; }
  QWidget* Widget() const override { return nullptr; }

 private:
  platform::MessageBoxRequest request_;
};

}  // namespace

platform::EventType EventTypeOf(int eventType) {
  if (eventType == 0) return platform::EventType::Error;
  if (eventType == 1) return platform::EventType::Warning;
  return platform::EventType::Information;
}

MessageContext CurrentMessageContext() { return Context(); }

void SetMessageContext(MessageContext context) {
  MessageContext filled = WithStandIns(std::move(context));
  std::lock_guard<std::mutex> guard(StateLock());
  ContextSlot() = std::move(filled);
}

int ModalDepth() { return g_modalDepth.load(); }

void SetEventLogNoticeFactory(std::function<std::unique_ptr<TEventLogNotice>()> factory) {
  g_noticeFactory = std::move(factory);
  g_notice.reset();
}

platform::MessageBoxRequest DialogRequest(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons,
                                          int defaultAnswer, int eventType) {
  platform::MessageBoxRequest request;
  request.text = text;
  request.caption = CaptionOf(type);
  request.defaultAnswer = defaultAnswer;
  request.eventType = EventTypeOf(eventType);
  const auto& sets = ButtonSets();
  const auto set = std::find_if(sets.begin(), sets.end(),
                                [&](const ButtonSet& s) { return (s.buttons & buttons) == buttons; });
  const ButtonSet& chosen = set == sets.end() ? sets.front() : *set;
  request.style = chosen.style | IconOf(type);
  const auto at = std::find(chosen.answers.begin(), chosen.answers.end(), defaultAnswer);
  if (at != chosen.answers.end()) request.style |= static_cast<unsigned>(at - chosen.answers.begin()) << 8;
  return request;
}

int ShowMessageDialog(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons, int /*helpContext*/,
                      int defaultAnswer, bool force, int eventType) {
  ModalDepthScope depth;
  if (!force && Context().searchServerListening()) {
    WriteEventLogEntry(eventType, text);
    return defaultAnswer;
  }
  DialogForm form(DialogRequest(text, type, buttons, defaultAnswer, eventType));
  return ShowModalTracked(form, defaultAnswer, force);
}

int ShowModalTracked(TModalForm& form, int defaultAnswer, bool force) {
  if (!force && Context().serverModeSetting()) return defaultAnswer;
  ModalDepthScope depth;
  {
    std::lock_guard<std::mutex> guard(TrackedLock());
    TrackedForms().push_back(&form);
  }
  struct Untrack {
    TModalForm* form;
    ~Untrack() {
      std::lock_guard<std::mutex> guard(TrackedLock());
      auto& forms = TrackedForms();
      const auto last = std::find(forms.rbegin(), forms.rend(), form);
      if (last != forms.rend()) forms.erase(std::next(last).base());
    }
  } untrack{&form};
  return form.ShowModal();
}

QWidget* TopModalWindow() {
  std::lock_guard<std::mutex> guard(TrackedLock());
  for (auto it = TrackedForms().rbegin(); it != TrackedForms().rend(); ++it) {
    if ((*it)->Widget()) return (*it)->Widget();
  }
  return g_mainForm;
}

void SetApplicationMainForm(QWidget* mainForm) {
  std::lock_guard<std::mutex> guard(TrackedLock());
  g_mainForm = mainForm;
}

QWidget* ApplicationMainForm() {
  std::lock_guard<std::mutex> guard(TrackedLock());
  return g_mainForm;
}

int ShowMessageBox(std::uint64_t owner, const std::string& text, const std::string& caption, unsigned style,
                   int defaultAnswer, bool force, int eventType) {
  ModalDepthScope depth;
  if (!force && Context().serverModeSetting()) {
    WriteEventLogEntry(eventType, text);
    return defaultAnswer;
  }
  platform::MessageBoxRequest request;
  request.owner = owner;
  request.text = text;
  request.caption = caption;
  request.style = style;
  request.defaultAnswer = defaultAnswer;
  request.eventType = EventTypeOf(eventType);
  return platform::RunMessageBox(request).answer;
}

int ShowMessageDialogWithCheck(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons,
                               int defaultAnswer, const std::string& checkBoxCaption, bool& showAgain,
                               bool force, int eventType) {
  if (!force && Context().serverModeSetting()) {
    WriteEventLogEntry(eventType, text);
    return defaultAnswer;
  }
  if (!showAgain) return defaultAnswer;
  platform::MessageBoxRequest request = DialogRequest(text, type, buttons, defaultAnswer, eventType);
  request.checkBoxCaption = checkBoxCaption;
  const platform::MessageBoxReply reply = platform::RunMessageBox(request);
  showAgain = !reply.checkBoxTicked;
  return reply.answer;
}

void WriteEventLogEntry(int eventType, const std::string& text) {
  platform::LogEvent(EventTypeOf(eventType), text);
  Context().setNewEventMessages(true);
  ShowNewEventLogNotice();
}

void ShowNewEventLogNotice() {
  const MessageContext context = Context();
  if (!context.newEventMessages()) return;
  if (!g_notice) {
    if (!g_noticeFactory) return;
    g_notice = g_noticeFactory();
    if (!g_notice) return;
  }
  if (g_notice->IsVisible()) return;
  context.setNewEventMessages(false);
  g_notice->Show();
}

void ResetMessageState() {
  {
    std::lock_guard<std::mutex> guard(TrackedLock());
    TrackedForms().clear();
    g_mainForm = nullptr;
  }
  g_notice.reset();
  g_noticeFactory = nullptr;
  SetMessageContext({});
}

}  // namespace ondo
