/*
 * Works the small dialogs through their public controls and checks what they show, answer and
 * store. Message boxes are collected in the messages list, so a test can compare them and none
 * waits for a person.
 */
#include "panes/dialogs/smalldialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <fstream>
#include <gtest/gtest.h>

#include "core/settings/adminini.h"
#include "tests/panes_widgets/widget_fixture.h"

namespace ondo {
namespace {

class SmallDialogsTest : public test::DialogTest {};

TEST_F(SmallDialogsTest, TheHelpWindowShowsTheFileAndItsTitleFallsBackToTheCaption) {
  const std::string page = UseDataFolder() + "/about.html";
  // The temporary stream closes at the end of this statement, so the page is complete on disk
  // before the form opens it.
  std::ofstream(page) << "<html><body><p>About this program</p></body></html>";
  THelpAboutForm empty("About", "", page);
  EXPECT_EQ(empty.windowTitle(), "About");
  EXPECT_EQ(empty.BannerTitle->text(), "About");
  EXPECT_TRUE(empty.browser->toPlainText().contains("About this program"));
  THelpAboutForm titled("Help", "Release Notes", "http://example.invalid/notes.html");
  EXPECT_EQ(titled.BannerTitle->text(), "Release Notes");
  EXPECT_TRUE(titled.browser->toPlainText().isEmpty());  // no network behind the text browser
}

TEST_F(SmallDialogsTest, TheMinimiseNoticeStoresWhetherToShowItAgain) {
  for (bool tick : {true, false}) {
    TAlertMinForm notice;
    // Without the graphics module the picture is missing: one error box.
    EXPECT_EQ(messages, std::vector<std::string>{"Error loading resources. Please re-install."});
    // Emptied so that the second pass can again expect exactly one message.
    messages.clear();
    EXPECT_TRUE(notice.Label1->text().contains("continue to run in the background"));
    notice.NoShowAgainCheck->setChecked(tick);
    notice.OKButton->click();
    EXPECT_EQ(notice.result(), QDialog::Accepted);
    // The setting is the opposite of the box: a tick is to read back as false.
    EXPECT_EQ(StateIni()->ReadBool("General", "ShowMinimizeAlert", !tick), !tick) << tick;
  }
}

TEST_F(SmallDialogsTest, TheAttachmentsNoticeAnswersByItsButtons) {
  for (const auto& [button, answer] :
       {std::pair{0, TAttachmentsIndexingDialog::kEmailOptions}, {1, TAttachmentsIndexingDialog::kFileExtensions},
        {2, TAttachmentsIndexingDialog::kReturn}}) {
    TAttachmentsIndexingDialog dialog;
    QPushButton* buttons[] = {dialog.EmailButton, dialog.WhitelistButton, dialog.AttachmentsButton};
    // exec blocks in its own event loop, so the click has to be queued beforehand; it is delivered
    // once that loop runs.
    QTimer::singleShot(0, buttons[button], &QPushButton::click);
    EXPECT_EQ(dialog.exec(), answer);
  }
}

TEST_F(SmallDialogsTest, ResumingTheParkedThreadRunsPendingEvents) {
  bool ran = false;
  // A zero timer fires only when events are processed. The test runs no loop of its own, so the
  // flag shows that ResumeParkedThread did.
  QTimer::singleShot(0, [&ran] { ran = true; });
  ResumeParkedThread();
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace ondo
