// The installed program's result list under the test's own X server, over
// the three text files (sharing one made-up word) and 2,000 more in a
// subfolder: the Files tab clicked once at the start shows the indexed files
// with no further click; a search for a word no file holds yet gets its rows
// with no further click once files holding it are written into the indexed
// folder (the directory monitors note them and the next scan of the files
// indexes them: due 3 s after the last one here, it waits out the first
// minute after the start); a click on the Name header sorts by name and a
// second reverses the order; a name typed into the Name column's field
// narrows the rows to that file; the column headers end where the list
// ends. Pictures of the screen are kept in the test's folder.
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
    // The files source is scanned again 3 s after each scan ends.
    std::ofstream(platform::JoinPath(DataFolder(), "state.ini"), std::ios::app)
        << "[General]\nIncrementalAllFilesInterval=3000\n";
  }
  std::string FileScanLog() const { return ReadAll(platform::JoinPath(DataFolder(), "filescan.log")); }
  // Waits until the first scan of the files has ended.
  bool FirstScanEndedWithin(int ms) const {
    for (const QDeadlineTimer until(ms); !until.hasExpired(); QThread::msleep(200))
      if (FileScanLog().find("Filescan: Scan finished") != std::string::npos) return true;
    return false;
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
  // Waits without a click until `rows` separators show in the list (any
  // but none for -1); the last count.
  int RowsWithin(int rows, int ms) {
    int seen = 0;
    for (const QDeadlineTimer until(ms); !until.hasExpired(); QThread::msleep(250)) {
      seen = SeparatorLines(driver_.GrabRoot(), ListArea(), 200);
      if (rows < 0 ? seen > 0 : seen == rows) break;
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

  // The indexed files show with no further click (the first scan may end
  // before or after the list first paints).
  ASSERT_TRUE(FirstScanEndedWithin(120000)) << FileScanLog();
  EXPECT_GT(RowsWithin(-1, 30000), 0) << "no rows without a click; pictures in " << TestRoot();
  driver_.GrabRootToPng(Shot("indexed"));
  const QImage indexed = CountPanel(driver_.GrabRoot());

  // A word no file holds yet: no rows. Files that hold it, written into the
  // indexed folder and into a new folder there, come into the rows while the
  // search stands, with no further click.
  driver_.Click(At(kSearchBox.x(), kSearchBox.y()));
  driver_.Type("quorvantix");
  ASSERT_EQ(RowsWithin(0, 10000), 0) << "the search matched before the files were written";
  const QImage none = CountPanel(driver_.GrabRoot());
  std::ofstream(platform::JoinPath(docs_, "delta.txt")) << "quorvantix delta\n";
  const std::string fresh = platform::JoinPath(docs_, "fresh");
  std::filesystem::create_directories(fresh);
  for (const char* name : {"epsilon", "zeta"})
    std::ofstream(platform::JoinPath(fresh, std::string(name) + ".txt")) << "quorvantix " << name << "\n";
  EXPECT_EQ(RowsWithin(3, 180000), 3) << "the new files did not reach the list; pictures in " << TestRoot() << "\n"
                                     << FileScanLog();
  driver_.GrabRootToPng(Shot("new-files"));
  EXPECT_NE(CountPanel(driver_.GrabRoot()), none) << "the count follows the new rows";

  // The column headers end at the list's right edge: beside them the
  // Actions toolbar (past its links) and the preview's header panel below
  // it, one colour at the headers' height and below.
  const QImage shot = driver_.GrabRoot();
  EXPECT_EQ(shot.pixel(At(kListWidth + 520, 172)), shot.pixel(At(kListWidth + 520, 215))) << "headers over the preview";

  // The three files of the made-up word, by name ascending (alpha, beta,
  // gamma), then descending (gamma, beta, alpha).
  driver_.Click(At(kSearchBox.x(), kSearchBox.y()));
  driver_.Key("ctrl+a");
  driver_.Type("zorbleflux");
  EXPECT_EQ(RowsWithin(3, 10000), 3);
  const QImage threeResults = CountPanel(driver_.GrabRoot());
  EXPECT_NE(threeResults, indexed) << "the count follows the rows";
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
