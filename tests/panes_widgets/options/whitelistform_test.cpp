/*
 * Tests the file types dialog, where formats are ticked and further extensions typed. The format
 * table is global, so the fixture resets it around each test, and a test loads it with or without
 * the document viewer before it builds a form. Results are read from the widgets, the table, the
 * ini file and the conduit.
 */
#include "panes/options/whitelistform.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "scanning/files/filesourceservices.h"
#include "scanning/files/filetypes.h"
#include "tests/panes_widgets/widget_fixture.h"

namespace ondo {
namespace {

class WhiteListFormTest : public test::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    ResetContentFormats();
  }
  void TearDown() override {
    ResetContentFormats();
    DialogTest::TearDown();
  }
  // The viewer setting is installed before the table is loaded, so loading and the form both work
  // under the same answer.
  static void Load(bool viewer) {
    TFileSourceServices services;
    services.viewerEnabled = [viewer] { return viewer; };
    SetFileSourceServices(services);
    ASSERT_TRUE(LoadContentFormats(test::BuildPath("lib/ondo/whitelist.xml")));
  }
  static const TContentIndexFormat& Format(const std::string& name) {
    for (const auto& f : ContentFormats().formats) {
      if (f.name == name) return f;
    }
    // An unknown name fails the test at once, so callers need no check of their own.
    throw std::runtime_error(name);
  }
  static std::size_t IndexOf(const std::string& name) {
    // Format returns a reference into the table itself, so the distance from the first element is
    // the index: 2 for the third format.
    return static_cast<std::size_t>(&Format(name) - &ContentFormats().formats[0]);
  }
};

// Typing "doc" stores ".DOC" and switches every format listing it back on.
TEST_F(WhiteListFormTest, TypedExtensionsAreStoredAndSwitchTheirFormatsOn) {
  Load(true);
  // With one format off and others in its group still on, the group shows as partially checked.
  SetFormatEnabled(IndexOf("Microsoft Word"), false);
  TWhiteListForm form;
  ShowAndWait(form);
  EXPECT_EQ(form.ItemOfFormat("Microsoft Word")->checkState(0), Qt::Unchecked);
  EXPECT_EQ(form.ItemOfFormat("Microsoft Word")->parent()->checkState(0), Qt::PartiallyChecked);
  form.CustomWhiteListMemo->setPlainText("doc");
  ScreenPicture("file-types");
  form.CloseButton->click();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(ini->ReadString("General", "CustomWhiteList", ""), ".DOC");
  EXPECT_TRUE(Format("Microsoft Word").enabled);
  // The ini file keeps the extension in capitals, while the conduit's list has it in small
  // letters, followed by a bar.
  EXPECT_NE(GetScannerVarConduit(true)->GetContentExtensions().find(".doc|"), std::string::npos);
}

// A press on one check box and a drag across the next ones toggles each.
TEST_F(WhiteListFormTest, ADragAcrossCheckBoxesTogglesEach) {
  Load(false);
  TWhiteListForm form;
  ShowAndWait(form);
  QTreeWidget* tree = form.WhiteListTreeView;
  ASSERT_GE(tree->topLevelItemCount(), 3);
  std::vector<QTreeWidgetItem*> items = {tree->topLevelItem(0), tree->topLevelItem(1), tree->topLevelItem(2)};
  for (auto* item : items) ASSERT_EQ(item->checkState(0), Qt::Checked);
  QWidget* viewport = tree->viewport();
  QTest::mousePress(viewport, Qt::LeftButton, {}, form.CheckBoxRect(items[0]).center());
  for (auto* item : {items[1], items[2]}) {
    // A move has no button of its own but reports the left one as held, which makes it a drag.
    // QTest::mouseMove takes no button, so the event is built by hand.
    QMouseEvent move(QEvent::MouseMove, QPointF(form.CheckBoxRect(item).center()),
                     viewport->mapToGlobal(QPointF(form.CheckBoxRect(item).center())), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
  }
  // Releasing over the third box must not toggle it back.
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, form.CheckBoxRect(items[2]).center());
  for (auto* item : items) EXPECT_EQ(item->checkState(0), Qt::Unchecked) << item->text(0).toStdString();
  EXPECT_FALSE(Format("Comma Separated Values").enabled);
}

// Without the document viewer only the formats the program reads itself are
// offered.
TEST_F(WhiteListFormTest, WithoutTheViewerOnlyTheOwnFormatsShow) {
  Load(false);
  std::size_t own = 0;
  for (const auto& f : ContentFormats().formats) own += f.viewerFormat ? 0 : 1;
  TWhiteListForm form;
  std::size_t shown = 0;  // formats, not their group nodes
  // Items without children are formats, and the groups above them are skipped. The form is never
  // shown here, so its tree must be filled on construction.
  for (QTreeWidgetItemIterator it(form.WhiteListTreeView); *it; ++it) shown += (*it)->childCount() == 0 ? 1 : 0;
  EXPECT_EQ(shown, own);
  EXPECT_EQ(form.ItemOfFormat("Microsoft Word"), nullptr);
  EXPECT_NE(form.ItemOfFormat("Text"), nullptr);
  EXPECT_EQ(form.ItemOfFormat("Text")->text(0), "Text (.TXT,.TEXT,.ASC)");
}

}  // namespace
}  // namespace ondo
