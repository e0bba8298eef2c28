// Real key and button presses on a display interrupt an incremental search:
// a probe with a window of its own runs searches under xvfb-run while a
// helper presses keys or a mouse button through XTest.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <string>

#include "tests/support/test_env.h"

namespace ondo::test {
namespace {

TEST(InterruptDisplayTest, KeysAndButtonsOnTheDisplayInterruptOnlyIncrementalRuns) {
  if (!HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
  QProcess probe;
  probe.start(QString::fromStdString(XvfbRunScript()), {QString::fromStdString(HelperPath("search_interrupt_probe")),
                        QString::fromStdString(TestRoot()), QString::fromStdString(BuildPath("lib/ondo")),
                        QString::fromStdString(HelperPath("xtest_keys"))});
  ASSERT_TRUE(probe.waitForFinished(100000));
  const std::string out = probe.readAllStandardOutput().toStdString();
  ASSERT_EQ(probe.exitCode(), 0) << out << probe.readAllStandardError().toStdString();
  // Without keys the run goes to the end.
  EXPECT_NE(out.find("nokeys changed=1 rerun=0 count=100000\n"), std::string::npos) << out;
  // Typing cuts the run short and leaves the re-run flag set ...
  EXPECT_NE(out.find("typing changed=1 rerun=1 count="), std::string::npos) << out;
  EXPECT_EQ(out.find("typing changed=1 rerun=1 count=100000\n"), std::string::npos) << out;
  // ... so the next run with nothing changed runs again, to the end.
  EXPECT_NE(out.find("again changed=1 rerun=0 count=100000\n"), std::string::npos) << out;
  // A mouse button interrupts as a key does.
  EXPECT_NE(out.find("clicking changed=1 rerun=1 count="), std::string::npos) << out;
  // A forced run is never interrupted.
  EXPECT_NE(out.find("forced changed=1 rerun=0 count=100000\n"), std::string::npos) << out;
}

}  // namespace
}  // namespace ondo::test
