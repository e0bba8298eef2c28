/*
 * Runs the code that deals with an already running copy inside a separate probe process and judges
 * it from outside: by the probe's exit code, its output and which child processes survive. A test
 * first starts the processes that play the copy and the bystanders, then calls RunProbe, then asks
 * each Child whether it still lives. The probe needs a process of its own because a declined
 * question ends the calling program. The name in kBase goes to the probe, the copy and the mutex
 * holder, which ties them together.
 */
#include "core/closerunning.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QThread>

#include <memory>
#include <string>
#include <vector>

#include "core/exitcodes.h"
#include "platform/folders.h"
#include "platform/winbus.h"
#include "tests/support/test_env.h"

namespace ondo {
namespace {

constexpr const char* kBase = "Ondo Close Test";

// A child process that is killed when the test ends.
class Child {
 public:
  Child(const std::string& program, const QStringList& args) {
    process_.start(QString::fromStdString(program), args);
    EXPECT_TRUE(process_.waitForStarted(10000)) << program;
  }
  ~Child() {
    // Kills and then waits, so that the QProcess member is not destroyed while its process still
    // runs. A child that has already ended needs neither.
    if (process_.state() == QProcess::NotRunning) return;
    process_.closeWriteChannel();
    process_.kill();
    process_.waitForFinished(5000);
  }
  // Waits for the first line of output.
  std::string FirstLine() {
    // waitForReadyRead reports only new data, so a line that is already buffered has to be looked
    // for first.
    EXPECT_TRUE(process_.canReadLine() || process_.waitForReadyRead(10000));
    return process_.readLine().trimmed().toStdString();
  }
  // No event loop runs here, so the wait of zero milliseconds is what lets QProcess notice an
  // exit; state() alone could still say Running for a dead process.
  bool Alive() { return !process_.waitForFinished(0) && process_.state() == QProcess::Running; }
  // waitForFinished also returns false for a process whose end was noticed earlier, hence the
  // second look at the state.
  bool Ended() { return process_.waitForFinished(10000) || process_.state() == QProcess::NotRunning; }
  QProcess& Process() { return process_; }
  int Pid() const { return static_cast<int>(process_.processId()); }

 private:
  QProcess process_;
};

// Returns only after the helper has printed "ready", so a probe started next finds the copy
// already set up.
std::unique_ptr<Child> RunningCopy(bool obey) {
  auto copy = std::make_unique<Child>(test::HelperPath("running_copy"), QStringList{kBase, obey ? "obey" : "ignore"});
  EXPECT_EQ(copy->FirstLine(), "ready");
  return copy;
}

// A process that only sleeps, started under the given file name.
std::unique_ptr<Child> Sleeper(const std::string& name) {
  // Starting /bin/sleep through a link makes it run under the link's file name, which gives a
  // harmless process any name a test wants.
  const std::string link = platform::JoinPath(test::TestRoot(), name);
  QFile::link("/bin/sleep", QString::fromStdString(link));
  return std::make_unique<Child>(link, QStringList{"600"});
}

// A published window of this user in another process, titled `title`.
std::unique_ptr<Child> PublishedPeer(const std::string& title) {
  auto peer = std::make_unique<Child>(test::HelperPath("winbus_peer"), QStringList{"serve", QString::fromStdString(title)});
  // Polls for up to about 10 seconds (1000 rounds of 10 ms), because a started process has not yet
  // published its window.
  for (int i = 0; i < 1000 && platform::FindWindow("OndoTestPeer", title) == 0; ++i) QThread::msleep(10);
  EXPECT_NE(platform::FindWindow("OndoTestPeer", title), 0u);
  return peer;
}

// Asked and Returned are read from the probe's output. Returned separates a call that came back to
// the probe from one that ended the process.
struct ProbeRun {
  int exitCode = -1;
  std::string output;
  bool Asked() const { return output.find("asked ") != std::string::npos; }
  bool Returned() const { return output.find("returned") != std::string::npos; }
};

ProbeRun RunProbe(const QStringList& args) {
  QProcess probe;
  probe.start(QString::fromStdString(test::HelperPath("close_probe")), QStringList{kBase} + args);
  EXPECT_TRUE(probe.waitForFinished(30000));
  // An exit code means something only after a normal exit, so a crash of the probe is reported
  // here.
  EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
  return {probe.exitCode(), probe.readAllStandardOutput().toStdString()};
}

// A process status keeps only the low eight bits, so the encoded value is masked before it is
// compared: code 8 is stored as 1000006 and arrives as 70.
const int kDeclinedStatus = EncodeExitCode(kExitMissingModule) & 0xFF;

TEST(CloseRunningInstance, AnyAnswerButYesEndsTheCallerWithCode8AndLeavesTheCopy) {
  struct Case {
    const char* answer;
    bool asked;
  };
  for (const Case& c : {Case{"no", true}, Case{"headless", false}}) {
    SCOPED_TRACE(c.answer);
    // The copy must ignore the request to close. One that obeyed would be gone before the question
    // came up.
    std::unique_ptr<Child> copy = RunningCopy(false);
    const ProbeRun run = RunProbe({c.answer, "fast"});
    EXPECT_EQ(run.exitCode, kDeclinedStatus);
    EXPECT_EQ(run.Asked(), c.asked) << run.output;
    EXPECT_FALSE(run.Returned());
    EXPECT_TRUE(copy->Alive());
  }
}

TEST(CloseRunningInstance, YesEndsOnlyTheRunningCopysPublishedProcess) {
  std::unique_ptr<Child> copy = RunningCopy(false);
  // Three bystanders that too broad a match would hit: one has the program's file name, one the
  // extractor's, and one has a published window like the copy.
  std::unique_ptr<Child> sameName = Sleeper("ondo");
  std::unique_ptr<Child> otherName = Sleeper("textExtractor");
  std::unique_ptr<Child> publishedPeer = PublishedPeer("Ondo");

  const ProbeRun run =
      RunProbe({"yes", "fast", QString::fromStdString("texts=" + test::BuildPath("lib/ondo"))});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("asked Another copy of Ondo is still running."), std::string::npos) << run.output;
  EXPECT_TRUE(run.Returned());
  EXPECT_TRUE(copy->Ended());
  EXPECT_TRUE(sameName->Alive()) << "a process of the program's name that is not the published copy";
  EXPECT_TRUE(otherName->Alive());
  EXPECT_TRUE(publishedPeer->Alive()) << "another published process of this user";
}

TEST(CloseRunningInstance, ACopyThatClosesWhenAskedEndsWithoutAQuestion) {
  std::unique_ptr<Child> copy = RunningCopy(true);
  // The probe would answer "no", so an exit code of 0 already shows that the question never came.
  const ProbeRun run = RunProbe({"no"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_FALSE(run.Asked());
  EXPECT_TRUE(copy->Ended());
  // A killed process would report CrashExit; a normal exit with 0 shows that the copy closed by
  // itself.
  EXPECT_EQ(copy->Process().exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(copy->Process().exitCode(), 0);
}

TEST(CloseRunningInstance, WithoutTheCopysWindowNothingIsEndedButTheQuestionStands) {
  struct Case {
    const char* name;
    bool copyRuns;
    QStringList args;
    int exitCode;
    bool asked;
  };
  // The last row answers yes, so the probe goes on and ends with 0. The holder still survives,
  // because the only window to be found belongs to the caller.
  const std::vector<Case> cases = {
      {"no copy runs", false, {"no"}, 0, false},
      {"declined", true, {"no"}, kDeclinedStatus, true},
      {"window of the caller itself", true, {"yes", "self", "fast"}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<Child> holder;
    if (c.copyRuns) {
      // The helper is given "Dastrow_Ondo Close Test_running", built around the base name the
      // probe gets. The probe may start only after "owned" was read, or it could run before the
      // name is taken.
      holder = std::make_unique<Child>(test::HelperPath("mutex_holder"),
                                       QStringList{QString("Dastrow_") + kBase + "_running"});
      ASSERT_EQ(holder->FirstLine(), "owned");
    }
    const ProbeRun run = RunProbe(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    EXPECT_EQ(run.Asked(), c.asked) << run.output;
    if (holder) {
      EXPECT_TRUE(holder->Alive());
    }
  }
}

TEST(CloseRunningInstance, TheTextExtractorIsEndedOnlyWhenPublished) {
  for (const bool published : {true, false}) {
    SCOPED_TRACE(published ? "published" : "not published");
    std::unique_ptr<Child> copy = RunningCopy(false);
    // The sleeper has the extractor's file name but no window, so the pair shows that the name and
    // the process id alone do not get a process ended.
    std::unique_ptr<Child> extractor = published ? PublishedPeer("extractor") : Sleeper("textExtractor");
    const ProbeRun run = RunProbe({"yes", "fast", QString("extractor=%1").arg(extractor->Pid())});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The output must hold the copy's process id after "lookup", so the extractor was looked up
    // through the copy.
    EXPECT_NE(run.output.find("lookup " + std::to_string(copy->Pid())), std::string::npos) << run.output;
    EXPECT_TRUE(copy->Ended());
    EXPECT_EQ(extractor->Alive(), !published);
  }
}

}  // namespace
}  // namespace ondo
