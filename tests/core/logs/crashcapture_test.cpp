/*
 * Checks what is captured at a throw and at a fatal signal. The first test throws in this process
 * and reads the recorded address and stack back through LastExceptionContext. The second starts a
 * helper process for each signal, because the signal ends the process it hits, and then reads the
 * crash.log that the helper left in the folder passed to it.
 */
#include "core/logs/crashcapture.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <fstream>
#include <stdexcept>

#include "core/text/textfiles.h"
#include "platform/folders.h"
#include "tests/support/test_env.h"

namespace ondo {
namespace {

std::string ReadText(const std::string& path) {
  std::string text;
  ReadWholeFile(path, text);
  return text;
}

// Not inlined, so the throw keeps a stack frame of its own.
[[gnu::noinline]] void ThrowFromHere() { throw std::runtime_error("recorded"); }

TEST(CrashCapture, ThrowsRecordTheirAddressAndStackUnlessDisarmed) {
  try {
    ThrowFromHere();
  } catch (const std::exception&) {
  }
  const TExceptionContext first = LastExceptionContext();
  EXPECT_NE(first.address, 0u);
  ASSERT_FALSE(first.stack.empty());
  EXPECT_LE(first.stack.size(), static_cast<std::size_t>(kMaxExceptionStack));
  EXPECT_FALSE(first.registersKnown);
  {
    TExceptionContextDisarm disarm;
    try {
      throw std::logic_error("not recorded");
    } catch (const std::exception&) {
    }
  }
  // The address is still that of the first throw, so the one made while the disarm object lived
  // was not recorded.
  EXPECT_EQ(LastExceptionContext().address, first.address);
  EXPECT_NE(ProgramModuleBase(), 0u);
  EXPECT_EQ(IndexLibraryModuleBase(), 0u);
}

TEST(CrashCapture, FatalSignalsLeaveAReportAndEndTheProcess) {
  struct Case {
    const char* how;
    const char* signalLine;
  } cases[] = {{"segv", "Fatal signal 11 (SIGSEGV) in thread "}, {"abort", "Fatal signal 6 (SIGABRT) in thread "}};
  for (const Case& c : cases) {
    // Each signal gets its own folder, so the second case cannot pass on the first one's report.
    const std::string folder = platform::JoinPath(test::TestRoot(), std::string("data-") + c.how);
    ASSERT_TRUE(platform::EnsurePrivateFolder(folder));
    { std::ofstream(platform::JoinPath(folder, "crash.log")) << "left from an earlier run\r\n"; }
    QProcess child;
    child.start(QString::fromStdString(test::HelperPath("crash_signal")),
                {QString::fromStdString(folder), c.how});
    ASSERT_TRUE(child.waitForFinished(20000));
    EXPECT_EQ(child.readAllStandardOutput().trimmed().toStdString(), "armed");
    // The process leaves with an exit code instead of being killed by the signal, so QProcess sees
    // a normal exit and the code can be compared. Both signals give the same code.
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << c.how;
    EXPECT_EQ(child.exitCode(), kUnexpectedExceptionExitCode + 62) << c.how;

    const std::string log = ReadText(platform::JoinPath(folder, "crash.log"));
    EXPECT_EQ(log.find("left from an earlier run"), std::string::npos) << "first report of a run starts anew";
    const char* sections[] = {"********************\r\nLogID: LOG-ID-1\r\nVersion: 9.8.7   Date: ",
                              "\r\nOndoBase: ", "\r\nOndoLibBase: 00001000\r\n", c.signalLine,
                              "\r\nException Address: ", "\r\nStack: ", "\r\n\r\nRegisters: RAX ",
                              "\r\nRegisters: RBP ", "\r\nRegisters: CS ",
                              "\r\nAutomatically generated description:\r\n", "---End description\r\n"};
    std::size_t at = 0;
    for (const char* section : sections) {
      const std::size_t found = log.find(section, at);
      EXPECT_NE(found, std::string::npos) << c.how << ": " << section << "\n" << log;
      // The next search starts at the beginning of this match, not behind it, because neighbouring
      // sections may share a line break: one ends with it and the next starts with it.
      if (found != std::string::npos) at = found;
    }
    EXPECT_TRUE(log.size() > 20 && log.substr(log.size() - 22) == "********************\r\n") << log;
  }
}

}  // namespace
}  // namespace ondo
