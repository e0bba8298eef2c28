/*
 * Tests the folder selection dialog with real mouse and key events on a small hand-made tree. The
 * fixture fills the model and rebuilds the view from it, clicks are aimed at rectangles taken from
 * the shown tree, and the resulting states are read from the model. A form must therefore be
 * filled and shown before it is clicked.
 */
#include "panes/options/selecttreeform.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "tests/panes_widgets/widget_fixture.h"

namespace ondo {
namespace {

class SelectTreeFormTest : public test::DialogTest {
 protected:
  // Inbox (Work (A), Private), Sent, filled as a source's scanner would.
  void Fill(TSelectTreeForm& form) {
    auto& m = form.Model();
    auto rec = [](const char* id) { return TSelectTreeData{id, 0, id, false, false}; };
    inbox = m.AddNode(-1, "Inbox", kSelectUnchecked, rec("inbox"));
    work = m.AddNode(inbox, "Work", kSelectUnchecked, rec("work"));
    a = m.AddNode(work, "A", kSelectUnchecked, rec("a"));
    priv = m.AddNode(inbox, "Private", kSelectUnchecked, rec("private"));
    sent = m.AddNode(-1, "Sent", kSelectUnchecked, rec("sent"));
    // Makes tree items for the nodes just added, which ItemOf relies on. Expanding them gives each
    // node a place on screen to click.
    form.Rebuild();
    form.TreeView1->expandAll();
  }
  static void ClickBox(TSelectTreeForm& form, int node, Qt::KeyboardModifiers modifiers = {}) {
    QTreeWidgetItem* item = form.ItemOf(node);
    // The event goes to the viewport because item rectangles are in its coordinates.
    QTest::mouseClick(form.TreeView1->viewport(), Qt::LeftButton, modifiers, form.StatePictureRect(item).center());
  }
  int inbox = 0, work = 0, a = 0, priv = 0, sent = 0;
};

TEST_F(SelectTreeFormTest, ClicksOnStatePicturesCascadeUnlessCtrlIsHeld) {
  TSelectTreeForm form;
  Fill(form);
  ShowAndWait(form);
  ClickBox(form, inbox);
  EXPECT_EQ(form.Model().Node(a).state, kSelectChecked);
  EXPECT_TRUE(form.Model().Node(a).data->Included);
  // The click on Inbox has checked Work and A. With Ctrl, unchecking Work must leave A as it is.
  ClickBox(form, work, Qt::ControlModifier);
  ScreenPicture("folder-selection");
  EXPECT_EQ(form.Model().Node(work).state, kSelectUnchecked);
  EXPECT_EQ(form.Model().Node(a).state, kSelectChecked) << "Ctrl: that node only";
  // A press on the caption toggles nothing.
  const QRect text = form.TreeView1->visualItemRect(form.ItemOf(sent));
  // Aims 4 pixels inside the right edge of the row, well away from the state picture.
  QTest::mouseClick(form.TreeView1->viewport(), Qt::LeftButton, {}, QPoint(text.right() - 4, text.center().y()));
  EXPECT_EQ(form.Model().Node(sent).state, kSelectUnchecked);
}

// A press on the branch indicator collapses the node and toggles nothing,
// not even the node that then lies under the pointer.
TEST_F(SelectTreeFormTest, ACollapseClickTogglesNothing) {
  TSelectTreeForm form;
  Fill(form);
  ShowAndWait(form);
  QTreeWidgetItem* workItem = form.ItemOf(work);
  const QRect rect = form.TreeView1->visualItemRect(workItem);
  // The branch indicator lies left of the item's rectangle, in the last indentation step. With an
  // indentation of 20 the press lands 10 pixels to the left.
  const QPoint branch(rect.x() - form.TreeView1->indentation() / 2, rect.center().y());
  QTest::mouseClick(form.TreeView1->viewport(), Qt::LeftButton, {}, branch);
  EXPECT_FALSE(workItem->isExpanded());
  EXPECT_FALSE(form.IgnoreNextClick) << "the same press used it";
  for (int n : {inbox, work, a, priv, sent}) EXPECT_EQ(form.Model().Node(n).state, kSelectUnchecked);
  // The rectangle is worked out now, after the collapse has hidden A and moved Private up.
  ClickBox(form, priv);
  EXPECT_EQ(form.Model().Node(priv).state, kSelectChecked) << "the next click counts";
  // A keyboard collapse leaves the next click alone.
  form.TreeView1->setCurrentItem(form.ItemOf(inbox));
  QTest::keyClick(form.TreeView1, Qt::Key_Left);
  EXPECT_FALSE(form.IgnoreNextClick);
}

TEST_F(SelectTreeFormTest, SelectAllStopsAtARefusedNodeAndCloseCallsTheHook) {
  TSelectTreeForm form;
  Fill(form);
  // Refuses A alone. Select All goes through Inbox and Work, stops at A and never reaches Sent.
  form.Model().CanChangeNode = [this](int n) { return n != a; };
  std::vector<bool> closed;
  form.Model().OnCloseDialog = [&](bool accepted) { closed.push_back(accepted); };
  ShowAndWait(form);
  form.SelectAllButton->click();
  EXPECT_EQ(form.Model().Node(inbox).state, kSelectChecked);
  EXPECT_EQ(form.Model().Node(work).state, kSelectChecked);
  EXPECT_EQ(form.Model().Node(a).state, kSelectUnchecked);
  EXPECT_EQ(form.Model().Node(sent).state, kSelectUnchecked);
  EXPECT_FALSE(form.AddFoldersButton->isVisible());
  form.OKButton->click();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(closed, (std::vector<bool>{true}));
}

}  // namespace
}  // namespace ondo
