// The item model of a searches tree passes Qt's model checks while the tree
// changes under it, and shows the searches' icons.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QFontMetrics>
#include <QSignalSpy>

#include "panes/searches/searchtreemodel.h"
#include "search/tree/searchimages.h"
#include "search/tree/searchnodevalues.h"
#include "search/tree/searchtree.h"
#include "tests/support/test_env.h"

namespace ondo::test {
namespace {

TEST(SearchTreeModelTest, PassesTheModelTesterThroughChanges) {
  TSearchTree tree;
  TSearchTreeModel model(tree);
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  TTreeNode* folder = tree.AddChild(nullptr);
  folder->SetText(0, "Folder");
  SetNodeType(folder, kFolderNodeType);
  TTreeNode* a = tree.AddChild(folder);
  a->SetText(0, "A");
  TTreeNode* b = tree.AddChild(folder);
  b->SetText(0, "B");
  TTreeNode* top = tree.AddChild(nullptr);
  top->SetText(0, "Top");
  tree.Expand(folder);

  EXPECT_EQ(model.rowCount(), 2);
  EXPECT_EQ(model.columnCount(), 2);
  const QModelIndex folderIndex = model.index(0, 0);
  EXPECT_EQ(model.rowCount(folderIndex), 2);
  EXPECT_EQ(model.data(model.index(1, 0, folderIndex)).toString(), "B");
  EXPECT_EQ(model.data(model.index(0, 1)).toString(), "NodeType=f\r");
  EXPECT_EQ(model.NodeOf(model.index(1, 0, folderIndex)), b);
  EXPECT_EQ(model.parent(model.index(1, 0, folderIndex)), folderIndex);

  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  a->SetText(0, "A2");
  EXPECT_EQ(changed.count(), 1);
  tree.MoveBefore(b, a);
  EXPECT_EQ(model.data(model.index(0, 0, model.index(0, 0))).toString(), "B");
  tree.Move(top, folder, 1);
  EXPECT_EQ(model.rowCount(), 1);
  tree.Delete(a);
  EXPECT_EQ(model.rowCount(model.index(0, 0)), 2);
  tree.Delete(folder);
  EXPECT_EQ(model.rowCount(), 0);
  tree.AddChild(nullptr);
  tree.Clear();
  EXPECT_EQ(model.rowCount(), 0);
}

TEST(SearchTreeModelTest, TheFontMeasuresCaptions) {
  TSearchTree tree;
  QFont font;
  font.setPointSize(20);
  MeasureTreeWithFont(tree, font);
  EXPECT_EQ(tree.TextWidth("Wide caption"), QFontMetrics(font).horizontalAdvance("Wide caption"));
  EXPECT_GT(tree.TextWidth("Wide caption"), tree.TextWidth("i"));
  EXPECT_GE(tree.rowHeight, QFontMetrics(font).height());
}

TEST(SearchTreeModelTest, CaptionsShowTheirImage) {
  CreateSearchImageLists(SourcePath("search/data"), false);
  TSearchTree tree;
  TSearchTreeModel model(tree);
  TTreeNode* node = tree.AddChild(nullptr);
  node->imageIndex = kServerFolderImage;
  const QVariant icon = model.data(model.index(0, 0), Qt::DecorationRole);
  ASSERT_TRUE(icon.canConvert<QIcon>());
  EXPECT_FALSE(icon.value<QIcon>().pixmap(16, 16).isNull()) << "serverFolder.ico reads";
  EXPECT_FALSE(model.data(model.index(0, 1), Qt::DecorationRole).isValid());
  node->imageIndex = 99;
  EXPECT_FALSE(model.data(model.index(0, 0), Qt::DecorationRole).isValid());
  FreeSearchImageLists();
}

}  // namespace
}  // namespace ondo::test
