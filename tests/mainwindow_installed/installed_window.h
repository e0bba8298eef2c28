#pragma once
// The installed program as a new user meets it (the first run: the window
// at 89, 80, fitted to the screen, with no window manager to maximise it),
// under the test's own X
// server, over a folder of three text files (alpha, beta, gamma) that alone
// is indexed; where the window's parts lie, and the rows' RGB(230, 230, 230)
// separators counted in pictures of the screen.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QImage>
#include <QProcess>
#include <QThread>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/folders.h"
#include "platform/winbus.h"
#include "tests/support/installed_program.h"
#include "tests/support/test_env.h"
#include "tests/support/xtest_driver.h"

namespace ondo::test {

// Lines of the picture inside `area` that hold a run of at least `run`
// separator-grey pixels.
inline int SeparatorLines(const QImage& shot, const QRect& area, int run) {
  int lines = 0;
  for (int y = area.top(); y <= area.bottom() && y < shot.height(); ++y) {
    int longest = 0, current = 0;
    for (int x = area.left(); x <= area.right() && x < shot.width(); ++x) {
      current = shot.pixel(x, y) == qRgb(230, 230, 230) ? current + 1 : 0;
      longest = std::max(longest, current);
    }
    if (longest >= run) ++lines;
  }
  return lines;
}

class InstalledWindowTest : public InstalledProgramTest {
 protected:
  void SetUp() override {
    InstalledProgramTest::SetUp();
    if (HasFatalFailure()) return;
    // Message boxes (the low-disk notice on a full build machine) go to the
    // event log instead of waiting for a click over the list.
    env_.insert("ONDO_HEADLESS", "1");
    env_.insert("QT_QPA_PLATFORM", "xcb");
    docs_ = platform::JoinPath(TestRoot(), "docs");
    std::filesystem::create_directories(docs_);
    std::ofstream(platform::JoinPath(docs_, "alpha.txt")) << "alpha apple orchard\n";
    std::ofstream(platform::JoinPath(docs_, "beta.txt")) << "beta banana split\n";
    std::ofstream(platform::JoinPath(docs_, "gamma.txt")) << "gamma grape juice\n";
    std::filesystem::create_directories(DataFolder());
    // Only the test's folder is indexed.
    std::ofstream(platform::JoinPath(DataFolder(), "state.ini"))
        << "[LocalFilesIndexingOptions]\n000000.Name=/\n000000.State=1\n000001.Name=" << docs_
        << "\n000001.State=4\n";
  }
  void TearDown() override {
    if (program_.state() != QProcess::NotRunning) {
      program_.kill();
      program_.waitForFinished(10000);
    }
  }

  // Starts the installed program and finds its window (false: none).
  bool StartProgram() {
    if (!Launch(program_)) return false;
    std::optional<QRect> window;
    for (int i = 0; i < 600 && !window; ++i) {
      window = driver_.FindWindow("Ondo", true);
      if (!window) QThread::msleep(50);
    }
    if (window) window_ = *window;
    return window.has_value();
  }
  // Closes the window as the close box does; true when the program ended.
  bool CloseProgram() {
    const platform::HWND handle = platform::FindWindow("TDesktopMainForm", "");
    return handle != 0 && platform::PostMessage(handle, platform::WM_CLOSE, 0, 0) && program_.waitForFinished(60000);
  }

  std::string Shot(const std::string& name) const { return platform::JoinPath(TestRoot(), name + ".png"); }
  QPoint At(int x, int y) const { return window_.topLeft() + QPoint(x, y); }

  // Switches away and back to the Files tab until `rows` separators show
  // in the list (the folder is indexed meanwhile); the last count.
  int FilesRowsWithin(int rows, int ms) {
    int seen = 0;
    const QDeadlineTimer until(ms);
    while (!until.hasExpired()) {
      driver_.Click(At(kEmailButton.x(), kEmailButton.y()));
      QThread::msleep(300);
      driver_.Click(At(kFilesButton.x(), kFilesButton.y()));
      QThread::msleep(700);
      seen = SeparatorLines(driver_.GrabRoot(), ListArea(), 200);
      if (seen == rows) break;
    }
    return seen;
  }
  QRect ListArea() const { return QRect(At(0, kListTop), QSize(kListWidth, window_.height() - kListTop - 40)); }

  // Where the window's parts lie on a 1024 x 768 screen (window
  // co-ordinates), under the menu bar, the favourites bar and the search
  // tab strip: the tab buttons on the header bar, the list below the
  // column headers.
  static constexpr QPoint kEmailButton{33, 148};
  static constexpr QPoint kFilesButton{83, 148};
  static constexpr QPoint kSearchBox{200, 100};
  static constexpr int kListTop = 200;
  static constexpr int kListWidth = 380;

  std::string docs_;
  QProcess program_;
  XTestDriver driver_;
  QRect window_;
};

}  // namespace ondo::test
