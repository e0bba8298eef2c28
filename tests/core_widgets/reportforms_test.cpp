/*
 * Checks the crash query and the logging consent form, both directly and through the calls on
 * ReportHost that show them. Those calls block until the form closes, so the test queues its
 * clicks first and reads the answer and the changed strings or flags afterwards. Build flags,
 * message state, form display and the headless variable are shared by the process, and the fixture
 * restores or resets them after each test.
 */
#include "core/widgets/reportforms.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>
#include <functional>

#include "core/settings/buildidentity.h"
#include "core/logs/logupload.h"
#include "core/messages.h"
#include "core/logs/reporthost.h"

using namespace ondo;

namespace {

class ReportFormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("ONDO_HEADLESS", "0", 1);  // show the forms on the offscreen platform
    InstallReportForms();
    ResetMessageState();
    // Kept because SetNoNet changes flags that later tests in the same process would also see.
    savedFlags = CurrentBuildFlags();
  }
  void TearDown() override {
    ApplyBuildFlags(savedFlags);
    ResetMessageState();
    SetReportFormDisplay({});
    setenv("ONDO_HEADLESS", "1", 1);
  }
  static void SetNoNet(bool on) {
    // Starts from the current flags, so the edition and the rest stay as they are.
    BuildFlags flags = CurrentBuildFlags();
    flags.noNetBuild = on;
    ApplyBuildFlags(flags);
  }
  // Acts on the form once it is up.
  template <class Form>
  static void WhenFormShows(std::function<void(Form&)> act) {
    // Has to be called before the form is opened: the timer then fires inside the form's event
    // loop. The cast fails when another window is on top, and the fatal check stops the action
    // from touching it.
    QTimer::singleShot(0, [act] {
      auto* form = dynamic_cast<Form*>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      EXPECT_EQ(ModalDepth(), 1);
      act(*form);
    });
  }
  BuildFlags savedFlags;
};

TEST_F(ReportFormsTest, CrashQueryFormLayoutWithAndWithoutNetwork) {
  struct Case {
    bool noNet;
    const char* button;
    bool boxesShown;
  } cases[] = {{false, "Submit", true}, {true, "&Ok", false}};
  for (const Case& c : cases) {
    SetNoNet(c.noNet);
    TCrashQueryForm form("Cannot open file.txt", "me@example.org");
    // Child widgets count as visible only once their window is shown, so the visibility checks
    // below need this.
    form.show();
    EXPECT_EQ(form.windowTitle(), "Error");
    EXPECT_EQ(form.MessageLabel->text(), "Cannot open file.txt");
    EXPECT_TRUE(form.MessageLabel->font().bold());
    EXPECT_TRUE(form.NoteMemo->isReadOnly());
    EXPECT_EQ(form.NoteMemo->toPlainText().toStdString(), TCrashQueryForm::NoteText(ReportHost().ProductName(), c.noNet));
    EXPECT_EQ(form.SubmitBtn->text(), c.button);
    EXPECT_EQ(form.DescriptionMemo->isVisible(), c.boxesShown);
    EXPECT_EQ(form.EmailEdit->isVisible(), c.boxesShown);
    EXPECT_EQ(form.EmailNoteLabel->isVisible(), c.boxesShown);
    // The address is filled in even when the field is hidden.
    EXPECT_EQ(form.EmailEdit->text(), "me@example.org");
    if (c.noNet) {
      EXPECT_EQ(form.height(), TCrashQueryForm::kNoNetHeight);
    }
  }
  EXPECT_EQ(TCrashQueryForm::NoteText("Ondo", false),
            "Ondo has experienced a problem and may need to close.\nPlease enter a description of what you were "
            "doing in Ondo when this problem \noccurred. ");
  EXPECT_EQ(TCrashQueryForm::NoteText("Ondo", true), "Ondo has experienced a problem and may need to close.");
}

TEST_F(ReportFormsTest, SubmittedCrashQueryGivesTheTypedTexts) {
  WhenFormShows<TCrashQueryForm>([](TCrashQueryForm& form) {
    form.DescriptionMemo->setPlainText("I was searching");
    form.EmailEdit->setText("new@example.org");
    form.SubmitBtn->click();
  });
  // The email goes both ways: its old value is handed to the form, and the typed one replaces it
  // on submit.
  std::string description, email = "old@example.org";
  EXPECT_TRUE(ReportHost().ShowCrashQuery("Boom", description, email));
  EXPECT_EQ(description, "I was searching");
  EXPECT_EQ(email, "new@example.org");
  EXPECT_EQ(ModalDepth(), 0);

  // Without network "&Ok" only closes the form: nothing is submitted.
  SetNoNet(true);
  WhenFormShows<TCrashQueryForm>([](TCrashQueryForm& form) { form.SubmitBtn->click(); });
  description.clear();
  // The result is false although the button was clicked, and the email keeps its value from the
  // first half.
  EXPECT_FALSE(ReportHost().ShowCrashQuery("Boom", description, email));
  EXPECT_EQ(email, "new@example.org");
}

TEST_F(ReportFormsTest, ConsentFormAnswers) {
  TNagLogForm model;
  struct Case {
    bool yes;
    bool tick;
  } cases[] = {{true, true}, {false, false}, {false, true}};
  // The answer and the tick are independent, so "No" is tried both with and without the tick.
  for (const Case& c : cases) {
    WhenFormShows<TNagLogDialog>([c, &model](TNagLogDialog& form) {
      EXPECT_EQ(form.windowTitle(), "Logging");
      EXPECT_EQ(form.IntroLabel->text().toStdString(), model.IntroText());
      EXPECT_EQ(form.OptionsLabel->text(), TNagLogForm::kOptionsText);
      EXPECT_TRUE(form.LinkLabel->text().contains(TNagLogForm::kLinkText));
      EXPECT_EQ(form.QuestionLabel->text(), TNagLogForm::kQuestion);
      EXPECT_EQ(form.DoNotShowCheck->text(), TNagLogForm::kCheckBoxText);
      EXPECT_TRUE(form.NoBtn->isDefault());
      form.DoNotShowCheck->setChecked(c.tick);
      (c.yes ? form.YesBtn : form.NoBtn)->click();
    });
    // Starts as the opposite of the expected value, so a form that left it untouched would fail
    // the check after the call.
    bool doNotShowAgain = !c.tick;
    EXPECT_EQ(ReportHost().ShowNagLogForm(model, doNotShowAgain), c.yes);
    EXPECT_EQ(doNotShowAgain, c.tick);
  }
}

TEST_F(ReportFormsTest, HeadlessFormsGiveTheirDefaultsAtOnce) {
  // Overrides the value from SetUp. No action is queued here, so a form that did open would block
  // the test.
  setenv("ONDO_HEADLESS", "1", 1);
  std::string description = "before", email = "me@example.org";
  EXPECT_FALSE(ReportHost().ShowCrashQuery("Boom", description, email));
  EXPECT_EQ(description, "before");
  TNagLogForm model;
  bool doNotShowAgain = true;
  EXPECT_FALSE(ReportHost().ShowNagLogForm(model, doNotShowAgain));
  // The flag went in as true, so the default answer is written to it and not merely left alone.
  // The description above, in contrast, keeps its old text.
  EXPECT_FALSE(doNotShowAgain);
  EXPECT_EQ(ModalDepth(), 0);
}

}  // namespace
