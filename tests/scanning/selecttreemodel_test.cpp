/*
 * Tests a tree of check boxes whose nodes hold a state and a data record with Included and
 * Excluded marks. A plain click passes the new state down to the children and marks the leaves,
 * while a Ctrl click changes the clicked node alone. Hooks on the model can refuse a change, hear
 * of it or decide on a removal. Each test builds its own six-node tree, so no state carries over.
 */
#include "scanning/selecttreemodel.h"

#include <gtest/gtest.h>

namespace ondo {
namespace {

// Inbox (Work (A, B), Private), Sent.
struct Tree {
  TSelectTreeModel model;
  int inbox, work, a, b, priv, sent;
  Tree() {
    auto rec = [](const char* id) { return TSelectTreeData{id, 0, id, false, false}; };
    // AddNode answers the node's number, which later calls take as the parent, so parents are
    // added before their children. A parent of -1 means the top level.
    inbox = model.AddNode(-1, "Inbox", kSelectUnchecked, rec("inbox"));
    work = model.AddNode(inbox, "Work", kSelectUnchecked, rec("work"));
    a = model.AddNode(work, "A", kSelectUnchecked, rec("a"));
    b = model.AddNode(work, "B", kSelectUnchecked, rec("b"));
    priv = model.AddNode(inbox, "Private", kSelectUnchecked, rec("private"));
    sent = model.AddNode(-1, "Sent", kSelectUnchecked, rec("sent"));
  }
  int State(int n) const { return model.Node(n).state; }
  const TSelectTreeData& Data(int n) const { return *model.Node(n).data; }
};

TEST(SelectTree, CheckingAParentMarksEveryLeafIncluded) {
  Tree t;
  EXPECT_EQ(t.model.IndexOrder(), (std::vector<int>{t.inbox, t.work, t.a, t.b, t.priv, t.sent}));
  ASSERT_TRUE(t.model.Click(t.inbox, false));
  for (int n : {t.inbox, t.work, t.a, t.b, t.priv}) EXPECT_EQ(t.State(n), kSelectChecked);
  EXPECT_EQ(t.State(t.sent), kSelectUnchecked);
  for (int leaf : {t.a, t.b, t.priv}) {
    EXPECT_TRUE(t.Data(leaf).Included);
    EXPECT_FALSE(t.Data(leaf).Excluded);
  }
  EXPECT_FALSE(t.Data(t.inbox).Included) << "only leaves are marked";
  // Work was checked by the click on Inbox, so this one unchecks it and A becomes Excluded.
  // Private lies outside Work and keeps its mark.
  t.model.Click(t.work, false);
  EXPECT_TRUE(t.Data(t.a).Excluded);
  EXPECT_FALSE(t.Data(t.a).Included);
  EXPECT_TRUE(t.Data(t.priv).Included);
}

TEST(SelectTree, CtrlClickChangesOnlyTheNode) {
  Tree t;
  std::vector<int> changed;
  t.model.OnNodeStateChanged = [&](int n) { changed.push_back(n); };
  t.model.Click(t.work, true);
  EXPECT_EQ(t.State(t.work), kSelectChecked);
  EXPECT_EQ(t.State(t.a), kSelectUnchecked);
  EXPECT_FALSE(t.Data(t.a).Included);
  EXPECT_EQ(changed, (std::vector<int>{t.work}));
}

TEST(SelectTree, RefusedNodesKeepTheirStateAndStopSelectAll) {
  Tree t;
  t.model.CanChangeNode = [&](int n) { return n != t.a; };  // the third node in index order
  // SetAll walks in index order and ends at the first refusal without undoing anything: Inbox and
  // Work stay checked, B and the nodes after it are not reached.
  EXPECT_FALSE(t.model.SetAll(kSelectChecked));
  EXPECT_EQ(t.State(t.inbox), kSelectChecked);
  EXPECT_EQ(t.State(t.work), kSelectChecked);
  for (int n : {t.a, t.b, t.priv, t.sent}) EXPECT_EQ(t.State(n), kSelectUnchecked) << n;
  t.model.SetAll(kSelectUnchecked);
  // Unlike SetAll, a click goes on past a refused child, so B is checked although A before it
  // refused.
  t.model.Click(t.inbox, false);
  EXPECT_EQ(t.State(t.a), kSelectUnchecked) << "a refused child keeps its state";
  EXPECT_EQ(t.State(t.b), kSelectChecked);
  EXPECT_FALSE(t.model.Click(t.a, false));
}

TEST(SelectTree, MixedStaysMixedAndPassesOn) {
  Tree t;
  // Set directly on the node, not through a click.
  t.model.MutableNode(t.work).state = kSelectMixed;
  t.model.Click(t.work, false);
  EXPECT_EQ(t.State(t.work), kSelectMixed);
  EXPECT_EQ(t.State(t.a), kSelectMixed);
  EXPECT_FALSE(t.Data(t.a).Included);
  EXPECT_FALSE(t.Data(t.a).Excluded);
  t.model.ThreeState = true;
  t.model.Click(t.work, true);
  EXPECT_EQ(t.State(t.work), kSelectUnchecked) << "three states cycle back";
}

TEST(SelectTree, CheckedHookOnlyBelowTheTopLevel) {
  Tree t;
  std::vector<int> checked;
  t.model.OnNodeChecked = [&](int n) { checked.push_back(n); };
  t.model.Click(t.sent, false);
  t.model.Click(t.priv, false);
  EXPECT_EQ(checked, (std::vector<int>{t.priv}));
}

TEST(SelectTree, RemoveFoldersTakesOnlyTopLevelNodesItsHookLetsGo) {
  Tree t;
  EXPECT_FALSE(t.model.RemoveFolder(t.inbox)) << "no hook";
  std::vector<std::string> asked;
  t.model.OnRemoveFolder = [&](const std::string& id) {
    asked.push_back(id);
    return true;
  };
  EXPECT_FALSE(t.model.RemoveFolder(t.work));
  EXPECT_TRUE(t.model.RemoveFolder(t.inbox));
  EXPECT_EQ(asked, (std::vector<std::string>{"inbox"}));
  // The children went with Inbox, and Sent keeps its number.
  EXPECT_EQ(t.model.IndexOrder(), (std::vector<int>{t.sent}));
}

TEST(SelectTree, FolderNodesCarryChecksAndLeafMarks) {
  Tree t;
  t.model.Click(t.work, false);
  const auto nodes = t.model.FolderNodes();
  ASSERT_EQ(nodes.size(), 6u);
  // The entries come in index order: 0 is Inbox, 1 is Work and 2 is the leaf A.
  EXPECT_EQ(nodes[1].folder, "work");
  EXPECT_TRUE(nodes[1].checked);
  EXPECT_TRUE(nodes[2].subFoldersIncluded);
  EXPECT_FALSE(nodes[0].checked);
}

}  // namespace
}  // namespace ondo
