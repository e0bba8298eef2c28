/*
 * Drives the indexing options form against a small folder tree on disk and checks what reaches the
 * scanner's stored settings. The fixture supplies the roots, so the tree shows the test folder in
 * place of the machine's drives. Tests prepare the form, expand folders from the top down, change
 * states through the widgets or the model, and close with OK or Cancel. Stored values are then
 * read through a newly obtained view, which shows whether the form wrote them.
 */
#include "panes/options/filetreeform.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>

#include "scanning/files/indexedfolders.h"
#include "tests/panes_widgets/widget_fixture.h"

namespace ondo {
namespace {

class FileTreeFormTest : public test::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // The normalized path must end in a slash, since folder names are appended to it directly here
    // and in the tests.
    disk = NormalizeFolderPath(platform::JoinPath(test::TestRoot(), "disk"));
    for (const char* f : {"docs/a", "docs/b", "music"}) std::filesystem::create_directories(disk + f);
  }
  TScopeEnvironment Env() {
    TScopeEnvironment env;
    // The callback captures the fixture and reads disk when it is called, so the environment must
    // not be used after the fixture is gone.
    env.localRoots = [this] { return std::vector<std::string>{disk}; };
    env.networkRoots = [] { return std::vector<std::string>{}; };
    return env;
  }
  // A path the model does not know gives a negative node. Parents are expanded before their
  // children are looked up, so call this from the root downwards.
  QTreeWidgetItem* Expand(TFileTreeForm& form, const std::string& path) {
    const int node = form.Model().FindByPath(path);
    EXPECT_GE(node, 0) << path;
    QTreeWidgetItem* item = form.ItemOf(node);
    item->setExpanded(true);
    return item;
  }
  std::string disk;
};

TEST_F(FileTreeFormTest, NothingAndOKWritesTheFolderEntry) {
  TFileTreeForm form(nullptr, Env());
  form.Prepare();
  ShowAndWait(form);
  // 30 * 1024 * 1024 = 31457280, shown with the second unit of the combo box.
  EXPECT_EQ(form.MaxScanUpDown->value(), 30) << "31457280 shows as 30 MB";
  EXPECT_EQ(form.MultiplierComboBox->currentIndex(), 1);
  Expand(form, disk);
  QTreeWidgetItem* music = form.ItemOf(form.Model().FindByPath(disk + "music/"));
  ASSERT_NE(music, nullptr);
  form.TreeView1->setCurrentItem(music);
  EXPECT_TRUE(form.ContentRadioButton->isChecked());
  EXPECT_EQ(form.CurrentFolderEdit->text().toStdString(), TScopeTreeModel::ShortPath(disk + "music/"));
  form.NoneRadioButton->click();
  EXPECT_TRUE(form.NoneRadioButton->isChecked());
  ScreenPicture("indexing-options");
  form.MultiplierComboBox->setCurrentIndex(0);
  form.MaxScanUpDown->setValue(25);
  form.OKButton->click();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  auto view = GetScannerVarConduit(true);
  EXPECT_TRUE(IsListedFolder(*view, disk + "music/"));
  // With the first unit chosen, 25 is stored as 25 * 1024 - 1 = 25599.
  EXPECT_EQ(view->GetMaxContentIndexSize(), 25599);
}

TEST_F(FileTreeFormTest, ADeepFolderNameShowsWholeAndTheTreeScrollsSideways) {
  const std::string deep = disk + "docs/a/" + std::string(60, 'q') + " quarterly reports and minutes of the board/";
  std::filesystem::create_directories(deep);
  TFileTreeForm form(nullptr, Env());
  form.Prepare();
  ShowAndWait(form);
  Expand(form, disk);
  Expand(form, disk + "docs/");
  Expand(form, disk + "docs/a/");
  QTreeWidgetItem* item = form.ItemOf(form.Model().FindByPath(deep));
  ASSERT_NE(item, nullptr);
  // Pending layout work is handled first, so that the item's rectangle and the column width below
  // are final.
  QCoreApplication::processEvents();
  QTreeWidget& tree = *form.TreeView1;
  // The width needed is the item's indented left edge plus its text; the column must reach at
  // least that far.
  const int needed = tree.visualItemRect(item).left() + tree.fontMetrics().horizontalAdvance(item->text(0));
  EXPECT_GE(tree.columnWidth(0), needed) << "the name is not cut";
  EXPECT_GT(tree.horizontalScrollBar()->maximum(), 0) << "the tree scrolls sideways";
  ScreenPicture("indexing-options-deep");
}

TEST_F(FileTreeFormTest, CancelChangesNothingAndOverridesAsk) {
  {
    auto view = GetScannerVarConduit(true);
    view->CreateIndexedFolders();
    view->AddIndexedFolder(disk + "docs/a/", kScopeNothing);
  }
  TFileTreeForm form(nullptr, Env());
  int asked = 0;
  form.askOverride = [&] {
    ++asked;
    return TScopeTreeModel::kYes;
  };
  form.Prepare();
  ShowAndWait(form);
  Expand(form, disk);
  QTreeWidgetItem* docs = form.ItemOf(form.Model().FindByPath(disk + "docs/"));
  form.TreeView1->setCurrentItem(docs);
  // The warning appears because a folder below docs has a setting of its own.
  EXPECT_TRUE(form.OverrideWarningLabel->isVisible());
  // A click on the state icon: content -> everything.
  QTest::mouseClick(form.TreeView1->viewport(), Qt::LeftButton, {}, form.StateIconRect(docs).center());
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(form.AllContentRadioButton->isChecked());
  form.Model().ApplyState(form.Model().TopLevel().back(), kScopeEverything, nullptr);  // the Recycle Bin
  form.CancelButton->click();
  EXPECT_EQ(form.result(), QDialog::Rejected);
  auto view = GetScannerVarConduit(true);
  // Both edits, the one on docs and the one on the Recycle Bin, must be dropped: the single stored
  // entry remains and the bin stays at 0.
  EXPECT_EQ(view->IndexedFolderCount(), 1);
  EXPECT_EQ(view->GetIndexedFolder(0), disk + "docs/a/");
  EXPECT_EQ(view->GetIndexRecycleBin(), 0);
}

TEST_F(FileTreeFormTest, TheFileTypesDialogOpensAtOnceWhenAsked) {
  TFileTreeForm form(nullptr, Env());
  int opened = 0;
  // The callback and the flag are set before Prepare, which opens the dialog itself, once. The
  // model then counts as modified though no folder state was changed.
  form.openFileTypes = [&] { ++opened; };
  form.openFileTypesAtOnce = true;
  form.Prepare();
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(form.Model().Modified());
}

}  // namespace
}  // namespace ondo
