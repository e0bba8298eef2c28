// The desktop main window's close, its peers' messages and its status bar,
// in a real window.
#include <unistd.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QTimer>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/exitcodes.h"
#include "core/logs/usagelog.h"
#include "core/mainwindowhandlers.h"
#include "core/messages.h"
#include "core/settings/adminini.h"
#include "core/settings/productregistry.h"
#include "core/singleinstance.h"
#include "core/startupservices.h"
#include "core/widgets/messagewidgets.h"
#include "core/workerthreads.h"
#include "mainwindow/window/appmessage.h"
#include "mainwindow/commands/maincommands.h"
#include "mainwindow/window/mainform.h"
#include "mainwindow/window/traymenu.h"
#include "mainwindow/window/statusbar.h"
#include "mainwindow/window/windowmessages.h"
#include "platform/folders.h"
#include "tests/core/fakethreads.h"
#include "tests/store/index_test_util.h"
#include "tests/support/test_env.h"

namespace ondo {
namespace {

class WindowCloseTest : public test::IndexLibraryTest {
 protected:
  void SetUp() override {
    test::IndexLibraryTest::SetUp();
    path_ = platform::JoinPath(test::TestRoot(), "state.ini");
    // No minimise notice: it would wait for a click.
    std::ofstream(path_) << "[General]\nShowMinimizeAlert=0\n";
    ini_ = std::make_unique<TAdminIni>(path_);
    SetStateIni(ini_.get());
    SetWorkerThreads(std::make_unique<test::TFakeThreads>(true, true, &calls_));
  }
  void TearDown() override {
    SetWorkerThreads(nullptr);
    SetStateIni(nullptr);
    SetProgramClosing(false);
    SetClosingMutex(false);
    SetAppMessageHooks({});
    test::IndexLibraryTest::TearDown();
  }
  std::string path_;
  std::unique_ptr<TAdminIni> ini_;
  std::vector<std::string> calls_;
};

TEST_F(WindowCloseTest, TrayIconOnHidesAndATrayClickBringsItBack) {
  WriteProductRegString("IconInSystemTray", "Yes", true);
  TDesktopMainForm window{TStartupFacts{}};
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.close();
  EXPECT_FALSE(ProgramClosing());
  EXPECT_FALSE(window.isVisible());
  platform::Msg click;
  click.message = WM_SYSTRAY_NOTIFY;
  click.lParam = 0x201;
  click.senderPid = getpid() + 1;  // the tray helper is another process
  EXPECT_TRUE(HandleMainWindowMessage(click));
  EXPECT_TRUE(window.isVisible());
  // A right click shows the tray menu.
  click.lParam = 0x204;
  HandleMainWindowMessage(click);
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(window.Commands()->TrayMenu().isVisible());
  window.Commands()->TrayMenu().hide();
  // The end of the session closes for good, once.
  window.EndSession();
  EXPECT_TRUE(ProgramClosing());
  EXPECT_EQ(RecordedExitCode(), kExitMissingModule);
  const std::size_t saves = std::count(calls_.begin(), calls_.end(), "save states");
  window.close();  // a second close only logs
  EXPECT_EQ(std::count(calls_.begin(), calls_.end(), "save states"), saves);
  EXPECT_EQ(saves, 1u);
  EXPECT_EQ(ReadProductRegString(kMainWindowHandleValue, "", true), "0");
}

TEST_F(WindowCloseTest, ModalWindowRefusesTheClose) {
  TDesktopMainForm window{TStartupFacts{}};
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  bool refused = false;
  QDialog dialog(&window);
  QTimer::singleShot(0, &dialog, [&] {
    window.close();
    refused = !ProgramClosing() && window.isVisible();
    dialog.reject();
  });
  dialog.exec();
  EXPECT_TRUE(refused);
  window.close();
  EXPECT_TRUE(ProgramClosing());
}

// A session end under a box shown over a dialog (an error while adding a
// server, say): both are answered as their cancel would, and the window
// closes, saving, only once the dialogs' callers have their answers.
TEST_F(WindowCloseTest, SessionEndAnswersTheModalWindowsAndClosesAfterThem) {
  TDesktopMainForm window{TStartupFacts{}};
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QDialog dialog(&window);
  QDialog box(&dialog);
  int boxAnswer = -1;
  bool closedUnderTheBox = true;
  QTimer::singleShot(0, &dialog, [&] {
    QTimer::singleShot(0, &box, [&] { window.EndSession(); });
    TDialogForm form(&box);
    boxAnswer = ShowModalTracked(form, mrOk);
    closedUnderTheBox = ProgramClosing();
  });
  TDialogForm form(&dialog);
  const int dialogAnswer = ShowModalTracked(form, mrOk);
  EXPECT_EQ(boxAnswer, QDialog::Rejected);
  EXPECT_EQ(dialogAnswer, QDialog::Rejected);
  EXPECT_FALSE(closedUnderTheBox) << "the window stayed while the dialog waited on its box";
  EXPECT_FALSE(ProgramClosing()) << "nor while the dialog's own loop ran";
  EXPECT_TRUE(QTest::qWaitFor([] { return ProgramClosing(); }));
  EXPECT_EQ(RecordedExitCode(), kExitMissingModule);
  EXPECT_EQ(std::count(calls_.begin(), calls_.end(), "save states"), 1);
  EXPECT_EQ(ReadProductRegString(kMainWindowHandleValue, "", true), "0");
}

TEST_F(WindowCloseTest, HookKeysInTheWindow) {
  TDesktopMainForm window{TStartupFacts{}};
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QLineEdit* edit = window.SearchCombo()->lineEdit();
  edit->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] {
    return QApplication::focusWidget() == edit || QApplication::focusWidget() == window.SearchCombo();
  }));
  QWidget* box = QApplication::focusWidget();
  edit->setText("alpha beta  ");
  edit->setCursorPosition(12);
  QTest::keyClick(box, Qt::Key_Backspace, Qt::ControlModifier);
  EXPECT_EQ(edit->text(), "alpha ");
  // Ctrl+P does nothing; Tab goes to the tab-key handler first.
  int tabs = 0;
  TAppMessageHooks hooks;
  hooks.handleTabKey = [&tabs](bool) { return ++tabs > 0; };
  SetAppMessageHooks(hooks);
  QTest::keyClick(box, Qt::Key_P, Qt::ControlModifier);
  EXPECT_EQ(edit->text(), "alpha ");
  QTest::keyClick(box, Qt::Key_Tab);
  EXPECT_EQ(tabs, 1);
  EXPECT_EQ(QApplication::focusWidget(), box);
  // Esc gives the keyboard to the search box.
  window.ListPane()->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_TRUE(window.SearchCombo()->hasFocus() || window.SearchCombo()->isAncestorOf(QApplication::focusWidget()));
  // F11 switches maximised and normal (the first run starts maximised).
  box->setFocus();
  const bool maximized = window.isMaximized();
  QTest::keyClick(box, Qt::Key_F11);
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.isMaximized() != maximized; }));
  QTest::keyClick(box, Qt::Key_F11);
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.isMaximized() == maximized; }));
  // Enter opens an item only when pressed and released in the list.
  int opened = 0;
  hooks.openFirstSelected = [&opened] { ++opened; };
  hooks.listHasSelection = [] { return true; };
  SetAppMessageHooks(hooks);
  box->setFocus();
  QTest::keyPress(box, Qt::Key_Return);
  window.ListPane()->setFocus();
  QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(opened, 0);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(opened, 1);
  // A press whose release never came (a pop-up menu closed on it) does not
  // hold back the next Enter in the list.
  box->setFocus();
  QTest::keyPress(box, Qt::Key_Return);
  window.ListPane()->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(opened, 2);
  window.close();
}

TEST_F(WindowCloseTest, StatusBarCountAndLink) {
  TDesktopMainForm window{TStartupFacts{}};
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_NE(window.StatusPanels(), nullptr);
  window.UpdateResultCountStatus(-1, 12345);
  EXPECT_EQ(window.StatusPanels()->PanelText(0), "12,345 results found");
  window.UpdateResultCountStatus(4, 12345);
  EXPECT_EQ(window.StatusPanels()->PanelText(0), "5 of 12,345");
  TStatusLinkPanel* link = window.StatusPanels()->LinkPanel();
  link->SetText("file not indexed: $A=too large");
  link->repaint();
  ASSERT_FALSE(link->LinkRect().isNull());
  std::vector<int> pages;
  SetShowOptions([&pages](int page) { pages.push_back(page); });
  // Pressed on the link and released outside: nothing.
  QTest::mousePress(link, Qt::LeftButton, {}, link->LinkRect().center());
  EXPECT_TRUE(link->LinkPressed());
  QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(1, 1));
  EXPECT_TRUE(pages.empty());
  QTest::mouseClick(link, Qt::LeftButton, {}, link->LinkRect().center());
  EXPECT_EQ(pages, std::vector<int>{65537});
  EXPECT_EQ(LastOptionsPageAsked(), 65537);
  SetShowOptions({});
  window.close();
}

}  // namespace
}  // namespace ondo
