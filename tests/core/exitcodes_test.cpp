/*
 * Checks how exit codes are turned into stored values and into the status the shell sees, and that
 * the first recorded code wins. The conversion is tested directly. Recording is tested in a fresh
 * probe process for each row, because a recorded code stays for the life of its process.
 */
#include "core/exitcodes.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include "tests/support/test_env.h"

namespace ondo {
namespace {

TEST(ExitCodeTest, EncodingRoundTrips) {
  struct Case {
    int code;
    std::int32_t stored;
    int status;
  };
  // Codes from 2 up are stored as 999998 plus the code, and the status is the low byte of that. So
  // 193 gives 1000191 and status 255, while 194 gives 1000192, whose low byte is 0.
  const Case cases[] = {
      {0, 0, 0},           {1, 1, 1},           {2, 1000000, 64},   {3, 1000001, 65},
      {5, 1000003, 67},    {8, 1000006, 70},    {11, 1000009, 73},  {12, 1000010, 74},
      {193, 1000191, 255}, {194, 1000192, 0},   {255, 1000253, 61},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const auto code = static_cast<std::uint8_t>(c.code);
    EXPECT_EQ(EncodeExitCode(code), c.stored);
    EXPECT_EQ(DecodeExitCode(c.stored), code);
    EXPECT_EQ(static_cast<std::uint32_t>(c.stored) & 0xFFu, static_cast<std::uint32_t>(c.status));
  }
}

TEST(ExitCodeTest, NothingRecordedAtLoad) {
  // Nothing in this test program records an exit code.
  EXPECT_EQ(RecordedExitCode(), kExitNotRecorded);
  // These are the values of code 3 in the table above, so a program that records nothing does not
  // end with 0.
  EXPECT_EQ(StoredExitCode(), 1000001);
  EXPECT_EQ(ProcessExitStatus(), 65);
}

struct ProbeRun {
  QStringList arguments;
  int status;
  const char* printed;  // "recorded=" line, or "" when the probe ends through ExitProgram
};

TEST(ExitCodeTest, FirstRecordedCodeReachesTheShell) {
  // A recorded 0 counts like any other code: "set 0" followed by "exit 8" ends with 0, and "set 5"
  // followed by "exit 8" gives 67, the status of 5.
  const ProbeRun runs[] = {
      {{}, 65, "recorded=3\n"},
      {{"set", "2"}, 64, "recorded=2\n"},
      {{"set", "5", "set", "2"}, 67, "recorded=5\n"},
      {{"set", "0", "set", "2"}, 0, "recorded=0\n"},
      {{"set", "1", "set", "0"}, 1, "recorded=1\n"},
      {{"set", "11"}, 73, "recorded=11\n"},
      {{"exit", "8"}, 70, ""},
      {{"set", "5", "exit", "8"}, 67, ""},
      {{"set", "0", "exit", "8"}, 0, ""},
  };
  for (const ProbeRun& run : runs) {
    SCOPED_TRACE(run.arguments.join(' ').toStdString());
    QProcess process;
    process.start(QString::fromStdString(test::HelperPath("exitcode_probe")), run.arguments);
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), run.status);
    EXPECT_EQ(process.readAllStandardOutput().toStdString(), run.printed);
  }
}

}  // namespace
}  // namespace ondo
