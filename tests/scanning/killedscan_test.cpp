// A file scan killed (SIGKILL) while it adds items, then run again: the
// index opens, and the resumed scan ends with the same items as a scan that
// was never interrupted. The scans run in a helper process that commits as
// the scanner thread does (at most once a second while work flows).
#include <gtest/gtest.h>

#include <QProcess>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/folders.h"
#include "tests/support/test_env.h"

namespace ondo::test {
namespace {

namespace fs = std::filesystem;

class KilledScanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = platform::JoinPath(TestRoot(), "scan");
    for (int f = 0; f < 100; ++f) {
      const std::string folder = root + "/disk/d" + std::to_string(f);
      fs::create_directories(folder);
      for (int i = 0; i < 200; ++i) std::ofstream(folder + "/f" + std::to_string(i) + ".bin").close();
    }
  }
  // Runs the scan; with `killAbove`, kills it once it has added more items
  // than that and gives the last count it printed.
  int Run(int killAbove = -1) {
    QProcess runner;
    runner.start(QString::fromStdString(HelperPath("scan_runner")),
                 {QString::fromStdString(root), QString::fromStdString(BuildPath("lib/ondo"))});
    EXPECT_TRUE(runner.waitForStarted(10000));
    std::string output;
    int items = -1;
    while (runner.state() == QProcess::Running && runner.waitForReadyRead(30000)) {
      output += runner.readAllStandardOutput().toStdString();
      const std::size_t at = output.rfind("items ");
      const std::size_t end = at == std::string::npos ? at : output.find('\n', at);
      if (end != std::string::npos) items = std::stoi(output.substr(at + 6, end - at - 6));
      if (killAbove >= 0 && items > killAbove) {
        runner.kill();
        break;
      }
    }
    runner.waitForFinished(60000);
    output += runner.readAllStandardOutput().toStdString();
    if (killAbove < 0) {
      EXPECT_NE(output.find("done"), std::string::npos) << output;
    }
    return items;
  }
  std::string Items() const {
    return ReadAll(root + "/items.txt");
  }

  std::string root;
};

TEST_F(KilledScanTest, AResumedScanEndsWithTheItemsOfAnUninterruptedOne) {
  Run();
  const std::string uninterrupted = Items();
  ASSERT_NE(uninterrupted.find("/disk/d99/f199.bin\n"), std::string::npos);
  fs::remove_all(root + "/data");
  fs::remove(root + "/items.txt");

  const int reached = Run(12000);
  ASSERT_GT(reached, 12000);
  ASSERT_FALSE(fs::exists(root + "/items.txt")) << "killed before the end";
  Run();
  EXPECT_EQ(Items(), uninterrupted);
}

}  // namespace
}  // namespace ondo::test
