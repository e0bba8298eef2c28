// Results leaving the desktop window: the Copy command puts the visible
// columns of the selected rows (captions, then the rows in list order) and,
// with "LargeCopies", the rows' files on the clipboard; a drag out of the
// list carries the files; "Export Results" walks the list's rows; the
// mark-as-read delay starts only for an unread Outlook mail.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDrag>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <filesystem>
#include <set>

#include "core/settings/options.h"
#include "mainwindow/window/clickcounters.h"
#include "mainwindow/commands/maincommands.h"
#include "mainwindow/commands/mainmenus.h"
#include "mainwindow/results/sortclick.h"
#include "panes/mainformlink.h"
#include "panes/list/copyout.h"
#include "panes/list/dragdata.h"
#include "panes/header/headerstrip.h"
#include "panes/list/listpaneexport.h"
#include "store/tabs/columntable.h"
#include "store/mail/mailclientlink.h"
#include "tests/mainwindow/window_fixture.h"

namespace ondo::test {
namespace {

// Selects rows in a real list with mouse events and checks what leaves it: copied text, file URLs,
// drag data and the export order. FilesTab prepares each test by writing files to disk, adding a
// matching index item for each and running the tab's search. The helpers then translate rows to
// click points and names, since a row's place in the list need not be its item number. The last
// test swaps in a recording mail client and calls the timer's handler directly.
class ResultsOutTest : public WindowTest {
 protected:
  // Three files of a folder of the test's own on the Files tab, shown.
  void FilesTab(const std::string& settings) {
    // The settings have to be given before the window opens and the optional features are loaded,
    // so a test passes them in here.
    Open(settings);
    LoadOptionalFeatures();
    folder_ = platform::JoinPath(TestRoot(), "docs");
    std::filesystem::create_directories(folder_);
    TDatabase* all = FindDatabase(100);
    Writer writer = all->GetWriter();
    // A failed ASSERT in a helper only leaves the helper; the calling test goes on.
    ASSERT_TRUE(writer);
    for (int i = 0; i < 3; ++i) {
      const std::string name = names_[static_cast<size_t>(i)];
      std::ofstream(platform::JoinPath(folder_, name)) << "text\n";
      TestItem item({{0, "Files"}, {1, "Text Document"}, {2, name}, {3, folder_}, {4, std::to_string(40000 + i)}});
      ASSERT_EQ(all->AddItem(writer, item, false), kTaken);
    }
    window_->show();
    Select(kFilesTab);
    Idle();
    ASSERT_EQ(Pane().State().TotalRows(), 3);
  }
  QPoint RowPoint(int32_t row) {
    // The middle of the row, in viewport coordinates of an unscrolled list: with a row height of
    // 18, row 2 gives 2 * 18 + 9 = 45.
    return {40, row * Pane().State().RowHeight() + Pane().State().RowHeight() / 2};
  }
  void ClickRow(int32_t row, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(Pane().viewport(), Qt::LeftButton, modifiers, RowPoint(row));
  }
  std::string NameAt(int32_t row) {
    std::string name;
    // The item is looked up inside the callback because the results are handed out only there.
    window_->Results().WithSearchResults(kSearchForced, [&](IItemList* results) {
      name = FindDatabase(100)->GetFieldText(2, Pane().State().ItemAtRow(row, results));
    });
    return name;
  }
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // The rest after the last break is added below even when empty, so "a\r\nb" gives two lines,
    // "a\r\n" also two, and an empty text one.
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
      lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    return lines;
  }
  std::string CaptionLine() {
    const TabInfoPtr tab = LookupTabInfo(0, kFilesTab);
    std::string line;
    // Captions are joined in the order the panel shows the columns, with a tab between them and
    // none in front.
    for (int32_t column : ShownColumnsInPanelOrder(*tab))
      line += (line.empty() ? "" : "\t") + tab->Columns[static_cast<size_t>(column)].Caption;
    return line;
  }

  std::string folder_;
  // The second name has spaces and a '#', which a file URL must escape: a bare '#' would begin the
  // fragment.
  std::vector<std::string> names_{"alpha.txt", "beta #2 notes.txt", "gamma.txt"};
};

TEST_F(ResultsOutTest, CopyingTwoRowsGivesTheCaptionsAndTwoLinesWithTheirFiles) {
  FilesTab("[OptionalFeatures]\nLargeCopies=1\n");
  Pane().State().ClearSelection(true);
  // With nothing selected not even the caption line is produced.
  EXPECT_EQ(window_->CopyVisibleColsToString(), "");
  ClickRow(0);
  ClickRow(2, Qt::ControlModifier);
  const std::vector<std::string> lines = Lines(window_->CopyVisibleColsToString());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], CaptionLine());
  EXPECT_NE(lines[0].find("Name"), std::string::npos);
  EXPECT_NE(lines[1].find(NameAt(0)), std::string::npos);
  EXPECT_NE(lines[2].find(NameAt(2)), std::string::npos);
  // Equal tab counts mean that a row has a cell for each caption, so an empty field still keeps
  // its place.
  EXPECT_EQ(std::count(lines[1].begin(), lines[1].end(), '\t'), std::count(lines[0].begin(), lines[0].end(), '\t'));

  // The Copy command with the list focused.
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  Pane().setFocus();
  // Emptied first, so that whatever is found below was put there by the command.
  QApplication::clipboard()->clear();
  window_->Commands()->Menus().CopyButtonClick();
  const QMimeData* data = QApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->text().toStdString(), window_->CopyVisibleColsToString());
  ASSERT_EQ(data->urls().size(), 2);
  // A set, because the order of the URLs is left open; only the two files matter.
  std::set<std::string> files{data->urls()[0].toLocalFile().toStdString(), data->urls()[1].toLocalFile().toStdString()};
  EXPECT_TRUE(files.contains(platform::JoinPath(folder_, NameAt(0))));
  EXPECT_TRUE(files.contains(platform::JoinPath(folder_, NameAt(2))));
}

TEST_F(ResultsOutTest, AMouseSelectionCountsALeftPaneClick) {
  FilesTab("");
  // Reset after the setup, so that only the click below is counted.
  ResetClickCounts();
  ClickRow(1);
  EXPECT_EQ(ClickCounts().at(kClickLeftPane), 1);
}

TEST_F(ResultsOutTest, ADragOutOfTheListCarriesTheSelectedFiles) {
  FilesTab("[OptionalFeatures]\nLargeCopies=1\nDragAndDrop=1\n");
  ClickRow(0);
  ClickRow(1, Qt::ShiftModifier);
  // The offscreen platform ends a drag at once; the drag object stays until
  // the loop deletes it.
  QTest::mousePress(Pane().viewport(), Qt::LeftButton, {}, RowPoint(1));
  // The move is 30 + 5 = 35 pixels long, well past Qt's default drag start distance of 10.
  QTest::mouseMove(Pane().viewport(), RowPoint(1) + QPoint(30, 5));
  auto* drag = Pane().findChild<QDrag*>();
  ASSERT_NE(drag, nullptr) << "no drag started";
  auto* data = dynamic_cast<TDragData*>(drag->mimeData());
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->OfferedFormat().toStdString(), kUriListMime);
  ASSERT_EQ(data->Files().size(), 2u);
  // The caption line and one line for each of the two rows.
  EXPECT_EQ(Lines(data->Text()).size(), 3u);
  // Pairs the press above, so the list is not left with a button held down.
  QTest::mouseRelease(Pane().viewport(), Qt::LeftButton, {}, RowPoint(1));
}

TEST_F(ResultsOutTest, TheExportWalkGoesByTheListsRowsInsideTheResultAccess) {
  FilesTab("");
  const TabInfoPtr tab = LookupTabInfo(0, kFilesTab);
  const int32_t name = [&] {
    for (int32_t i = 0; i < tab->ColumnCount(); ++i)
      if (ColumnFieldId(i, *tab) == 2) return i;
    // No column shows field 2; the check below stops the test before -1 is used as a column.
    return -1;
  }();
  ASSERT_GE(name, 0);
  THeaderClickRecord click;
  click.column = name;
  click.y = 5;
  window_->HeaderClick(click);
  // The first click sorts ascending and the second flips the key. The files were added in
  // ascending order, so a walk by item number instead of by row would give the wrong sequence.
  window_->HeaderClick(click);  // names descending
  TListPaneExportWalk walk(Pane().State());
  std::vector<std::string> walked;
  MainFormLink(0)->WithSearchResults([&](IItemList* results) {
    walk.SetResults(results);
    // A negative item ends the walk, which also covers an empty list.
    for (int32_t item = walk.FirstItem(); item >= 0; item = walk.NextItem())
      walked.push_back(FindDatabase(100)->GetFieldText(2, item));
  });
  EXPECT_EQ(walked, (std::vector<std::string>{"gamma.txt", "beta #2 notes.txt", "alpha.txt"}));
}

TEST_F(ResultsOutTest, TheMarkAsReadDelayStartsOnlyForAnUnreadOutlookMail) {
  FilesTab("[OptionalFeatures]\nMarkUnreadAsReadTime=3\n");
  ClickRow(1);
  // A Files row is no unread mail: the timer is made and stays stopped.
  QTimer* timer = window_->HaveSelectionTimer();
  ASSERT_NE(timer, nullptr);
  EXPECT_FALSE(timer->isActive());

  // The timer's handler marks the mail read where the mail client knows
  // its location, and nothing else.
  struct Recording : TMailClientLink {
    bool known = false;
    std::vector<std::string> marked;
    bool GetOutlookEmailLocation(int32_t row, std::string& entryId, std::string& storeId, std::string& profile,
                                 std::string& folderId) override {
      // The ids are filled in even when the location is unknown, so the first handler call shows
      // that the return value decides, not the strings.
      entryId = "e" + std::to_string(row), storeId = "s", profile = "p", folderId = "f";
      return known;
    }
    bool MarkOutlookEmailRead(const std::string& entryId, const std::string& storeId, const std::string& profile,
                              bool read) override {
      marked.push_back(entryId + storeId + profile + (read ? " read" : " unread"));
      return true;
    }
  } mail;
  SetMailHandOffLink(&mail);
  // Calling the handler directly spares the test the wait of the configured delay.
  window_->OnSelectionHasBeenOnTimer();
  EXPECT_TRUE(mail.marked.empty()) << "no location: nothing marked";
  mail.known = true;
  window_->OnSelectionHasBeenOnTimer();
  // The link points to a local object, so it is taken back before that object goes out of scope.
  SetMailHandOffLink(nullptr);
  // One entry only, from the second call: "e" with row -1, store "s", profile "p" and the read
  // mark. The folder id is not passed on to the marking call.
  EXPECT_EQ(mail.marked, std::vector<std::string>{"e-1sp read"});
  EXPECT_FALSE(timer->isActive());
}

}  // namespace
}  // namespace ondo::test
