#include "core/shutdown.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include "tests/support/test_env.h"

namespace ondo {
namespace {

// Each case runs in its own process, since the first recorded exit code wins.
TEST(ShutdownTest, RestartAndHandOverDecideStartAndExitCode) {
  struct Case {
    const char* what;
    QStringList args;  // restart, hand-over path, requested, mode, debugger, start ok
    const char* output;
  };
  const Case cases[] = {
      {"nothing asked", {"0", "-", "0", "normal", "0", "1"}, "code 2\n"},
      {"restart", {"1", "-", "0", "normal", "0", "1"}, "start /opt/ondo/ondo\ncode 4\n"},
      {"restart wins over hand-over", {"1", "/opt/next", "1", "normal", "0", "1"}, "start /opt/ondo/ondo\ncode 4\n"},
      {"restart in embedded mode", {"1", "-", "0", "embedded", "0", "1"}, "start /opt/ondo/ondo embedded 4242\ncode 4\n"},
      {"hand-over", {"0", "/opt/next", "1", "normal", "0", "1"}, "start /opt/next\ncode 12\n"},
      {"hand-over path without request", {"0", "/opt/next", "0", "normal", "0", "1"}, "code 2\n"},
      {"hand-over ignored when embedded", {"0", "/opt/next", "1", "embedded", "0", "1"}, "code 2\n"},
      {"debugger attached", {"1", "/opt/next", "1", "normal", "1", "1"}, "code 2\n"},
      {"failed restart is a normal end", {"1", "-", "0", "normal", "0", "0"}, "start /opt/ondo/ondo\ncode 2\n"},
      {"failed hand-over is a normal end", {"0", "/opt/next", "1", "normal", "0", "0"}, "start /opt/next\ncode 2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QProcess probe;
    probe.start(QString::fromStdString(test::HelperPath("shutdown_probe")), c.args);
    ASSERT_TRUE(probe.waitForFinished(10000));
    EXPECT_EQ(probe.exitCode(), 0);
    EXPECT_EQ(probe.readAllStandardOutput().toStdString(), c.output);
  }
}

}  // namespace
}  // namespace ondo
