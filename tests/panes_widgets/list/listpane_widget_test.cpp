// The list pane widget in a window of its own (offscreen): what it paints,
// a paint cut short, and the clipboard it fills.
#include "panes/list/listpane.h"

#include <gtest/gtest.h>

#include <QUrl>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPalette>

#include "tests/panes/copyout_fixture.h"

namespace ondo::test {
namespace {

// Notes what the clipboard held before each put.
class TestPane : public TListPane {
 public:
  using TListPane::TListPane;
  // The old text is noted before the base class replaces it, so entry n shows what put n - 1 left
  // behind.
  void PutOnClipboard(const std::vector<std::string>& files, const std::string& text) override {
    clipboardBefore.push_back(QApplication::clipboard()->text().toStdString());
    TListPane::PutOnClipboard(files, text);
  }
  std::vector<std::string> clipboardBefore;
};

// Lets fixtures with different bases share one real, shown pane by overriding the same two hooks.
template <class Base>
class WithPane : public Base {
 protected:
  TListPaneState* MakeState() override {
    pane_ = std::make_unique<TestPane>(0);
    // The height is an exact number of rows, so the pane shows kSlots of them with none cut off.
    pane_->resize(400, kRowHeight * kSlots);
    pane_->show();
    return &pane_->State();
  }
  void FreeState() override { pane_.reset(); }
  std::unique_ptr<TestPane> pane_;
};

class ListPaneWidgetTest : public WithPane<ListPaneTest> {
 protected:
  void SetUp() override {
    WithPane<ListPaneTest>::SetUp();
    TRowLayout layout;
    // One line holding column 0 at 200 wide leaves the right half of the 400 wide pane free of
    // text.
    layout.lines = {{{0, 200}}};
    state_->SetRowLayout(layout);
    link_.columnText = [](int32_t, int32_t, int32_t item) { return "row " + std::to_string(item); };
  }
  // The colour of the display buffer near the right edge of a row.
  QColor At(int32_t row) const {
    // Three pixels from the right edge lies well past the column, so the sample is the row's
    // background and not a letter.
    const QImage image = pane_->DisplayBuffer().toImage();
    return image.pixelColor(image.width() - 3, YOf(row));
  }
};

TEST_F(ListPaneWidgetTest, RowsAre18PixelsAt96DpiAndPaintInBandsWithTheSelection) {
  EXPECT_EQ(state_->RowHeight(), TListPaneState::RowHeightForDpi(pane_->logicalDpiY()));
  Show(30);
  ASSERT_TRUE(pane_->ComposeAll());
  EXPECT_GE(link_.rowsPainted, state_->ClientHeight() / state_->RowHeight());
  // The selection is expected in the palette's inactive colour. Row 1 carries the band tint and
  // row 2 is white, so bands alternate.
  const QColor selection = QApplication::palette().color(QPalette::Inactive, QPalette::Highlight);
  EXPECT_EQ(At(0), selection);
  EXPECT_EQ(At(1), QColor(0xE8, 0xEE, 0xF6));
  EXPECT_EQ(At(2), QColor(Qt::white));
  EXPECT_FALSE(link_.Called("PaintEmpty"));
}

TEST_F(ListPaneWidgetTest, APaintCutShortByTypingKeepsTheLastWholePicture) {
  Show(30);
  ASSERT_TRUE(pane_->ComposeAll());
  Click(2);
  // The click has moved the selection from row 0 to row 2, but with a key pending ComposeAll gives
  // up and returns false. The display buffer must still show the old selection, and the next full
  // compose brings in the new one.
  link_.keyDownPending = true;
  EXPECT_FALSE(pane_->ComposeAll());
  const QColor selection = QApplication::palette().color(QPalette::Inactive, QPalette::Highlight);
  EXPECT_EQ(At(0), selection);
  EXPECT_EQ(At(2), QColor(Qt::white));
  link_.keyDownPending = false;
  ASSERT_TRUE(pane_->ComposeAll());
  EXPECT_EQ(At(0), QColor(Qt::white));
  EXPECT_NE(At(2), QColor(Qt::white));
}

TEST_F(ListPaneWidgetTest, AnEmptyListPaintsTheExplanationAndNoRows) {
  Show(0);
  ASSERT_TRUE(pane_->ComposeAll());
  EXPECT_TRUE(link_.Called("PaintEmpty"));
  EXPECT_EQ(link_.rowsPainted, 0);
  const QImage image = pane_->DisplayBuffer().toImage();
  bool drawn = false;
  // Both loops stop at the first pixel that is not white; where the text stands does not matter.
  for (int y = 0; y < image.height() && !drawn; ++y) {
    for (int x = 0; x < image.width() && !drawn; ++x) drawn = image.pixelColor(x, y) != QColor(Qt::white);
  }
  EXPECT_TRUE(drawn);
}

// Runs the copy fixture against a real pane, so the text and files end up on the application's
// clipboard.
class ListPaneClipboardTest : public WithPane<CopyOutTest> {};

TEST_F(ListPaneClipboardTest, TheClipboardSaysItIsPreparingUntilTheFilesAreThere) {
  Features(true, false);
  Click(0);
  Click(3, kModShift);
  pane_->CopyOut(kCopyClipboard);
  // One copy makes two puts. The second finds the preparing text that the first left, and then
  // replaces it with the result.
  ASSERT_EQ(pane_->clipboardBefore.size(), 2u);
  EXPECT_EQ(pane_->clipboardBefore[1], kPreparingCopyText);
  const QMimeData* data = QApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  // The text covers four selected rows, but three of them yield a file URL.
  ASSERT_EQ(data->urls().size(), 3);
  // A raw # would begin a URL fragment, so getting the full name back shows that the path was
  // encoded properly.
  EXPECT_EQ(data->urls()[0].toLocalFile().toStdString(), File("report one#2.txt"));
  EXPECT_EQ(data->text().toStdString(), kFourRows);

  Features(false, false);
  pane_->CopyOut(kCopyClipboard);
  // The data is fetched again because the copy replaced the clipboard's contents, and the earlier
  // pointer may no longer be valid.
  data = QApplication::clipboard()->mimeData();
  EXPECT_TRUE(data->urls().isEmpty());
  EXPECT_EQ(data->text().toStdString(), kFourRows);
}

}  // namespace
}  // namespace ondo::test
