// The installed program as a new user meets it (the first run: the window
// at 89, 80, fitted to the screen, with no window manager to maximise it),
// under the test's own X
// server: it indexes a folder of three text files, the window shows the tab
// buttons, the search box, the list and the preview; "Files" after "Email"
// paints a row of each indexed file and of their folder (one RGB(230, 230,
// 230) separator each), and a search typed into the box is the Files tab's
// own when the tab comes back: one row. Pictures of the screen are kept in
// the test's folder.
#include "tests/mainwindow_installed/installed_window.h"

namespace ondo::test {
namespace {

using WindowInstalledTest = InstalledWindowTest;

TEST_F(WindowInstalledTest, FilesShowsARowOfEachIndexedFileAndTheTypedSearchNarrowsThem) {
  ASSERT_TRUE(driver_.Ok()) << "no X display with XTest";
  ASSERT_TRUE(StartProgram()) << ReadAll(platform::JoinPath(DataFolder(), "usage.log"));
  QThread::msleep(1500);
  driver_.GrabRootToPng(Shot("started"));

  // The three files and their folder.
  EXPECT_EQ(FilesRowsWithin(4, 60000), 4) << "pictures in " << TestRoot();
  driver_.GrabRootToPng(Shot("files"));

  // The box has the keyboard: the search is kept as the Files tab's own and
  // runs when the tab comes back.
  driver_.Click(At(kSearchBox.x(), kSearchBox.y()));
  driver_.Type("banana");
  EXPECT_EQ(FilesRowsWithin(1, 10000), 1);
  driver_.GrabRootToPng(Shot("search"));

  EXPECT_TRUE(CloseProgram());
}

}  // namespace
}  // namespace ondo::test
