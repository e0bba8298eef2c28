// The launch hot key on a real display: a probe under xvfb-run grabs
// Ctrl+Alt+O from a desktop entry while another window has the focus, and a
// helper pressing the key through XTest brings the probe's window to the
// front.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

#include "platform/folders.h"
#include "tests/support/test_env.h"

namespace ondo::test {
namespace {

TEST(LaunchKeyDisplayTest, TheGrabbedKeyBringsTheWindowToTheFront) {
  if (!HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
  QProcess probe;
  probe.start(QString::fromStdString(XvfbRunScript()), {QString::fromStdString(HelperPath("launchkey_probe")),
                        QString::fromStdString(platform::JoinPath(TestRoot(), "data")),
                        QString::fromStdString(HelperPath("xtest_keys"))});
  ASSERT_TRUE(probe.waitForFinished(100000));
  const std::string out = probe.readAllStandardOutput().toStdString();
  EXPECT_EQ(probe.exitCode(), 0) << out << probe.readAllStandardError().toStdString();
  EXPECT_NE(out.find("front"), std::string::npos) << out;
}

}  // namespace
}  // namespace ondo::test
