// The installed program's result list under the test's own X server: the
// Files tab clicked once while the folder is being indexed fills with a row
// of each file and of the folder without another click; the status bar's
// count changes with the rows; a click on the Name header sorts by name and
// a second click reverses the order; a name typed into the Name column's
// field narrows the rows to that file; the column headers end where the
// list ends. Pictures of the screen are kept in the test's folder.
#include <QColor>

#include "tests/mainwindow_installed/installed_window.h"

namespace ondo::test {
namespace {

class ResultListInstalledTest : public InstalledWindowTest {
 protected:
  // The rows' bands (between their separators) in the list area.
  std::vector<QImage> Rows(const QImage& shot) const {
    const QRect area = ListArea();
    std::vector<int> lines;
    for (int y = area.top(); y <= area.bottom() && y < shot.height(); ++y) {
      int run = 0;
      for (int x = area.left(); x <= area.right() && x < shot.width(); ++x)
        run = shot.pixel(x, y) == qRgb(230, 230, 230) ? run + 1 : 0;
      if (run >= 200) lines.push_back(y);
    }
    std::vector<QImage> rows;
    for (size_t i = 1; i < lines.size(); ++i)
      rows.push_back(shot.copy(area.left(), lines[i - 1] + 1, area.width(), lines[i] - lines[i - 1] - 1));
    return rows;
  }
  // Panel 0 of the status bar (the result count).
  QImage CountPanel() { return driver_.GrabRoot().copy(QRect(At(2, window_.height() - 20), QSize(140, 18))); }
  // Waits without a click until `rows` separators show in the list.
  int RowsWithin(int rows, int ms) {
    int seen = 0;
    for (const QDeadlineTimer until(ms); !until.hasExpired(); QThread::msleep(250)) {
      seen = SeparatorLines(driver_.GrabRoot(), ListArea(), 200);
      if (seen == rows) break;
    }
    return seen;
  }

  // The Name column's caption and its search field (window co-ordinates).
  static constexpr QPoint kNameCaption{110, 82};
  static constexpr QPoint kNameField{110, 104};
};

TEST_F(ResultListInstalledTest, TheListFollowsTheIndexTheCountTheRowsAndTheHeadersSort) {
  ASSERT_TRUE(driver_.Ok()) << "no X display with XTest";
  ASSERT_TRUE(StartProgram()) << ReadAll(platform::JoinPath(DataFolder(), "usage.log"));
  driver_.Click(At(kEmailButton.x(), kEmailButton.y()));
  QThread::msleep(700);
  const QImage noResults = CountPanel();
  driver_.GrabRootToPng(Shot("email"));

  // One click on Files; the rows come as the folder is indexed.
  driver_.Click(At(kFilesButton.x(), kFilesButton.y()));
  EXPECT_EQ(RowsWithin(4, 60000), 4) << "pictures in " << TestRoot();
  QThread::msleep(500);
  driver_.GrabRootToPng(Shot("files"));
  const QImage fourResults = CountPanel();
  EXPECT_NE(fourResults, noResults) << "the count changed with the rows";

  // The column headers end at the list's right edge: beside them the
  // preview's panel.
  const QImage shot = driver_.GrabRoot();
  const QPoint beside = At(kListWidth + 60, 90);
  EXPECT_EQ(shot.pixel(beside), shot.pixel(At(kListWidth + 60, 300))) << "headers over the preview";

  // Name ascending, then descending: the rows but the first (selected) come
  // back in the reverse order (alpha, beta, docs, gamma; gamma, docs, beta,
  // alpha).
  driver_.Click(At(kNameCaption.x(), kNameCaption.y()));
  QThread::msleep(700);
  driver_.GrabRootToPng(Shot("name-ascending"));
  const std::vector<QImage> ascending = Rows(driver_.GrabRoot());
  driver_.Click(At(kNameCaption.x(), kNameCaption.y()));
  QThread::msleep(700);
  driver_.GrabRootToPng(Shot("name-descending"));
  const std::vector<QImage> descending = Rows(driver_.GrabRoot());
  ASSERT_EQ(ascending.size(), 3u);
  ASSERT_EQ(descending.size(), 3u);
  EXPECT_NE(ascending[0], ascending[1]);
  EXPECT_EQ(ascending[0], descending[1]) << "beta";
  EXPECT_EQ(ascending[1], descending[0]) << "docs";

  // A word of a file's name in the Name column's field.
  driver_.Click(At(kNameField.x(), kNameField.y()));
  driver_.Type("beta");
  EXPECT_EQ(RowsWithin(1, 10000), 1);
  QThread::msleep(500);
  driver_.GrabRootToPng(Shot("name-field"));
  EXPECT_NE(CountPanel(), fourResults) << "one result now";

  EXPECT_TRUE(CloseProgram());
}

}  // namespace
}  // namespace ondo::test
