/*
 * Checks how message boxes and modal forms are answered when a user is present, when the program
 * is headless and when it runs as a server. The fixture's context supplies the two server
 * switches, a recording display stands in for real boxes and a fake notice counts how often it is
 * shown. Boxes that are not displayed return their default answer and leave an entry in the event
 * log. Most of this state belongs to the process, so it is reset around each test.
 */
#include "core/messages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/logs/usagelog.h"
#include "platform/messagebox.h"
#include "tests/core/logs/usagelog_test.h"

using namespace ondo;
using ::testing::ElementsAre;

namespace {

std::vector<std::string> EventLogLines() {
  std::vector<std::string> lines;
  std::istringstream in(test::ReadFile(platform::EventLogPath()));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Counts its appearances through a pointer into the fixture, so the number does not depend on how
// long the notice lives.
class FakeNotice : public TEventLogNotice {
 public:
  explicit FakeNotice(int* shown) : shown_(shown) {}
  bool IsVisible() const override { return visible; }
  void Show() override {
    visible = true;
    ++*shown_;
  }
  bool visible = false;

 private:
  int* shown_;
};

class MessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMessageState();
    ResetUsageLogState();
    MessageContext context;
    context.serverModeSetting = [this] { return serverMode; };
    context.searchServerListening = [this] { return listening; };
    SetMessageContext(context);
    SetEventLogNoticeFactory([this] {
      auto notice = std::make_unique<FakeNotice>(&noticesShown);
      // Ownership goes to the code that asked for the notice. The fixture keeps only a plain
      // pointer, to close the notice as a user would.
      notice_ = notice.get();
      return notice;
    });
  }
  void TearDown() override {
    // The display points to this fixture, so it is removed before the fixture is destroyed.
    platform::SetMessageBoxDisplay({});
    ResetMessageState();
    // UseDisplay turns headless mode off for the whole process; later tests count on it being on.
    setenv("ONDO_HEADLESS", "1", 1);
  }
  // Boxes are shown by a recording display instead of the headless answer.
  void UseDisplay(int answer, bool tick = false) {
    setenv("ONDO_HEADLESS", "0", 1);
    platform::SetMessageBoxDisplay([this, answer, tick](const platform::MessageBoxRequest& request) {
      shown.push_back(request);
      // Taken while the box is up, as the depth has dropped again by the time the call returns.
      depthWhileShown = ModalDepth();
      return platform::MessageBoxReply{answer, tick};
    });
  }
  bool NewEventMessages() const { return CurrentUsageLogContext().readGeneral("NewEventViewerMsgs", "0") == "1"; }

  bool serverMode = false;
  bool listening = false;
  int noticesShown = 0;
  FakeNotice* notice_ = nullptr;
  std::vector<platform::MessageBoxRequest> shown;
  int depthWhileShown = -1;
};

TEST_F(MessagesTest, HeadlessBoxAnswersItsDefaultWithOneEventLogEntry) {
  // The answer comes from the last argument, not from the buttons: No here, and Cancel for the
  // plain box below.
  EXPECT_EQ(ShowMessageDialog("Disk is full", TMsgDlgType::Error, mbYes | mbNo, 0, mrNo), mrNo);
  EXPECT_EQ(ShowMessageBox(0, "Plain box", "Caption", platform::MB_OKCANCEL, mrCancel), mrCancel);
  const auto lines = EventLogLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_THAT(lines[0], ::testing::EndsWith("\tOndo\tError\tDisk is full"));
  EXPECT_THAT(lines[1], ::testing::EndsWith("\tPlain box"));
  EXPECT_EQ(ModalDepth(), 0);
}

TEST_F(MessagesTest, ServerModeLogsReturnsDefaultAndShowsTheNoticeOnce) {
  UseDisplay(mrYes);
  // The display would answer Yes, so each default answer below also shows that it was not asked.
  listening = true;
  serverMode = true;
  EXPECT_EQ(ShowMessageDialog("first", TMsgDlgType::Error, mbOK | mbCancel, 0, mrCancel), mrCancel);
  EXPECT_EQ(ModalDepth(), 0);  // lowered on the early return too
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(EventLogLines().size(), 1u);
  EXPECT_EQ(noticesShown, 1);
  // The notice itself was shown for this entry, so there is nothing left to mark as new.
  EXPECT_FALSE(NewEventMessages());

  EXPECT_EQ(ShowMessageBox(0, "second", "c", platform::MB_OK, mrOk, false, 1), mrOk);
  EXPECT_EQ(noticesShown, 1);  // still visible: not shown again
  // The notice was already open when the second entry arrived, so the entry is marked as new in
  // the settings instead.
  EXPECT_TRUE(NewEventMessages());
  notice_->visible = false;    // the user closed it
  // With the notice closed, this call shows it again and clears the mark.
  ShowNewEventLogNotice();
  EXPECT_EQ(noticesShown, 2);
  EXPECT_FALSE(NewEventMessages());
  EXPECT_EQ(EventLogLines().size(), 2u);
}

TEST_F(MessagesTest, ForcedDialogIsShownInServerMode) {
  UseDisplay(mrYes);
  listening = true;
  serverMode = true;
  // The last argument forces the dialog past server mode, so the display's Yes comes back in place
  // of the default No.
  EXPECT_EQ(ShowMessageDialog("really?", TMsgDlgType::Confirmation, mbYes | mbNo, 0, mrNo, true), mrYes);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "really?");
  EXPECT_EQ(shown[0].style & platform::MB_TYPEMASK, platform::MB_YESNO);
  // Yes and No are the first and second buttons, so a default of No selects button 2.
  EXPECT_EQ(shown[0].style & platform::MB_DEFMASK, platform::MB_DEFBUTTON2);  // No
  EXPECT_EQ(depthWhileShown, 2);  // the dialog and its tracked form
  EXPECT_EQ(ModalDepth(), 0);
  EXPECT_TRUE(EventLogLines().empty());
}

TEST_F(MessagesTest, ServerModeSettingSkipsTrackedFormsUnlessForced) {
  struct Form : TModalForm {
    int ShowModal() override { return ++shows, mrOk; }
    QWidget* Widget() const override { return nullptr; }
    int shows = 0;
  } form;
  // Only the setting is switched on, without a listening server, and that is enough to skip the
  // form.
  serverMode = true;
  EXPECT_EQ(ShowModalTracked(form, mrCancel), mrCancel);
  EXPECT_EQ(form.shows, 0);
  EXPECT_EQ(ShowModalTracked(form, mrCancel, true), mrOk);
  EXPECT_EQ(form.shows, 1);
}

TEST_F(MessagesTest, TopModalWindowFollowsNestedTrackedForms) {
  // These made-up addresses serve only as identities to compare; the test does not touch what they
  // point to.
  auto* mainForm = reinterpret_cast<QWidget*>(0x1000);
  auto* outerWidget = reinterpret_cast<QWidget*>(0x2000);
  auto* innerWidget = reinterpret_cast<QWidget*>(0x3000);
  SetApplicationMainForm(mainForm);
  std::vector<QWidget*> seen;
  struct Form : TModalForm {
    Form(QWidget* w, std::function<void()> body) : widget(w), body(std::move(body)) {}
    int ShowModal() override {
      body();
      return mrOk;
    }
    QWidget* Widget() const override { return widget; }
    QWidget* widget;
    std::function<void()> body;
  };
  Form inner(innerWidget, [&] { seen.push_back(TopModalWindow()); });
  Form outer(outerWidget, [&] {
    seen.push_back(TopModalWindow());
    ShowModalTracked(inner, mrCancel);
    // The inner form has closed by now, so the outer one must be on top again. After both have
    // closed, the main form is the answer.
    seen.push_back(TopModalWindow());
  });
  ShowModalTracked(outer, mrCancel);
  seen.push_back(TopModalWindow());
  EXPECT_THAT(seen, ElementsAre(outerWidget, innerWidget, outerWidget, mainForm));
}

TEST_F(MessagesTest, CheckBoxDialogHonoursAndClearsTheShowAgainFlag) {
  UseDisplay(mrOk, /*tick=*/true);
  // The user has already asked not to see this box, so the default comes back without display.
  bool showAgain = false;
  EXPECT_EQ(ShowMessageDialogWithCheck("note", TMsgDlgType::Information, mbOK, mrCancel, "Don't show", showAgain),
            mrCancel);
  EXPECT_TRUE(shown.empty());
  showAgain = true;
  EXPECT_EQ(ShowMessageDialogWithCheck("note", TMsgDlgType::Information, mbOK, mrOk, "Don't show", showAgain),
            mrOk);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].checkBoxCaption, "Don't show");
  // The ticked box clears the flag, and the next call would then skip the dialog.
  EXPECT_FALSE(showAgain);
  EXPECT_EQ(depthWhileShown, 0);  // not tracked

  // In server mode nobody can tick the box, so the flag stays set; the text goes to the event log
  // and the display is not asked again.
  serverMode = true;
  showAgain = true;
  EXPECT_EQ(ShowMessageDialogWithCheck("server", TMsgDlgType::Warning, mbOK, mrOk, "x", showAgain), mrOk);
  EXPECT_TRUE(showAgain);
  EXPECT_EQ(shown.size(), 1u);
  EXPECT_EQ(EventLogLines().size(), 1u);
}

TEST_F(MessagesTest, DialogRequestMapsButtonsCaptionAndDefault) {
  // Each row gives the style expected for a set of buttons. The default is chosen by its place in
  // the box: Cancel is second beside OK but third after Yes and No, and a default on the first
  // button adds no flag. Abort with Ignore takes the three-button style, where Ignore is third.
  struct Case {
    TMsgDlgType type;
    TMsgDlgButtons buttons;
    int defaultAnswer;
    unsigned style;
    const char* caption;
  } cases[] = {
      {TMsgDlgType::Warning, mbOK, mrOk, platform::MB_OK | platform::MB_ICONWARNING, "Warning"},
      {TMsgDlgType::Error, mbOK | mbCancel, mrCancel,
       platform::MB_OKCANCEL | platform::MB_ICONERROR | platform::MB_DEFBUTTON2, "Error"},
      {TMsgDlgType::Confirmation, mbYes | mbNo | mbCancel, mrCancel,
       platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON3, "Confirm"},
      {TMsgDlgType::Information, mbRetry | mbCancel, mrRetry,
       platform::MB_RETRYCANCEL | platform::MB_ICONINFORMATION, "Information"},
      {TMsgDlgType::Custom, mbAbort | mbIgnore, mrIgnore, platform::MB_ABORTRETRYIGNORE | platform::MB_DEFBUTTON3, ""},
  };
  for (const Case& c : cases) {
    const auto request = DialogRequest("t", c.type, c.buttons, c.defaultAnswer, 2);
    EXPECT_EQ(request.style, c.style) << c.caption;
    EXPECT_EQ(request.caption, c.caption);
    // The event type does not follow the dialog type: with 2 as the last argument, the Error and
    // Warning rows give Information too.
    EXPECT_EQ(request.eventType, platform::EventType::Information);
  }
}

}  // namespace
