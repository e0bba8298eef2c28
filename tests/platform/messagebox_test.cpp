/*
 * Checks who answers a message box: the request's default answer when headless, or else an
 * installed display hook. Boxes that nobody sees must leave their text in the event log, while
 * shown ones must not. The environment variables and the hook belong to the whole process, so two
 * scope classes change them and put them back. The log is searched for particular texts and never
 * compared as a whole, because entries pile up across cases.
 */
#include "platform/messagebox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/eventlog.h"

using namespace ondo::platform;

namespace {

// Sets (or, with null, removes) an environment variable for one scope.
class ScopedEnv {
 public:
  // Only the pointer to the name is kept, so it must outlive the object; the tests pass string
  // literals.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied because setenv may invalidate the pointer from getenv. An empty
    // optional means the variable was not set, which differs from set but empty.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Reads the log anew on each call; a log that does not exist yet gives an empty string.
std::string EventLogText() {
  std::ifstream in(EventLogPath());
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Installs a display hook for one scope and counts its calls.
class ScopedDisplay {
 public:
  explicit ScopedDisplay(MessageBoxReply reply) {
    // The hook captures this, so the object must stay at its address until the destructor puts the
    // previous hook back.
    previous_ = SetMessageBoxDisplay([this, reply](const MessageBoxRequest& request) {
      ++calls;
      seen = request;
      return reply;
    });
  }
  ~ScopedDisplay() { SetMessageBoxDisplay(previous_); }
  int calls = 0;
  MessageBoxRequest seen;

 private:
  MessageBoxDisplay previous_;
};

}  // namespace

// This test program has a plain (non-GUI) Qt application object.
TEST(MessageBox, HeadlessDetection) {
  struct Case {
    const char* headless;
    const char* display;
    const char* wayland;
    bool want;
  } cases[] = {
      {"1", ":0", "wayland-0", true},   // forced
      {nullptr, nullptr, nullptr, true},  // no display at all
      {nullptr, "", "", true},
      {nullptr, ":0", nullptr, true},  // a display, but no GUI application
      {nullptr, nullptr, "wayland-0", true},
      {"", ":0", nullptr, true},
      {"0", nullptr, nullptr, false},  // detection turned off
  };
  for (const Case& c : cases) {
    // The three variables are restored at the end of each pass, so no row sees the values of the
    // one before.
    ScopedEnv h("ONDO_HEADLESS", c.headless), d("DISPLAY", c.display), w("WAYLAND_DISPLAY", c.wayland);
    EXPECT_EQ(IsHeadless(), c.want) << (c.headless ? c.headless : "-") << " " << (c.display ? c.display : "-");
  }
}

TEST(MessageBox, HeadlessAnswersTheDefaultAndLogsTheText) {
  // The hook would answer IDNO with a ticked box, which no case below expects, so a reply coming
  // from it would show.
  ScopedDisplay display({IDNO, true});
  struct Case {
    unsigned style;
    int defaultAnswer;
    EventType type;
    const char* typeName;
  } cases[] = {
      {MB_OK | MB_ICONERROR, IDOK, EventType::Error, "Error"},
      {MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON3, IDCANCEL, EventType::Warning, "Warning"},
      {MB_YESNO, IDYES, EventType::Information, "Information"},
  };
  for (const Case& c : cases) {
    MessageBoxRequest request;
    // The number makes the text differ per case, so an entry logged by an earlier case cannot
    // satisfy the search.
    request.text = "Can't start new Ondo until previous finishes closing. " + std::to_string(c.defaultAnswer);
    request.caption = "Ondo";
    request.style = c.style;
    request.defaultAnswer = c.defaultAnswer;
    request.eventType = c.type;
    request.checkBoxCaption = "Don't show this again";
    const MessageBoxReply reply = RunMessageBox(request);
    EXPECT_EQ(reply.answer, c.defaultAnswer);
    EXPECT_FALSE(reply.checkBoxTicked);
    EXPECT_NE(EventLogText().find(std::string("\t") + c.typeName + "\t" + request.text + "\n"), std::string::npos)
        << EventLogText();
  }
  EXPECT_EQ(display.calls, 0);
}

TEST(MessageBox, WithADisplayTheHookAnswers) {
  // Detection has to be off here, because this program has no GUI application and would otherwise
  // count as headless.
  ScopedEnv on("ONDO_HEADLESS", "0");
  {
    // No hook installed yet: still the default, still logged.
    MessageBoxDisplay none = SetMessageBoxDisplay(nullptr);
    MessageBoxRequest request;
    request.text = "no hook yet";
    request.defaultAnswer = IDRETRY;
    EXPECT_EQ(RunMessageBox(request).answer, IDRETRY);
    EXPECT_NE(EventLogText().find("no hook yet"), std::string::npos);
    SetMessageBoxDisplay(none);
  }
  ScopedDisplay display({IDNO, true});
  MessageBoxRequest request;
  request.owner = 42;
  request.text = "Please close Ondo before attempting to un-install.";
  request.caption = "Ondo";
  request.style = MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2;
  // The default differs from the hook's IDNO, so the reply shows which of the two answered.
  request.defaultAnswer = IDYES;
  request.checkBoxCaption = "Don't ask again";
  const MessageBoxReply reply = RunMessageBox(request);
  EXPECT_EQ(reply.answer, IDNO);
  EXPECT_TRUE(reply.checkBoxTicked);
  ASSERT_EQ(display.calls, 1);
  EXPECT_EQ(display.seen.owner, 42u);
  EXPECT_EQ(display.seen.text, request.text);
  EXPECT_EQ(display.seen.caption, "Ondo");
  EXPECT_EQ(display.seen.style, request.style);
  EXPECT_EQ(display.seen.defaultAnswer, IDYES);
  EXPECT_EQ(display.seen.checkBoxCaption, "Don't ask again");
  EXPECT_EQ(EventLogText().find(request.text), std::string::npos) << "a shown box is not logged";

  // ONDO_HEADLESS=1 wins over an installed hook.
  ScopedEnv off("ONDO_HEADLESS", "1");
  // The count stays at 1, so the hook was passed over. The inner variable scope ends first and
  // brings back "0" before the outer one restores the original value.
  EXPECT_EQ(RunMessageBox(request).answer, IDYES);
  EXPECT_EQ(display.calls, 1);
}
