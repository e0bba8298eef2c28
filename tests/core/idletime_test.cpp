/*
 * Checks idle time from three angles: a clock that counts from the last noted input and is driven
 * by a hand-moved time, the IdleTime value that is cached between clears, and the figure from a
 * real X server. The last runs in a child process under Xvfb and is judged by its exit code and
 * printed text.
 */
#include "core/idletime.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

#include <cstdlib>

#include "tests/support/test_env.h"

namespace ondo {
namespace {

using namespace std::chrono_literals;

TEST(IdleTimeTest, InputClockCountsFromStartThenFromLastInput) {
  auto now = std::chrono::steady_clock::time_point{} + 1000s;
  InputIdleClock clock([&now] { return now; });
  now += 1500ms;
  EXPECT_EQ(clock.IdleMilliseconds(), 1500u);  // no input yet: since start
  now += 500ms;
  clock.NoteInput();
  now += 250ms;
  EXPECT_EQ(clock.IdleMilliseconds(), 250u);
  // Sixty days are 5,184,000,000 ms, while 32 bits end at 4,294,967,295.
  now += 24h * 60;  // beyond 2^32 ms: held at the largest value, not wrapped
  EXPECT_EQ(clock.IdleMilliseconds(), 0xFFFFFFFFu);
}

TEST(IdleTimeTest, NeverZeroAndCachedWithinOnePassWithoutADisplay) {
  unsetenv("DISPLAY");
  ASSERT_FALSE(DisplayIdleMilliseconds().has_value());
  NoteUserInput();
  ClearIdleTimeCache();
  const std::uint32_t first = IdleTime();  // just after an input
  EXPECT_GE(first, 1u);
  NoteUserInput();  // the user typed within the same pass
  // The second input changes nothing here, because the cached value holds until
  // ClearIdleTimeCache.
  EXPECT_EQ(IdleTime(), first);
  ClearIdleTimeCache();
  EXPECT_GE(IdleTime(), 1u);
}

TEST(IdleTimeTest, DisplayIdleTimeFromTheXServer) {
  if (!test::HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
  QProcess process;
  process.start(QString::fromStdString(test::XvfbRunScript()), {QString::fromStdString(test::HelperPath("idle_probe"))});
  ASSERT_TRUE(process.waitForFinished(60000));
  ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  const std::string out = process.readAllStandardOutput().toStdString();
  // Ruled out separately, since the search for "display=" below would match this text too.
  EXPECT_EQ(out.find("display=none"), std::string::npos) << out;
  EXPECT_NE(out.find("display="), std::string::npos) << out;
  EXPECT_EQ(out.find("idle=0\n"), std::string::npos) << out;
}

}  // namespace
}  // namespace ondo
