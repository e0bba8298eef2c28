// The installed program's result list under the test's own X server, over
// the three text files (sharing one made-up word) and 2,000 more in a
// subfolder: the Files tab clicked once at the start fills while the folder
// is being indexed (the count under the list changes with no further
// click); a click on the Name header sorts by name and a second reverses the
// order; a name typed into the Name column's field narrows the rows to that
// file; the column headers end where the list ends. Pictures of the screen
// are kept in the test's folder.
#include <QElapsedTimer>

#include "tests/mainwindow_installed/installed_window.h"

namespace ondo::test {
namespace {

class ResultListInstalledTest : public InstalledWindowTest {
 protected:
  void SetUp() override {
    InstalledWindowTest::SetUp();
    for (const char* name : {"alpha", "beta", "gamma"})
      std::ofstream(platform::JoinPath(docs_, std::string(name) + ".txt"), std::ios::app) << "zorbleflux\n";
    const std::string bulk = platform::JoinPath(docs_, "bulk");
    std::filesystem::create_directories(bulk);
    for (int i = 0; i < 2000; ++i)
      std::ofstream(platform::JoinPath(bulk, "bulk" + std::to_string(10000 + i) + ".txt")) << "bulk text " << i << "\n";
  }
  // The rows' bands between their separators (the first row, selected,
  // lies above the first separator and is left out).
  std::vector<QImage> Rows(const QImage& shot) const {
    const QRect area = ListArea();
    std::vector<int> lines;
    for (int y = area.top(); y <= area.bottom() && y < shot.height(); ++y) {
      int run = 0, longest = 0;
      for (int x = area.left(); x <= area.right() && x < shot.width(); ++x) {
        run = shot.pixel(x, y) == qRgb(230, 230, 230) ? run + 1 : 0;
        longest = std::max(longest, run);
      }
      if (longest >= 200) lines.push_back(y);
    }
    std::vector<QImage> rows;
    for (size_t i = 1; i < lines.size(); ++i)
      rows.push_back(shot.copy(area.left(), lines[i - 1] + 1, area.width(), lines[i] - lines[i - 1] - 1));
    return rows;
  }
  // Panel 0 of the status bar (the result count) in a picture.
  QImage CountPanel(const QImage& shot) const { return shot.copy(QRect(At(2, window_.height() - 20), QSize(140, 18))); }
  // Waits without a click until `rows` separators show in the list.
  int RowsWithin(int rows, int ms) {
    int seen = 0;
    for (const QDeadlineTimer until(ms); !until.hasExpired(); QThread::msleep(250)) {
      seen = SeparatorLines(driver_.GrabRoot(), ListArea(), 200);
      if (seen == rows) break;
    }
    return seen;
  }

  // The Name column's header cell (its sort arrow) in a picture.
  QImage NameHeader(const QImage& shot) const { return shot.copy(QRect(At(83, 160), QSize(150, 16))); }
  // A picture once the Name header differs from `before` (the click's
  // sort painted: the list paints in the same pass); the last one after 15 s.
  QImage ShotAfterHeaderChange(const QImage& before) {
    QImage shot = driver_.GrabRoot();
    for (const QDeadlineTimer until(15000); !until.hasExpired() && NameHeader(shot) == before; QThread::msleep(200))
      shot = driver_.GrabRoot();
    QThread::msleep(300);
    return driver_.GrabRoot();
  }

  // The Name column's caption and its search field (window co-ordinates).
  static constexpr QPoint kNameCaption{117, 164};
  static constexpr QPoint kNameField{117, 186};
};

TEST_F(ResultListInstalledTest, TheListFollowsTheIndexAndTheHeadersAndFieldsWork) {
  ASSERT_TRUE(driver_.Ok()) << "no X display with XTest";
  ASSERT_TRUE(StartProgram()) << ReadAll(platform::JoinPath(DataFolder(), "usage.log"));
  driver_.Click(At(kFilesButton.x(), kFilesButton.y()));

  // While rows show, the count changes as the index grows; it settles when
  // the folder is done.
  std::vector<QImage> counts;
  QElapsedTimer sinceChange;
  sinceChange.start();
  for (const QDeadlineTimer until(120000); !until.hasExpired(); QThread::msleep(300)) {
    const QImage shot = driver_.GrabRoot();
    if (SeparatorLines(shot, ListArea(), 200) == 0) continue;
    const QImage count = CountPanel(shot);
    if (counts.empty() || count != counts.back()) {
      counts.push_back(count);
      sinceChange.restart();
      if (counts.size() == 2) driver_.GrabRootToPng(Shot("indexing"));
    } else if (sinceChange.elapsed() > (counts.size() >= 2 ? 5000 : 20000)) {
      break;
    }
  }
  driver_.GrabRootToPng(Shot("indexed"));
  EXPECT_GE(counts.size(), 2u) << "the rows came without a click while the index grew; pictures in " << TestRoot();

  // The column headers end at the list's right edge: beside them the
  // Actions toolbar (past its links) and the preview's header panel below
  // it, one colour at the headers' height and below.
  const QImage shot = driver_.GrabRoot();
  EXPECT_EQ(shot.pixel(At(kListWidth + 520, 172)), shot.pixel(At(kListWidth + 520, 215))) << "headers over the preview";

  // The three files of the made-up word, by name ascending (alpha, beta,
  // gamma), then descending (gamma, beta, alpha).
  driver_.Click(At(kSearchBox.x(), kSearchBox.y()));
  driver_.Type("zorbleflux");
  EXPECT_EQ(RowsWithin(3, 10000), 3);
  const QImage threeResults = CountPanel(driver_.GrabRoot());
  EXPECT_NE(threeResults, counts.back()) << "the count follows the rows";
  const QImage unsorted = NameHeader(driver_.GrabRoot());
  driver_.Click(At(kNameCaption.x(), kNameCaption.y()));
  const QImage ascendingShot = ShotAfterHeaderChange(unsorted);
  ascendingShot.save(QString::fromStdString(Shot("name-ascending")));
  const std::vector<QImage> ascending = Rows(ascendingShot);
  QThread::msleep(600);  // no double click
  driver_.Click(At(kNameCaption.x(), kNameCaption.y()));
  const QImage descendingShot = ShotAfterHeaderChange(NameHeader(ascendingShot));
  descendingShot.save(QString::fromStdString(Shot("name-descending")));
  const std::vector<QImage> descending = Rows(descendingShot);
  ASSERT_EQ(ascending.size(), 2u);
  ASSERT_EQ(descending.size(), 2u);
  EXPECT_EQ(ascending[0], descending[0]) << "beta in the middle both times";
  EXPECT_NE(ascending[1], descending[1]) << "gamma last, then alpha";

  // A word of a file's name in the Name column's field.
  driver_.Click(At(kNameField.x(), kNameField.y()));
  driver_.Type("beta");
  EXPECT_EQ(RowsWithin(1, 10000), 1);
  QThread::msleep(500);
  driver_.GrabRootToPng(Shot("name-field"));
  EXPECT_NE(CountPanel(driver_.GrabRoot()), threeResults) << "one result now";

  EXPECT_TRUE(CloseProgram());
}

}  // namespace
}  // namespace ondo::test
