/*
 * Checks the Qt message boxes and the notice about new messages on real widgets. A box blocks its
 * caller, so each box test first queues the action that will inspect and click it, then makes the
 * call and checks the answer. The box display, the message state and the headless variable belong
 * to the whole process, and the fixture sets and resets them around each test.
 */
#include "core/widgets/messagewidgets.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>

using namespace ondo;

namespace {

class MessageWidgetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("ONDO_HEADLESS", "0", 1);  // show boxes on the offscreen platform
    ResetMessageState();
    InstallMessageWidgets();
  }
  void TearDown() override {
    // An empty display takes the widgets out again, so later tests do not open boxes.
    platform::SetMessageBoxDisplay({});
    ResetMessageState();
    setenv("ONDO_HEADLESS", "1", 1);
  }
  // Acts on the box once it is up.
  static void WhenBoxShows(std::function<void(QMessageBox&)> act) {
    // The timer fires in the box's own event loop, after this function has returned, so the action
    // is captured by value.
    QTimer::singleShot(0, [act] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      act(*box);
    });
  }
};

TEST_F(MessageWidgetsTest, DialogShowsTextButtonsAndDefault) {
  WhenBoxShows([](QMessageBox& box) {
    EXPECT_EQ(box.text(), "Delete it?");
    EXPECT_EQ(box.windowTitle(), "Confirm");
    EXPECT_EQ(box.standardButtons(), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(box.defaultButton(), box.button(QMessageBox::No));
    // The depth is 2 while this box is up and has to be back at 0 after the call.
    EXPECT_EQ(ModalDepth(), 2);
    box.defaultButton()->click();
  });
  EXPECT_EQ(ShowMessageDialog("Delete it?", TMsgDlgType::Confirmation, mbYes | mbNo | mbCancel, 0, mrNo), mrNo);
  EXPECT_EQ(ModalDepth(), 0);
}

TEST_F(MessageWidgetsTest, TickedCheckBoxClearsShowAgain) {
  WhenBoxShows([](QMessageBox& box) {
    ASSERT_NE(box.checkBox(), nullptr);
    EXPECT_EQ(box.checkBox()->text(), "Don't show this message again.");
    box.checkBox()->setChecked(true);
    box.button(QMessageBox::Ok)->click();
  });
  // Passed by reference: the ticked check box turns it to false, although the answer is still the
  // button's.
  bool showAgain = true;
  EXPECT_EQ(ShowMessageDialogWithCheck("Exchange again", TMsgDlgType::Information, mbOK, mrOk,
                                       "Don't show this message again.", showAgain),
            mrOk);
  EXPECT_FALSE(showAgain);
}

TEST_F(MessageWidgetsTest, NewMessagesNotice) {
  TNewEventViewerMsgsDlg notice;
  EXPECT_EQ(notice.windowTitle(), "New Messages");
  EXPECT_EQ(notice.size(), QSize(310, 125));
  EXPECT_TRUE(notice.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(notice.OKBtn->isDefault());
  EXPECT_EQ(notice.LaunchBtn->text(), "Launch Event Viewer");
  EXPECT_NE(notice.findChild<QLabel*>()->text().indexOf("Click \"Launch Event Viewer\" to view."), -1);
  // The notice is shown without blocking, so its button can be clicked straight from the test.
  notice.show();
  notice.OKBtn->click();
  EXPECT_FALSE(notice.isVisible());
}

}  // namespace
