// The main search box's events through a real combo box: key-ups run the
// search when the text changed, Shift and ";" texts run none, the web tab
// runs only on Enter, Escape clears, the program's own text changes are no
// edits, and binding moves the box to another window.
#include "mainwindow/searchbar/searchcombo.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <memory>

namespace ondo {
namespace {

struct FakeTarget : TSearchComboTarget {
  void GoButtonClick() override { ++searches; }
  void StartFocusToTreeTimer() override { ++treeTimers; }
  void ClearButtonClick() override { ++clears; }
  int32_t CurrentTabId() override { return tabId; }
  int32_t DesktopHeaderTabId() override { return tabId; }
  void PingWebEngineHost() override { ++pings; }
  void ClearFocusFlags() override { ++flagClears; }
  void SearchTextChanged(int) override { ++changes; }
  void NoteSearchEntered(int) override { ++enters; }
  void RecordUse() override { ++uses; }
  void FocusListPane() override { ++listFocus; }
  bool TakePimPreviewDeferred() override { return std::exchange(pimDeferred, false); }
  void UpdateRightPane() override { ++rightPane; }
  bool FocusInEmailBrowser() override { return false; }
  bool FocusInListPane() override { return false; }
  void FocusEmailBrowser() override {}
  int32_t tabId = 0;
  bool pimDeferred = false;
  int searches = 0, treeTimers = 0, clears = 0, pings = 0, flagClears = 0, changes = 0, enters = 0, uses = 0,
      listFocus = 0, rightPane = 0;
};

int NoKeysHeld() { return 0; }

class SearchBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    box_ = std::make_unique<QComboBox>();
    box_->setEditable(true);
    box_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box_.get()));
    LastSearchedText().clear();
    SetPressedKeyCounter(&NoKeysHeld);
    SetSearchComboTarget(0, &target_);
    BindMainSearchCombo(box_.get(), 0);
  }
  void TearDown() override {
    SetSearchComboTarget(0, nullptr);
    SetSearchComboTarget(1, nullptr);
    SetPressedKeyCounter(nullptr);
    box_.reset();
  }
  // Keys go to the box, the edit's focus proxy, as the display sends them.
  QWidget* Edit() const { return box_.get(); }

  std::unique_ptr<QComboBox> box_;
  FakeTarget target_;
};

TEST_F(SearchBoxTest, EachChangedKeyUpRunsOneSearch) {
  QTest::keyClicks(Edit(), "abc");
  EXPECT_EQ(target_.searches, 3);
  EXPECT_EQ(target_.changes, 3);
  EXPECT_EQ(target_.uses, 3);
  EXPECT_EQ(LastSearchedText(), "abc");
  // A Shift press and release leaves the text as it was: no search.
  QTest::keyPress(Edit(), Qt::Key_Shift);
  QTest::keyRelease(Edit(), Qt::Key_Shift);
  EXPECT_EQ(target_.searches, 3);
  // Backspace changes the text: one more.
  QTest::keyClick(Edit(), Qt::Key_Backspace);
  EXPECT_EQ(target_.searches, 4);
  // Down moves to the list.
  QTest::keyClick(Edit(), Qt::Key_Down);
  EXPECT_EQ(target_.listFocus, 1);
}

TEST_F(SearchBoxTest, SemicolonTextsAndTheWebTabRunNoSearchWhileTyping) {
  QTest::keyClicks(Edit(), ";x");
  EXPECT_EQ(target_.searches, 0);
  EXPECT_EQ(LastSearchedText(), "") << "stopped before the text was taken";
  box_->lineEdit()->clear();
  target_.tabId = kWebSearchTabId;
  QTest::keyClicks(Edit(), "web");
  EXPECT_EQ(target_.searches, 0);
  EXPECT_EQ(target_.pings, 3);
  QTest::keyClick(Edit(), Qt::Key_Return);
  EXPECT_EQ(target_.searches, 1);
  EXPECT_EQ(target_.treeTimers, 1);
}

TEST_F(SearchBoxTest, EscapeClearsAndTheProgramsOwnTextIsNoEdit) {
  QTest::keyClick(Edit(), Qt::Key_Escape);
  EXPECT_EQ(target_.clears, 1);
  box_->setEditText("set by the program");
  EXPECT_EQ(target_.changes, 0);
  // A tab switch that put its text into the box: releasing a key runs nothing.
  LastSearchedText() = "set by the program";
  QTest::keyPress(Edit(), Qt::Key_Control);
  QTest::keyRelease(Edit(), Qt::Key_Control);
  EXPECT_EQ(target_.searches, 0);
}

TEST_F(SearchBoxTest, TheDeferredPimPreviewRunsOnceNoKeyIsHeld) {
  target_.pimDeferred = true;
  QTest::keyClick(Edit(), Qt::Key_A);
  EXPECT_EQ(target_.rightPane, 1);
  QTest::keyClick(Edit(), Qt::Key_B);
  EXPECT_EQ(target_.rightPane, 1);
}

TEST_F(SearchBoxTest, FocusAndDropDownAndBindingToAnotherWindow) {
  box_->addItem("earlier");
  QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
  QApplication::sendEvent(Edit(), &focusIn);
  EXPECT_EQ(target_.enters, 1);
  box_->showPopup();
  EXPECT_TRUE(QTest::qWaitFor([this] { return target_.flagClears > 0; }));
  box_->hidePopup();

  FakeTarget embedded;
  SetSearchComboTarget(1, &embedded);
  BindMainSearchCombo(box_.get(), 1);
  EXPECT_EQ(SearchComboHolder()->InterfaceIndex(), 1);
  QTest::keyClick(Edit(), Qt::Key_Z);
  EXPECT_EQ(embedded.searches, 1);
  EXPECT_EQ(target_.searches, 0);
}

}  // namespace
}  // namespace ondo
