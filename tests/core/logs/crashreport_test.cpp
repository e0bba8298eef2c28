/*
 * Follows a report from the place where an exception arises to the texts it leaves in crash.log,
 * the usage log and the event log. With a CrashWindow registered, a report from another thread is
 * posted and written only when the test pumps its messages; without one it is written on the spot.
 * TestReportHost supplies the folder, the clock and the scripted form answers, and it has to exist
 * before anything is reported. Several tests look for texts in a fixed order, since the layout of
 * the report is part of what they check.
 */
#include "core/logs/crashreport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "core/logs/logupload.h"
#include "platform/eventlog.h"
#include "tests/core/logs/report_test_host.h"

namespace ondo {
namespace {

using test::TestReportHost;

// The UI thread's window for posted reports, as the main window has it.
class CrashWindow {
 public:
  // The window is initialised before the body runs, so its handle is valid when it is registered
  // together with the thread that has to pump its messages.
  CrashWindow()
      : window_([](platform::Msg& msg) {
          if (msg.message != WM_SHOW_CRASH_REPORT) return false;
          HandleCrashReportMessage(msg);
          return true;
        }) {
    SetCrashReportTarget(window_.Handle(), std::this_thread::get_id());
  }
  // Takes the registration back before the window member is destroyed, so a later report is not
  // posted to a handle that no longer exists.
  ~CrashWindow() { SetCrashReportTarget(0, std::thread::id()); }

 private:
  platform::MessageWindow window_;
};

// Positions of the texts in order; fails when one is missing.
void ExpectInOrder(const std::string& text, const std::vector<std::string>& parts) {
  std::size_t at = 0;
  for (const std::string& part : parts) {
    const std::size_t found = text.find(part, at);
    ASSERT_NE(found, std::string::npos) << "missing: " << part << "\nin:\n" << text;
    // Continues behind the match, so parts cannot overlap and a text listed twice has to occur
    // twice.
    at = found + part.size();
  }
}

std::string EventLogText() {
  std::ifstream in(platform::EventLogPath());
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(CrashReport, FolderPathsInMessagesBecomeFileNames) {
  struct Case {
    std::string message, cut;
  } cases[] = {
      {"Cannot open C:\\data\\x\\file.txt now", "Cannot open file.txt now"},
      {"Share \\\\server\\share\\report.doc failed", "Share report.doc failed"},
      {"Cannot open /home/bob/private/file.txt now", "Cannot open file.txt now"},
      {"Read '/home/bob/a.txt' and \"/srv/x/y.db\"", "Read 'a.txt' and \"y.db\""},
      {"Folder /home/bob/mail/ is gone", "Folder mail is gone"},
      {"Copied 3/4 of and/or nothing", "Copied 3/4 of and/or nothing"},
      {"No path at all", "No path at all"},
  };
  // Covers drive, share and Unix paths, quoted or bare. A trailing slash is dropped and the last
  // folder name stays, so "/home/bob/mail/" becomes "mail", while a slash inside a word or number,
  // as in "3/4" or "and/or", is no path.
  for (const Case& c : cases) EXPECT_EQ(CutFolderPaths(c.message), c.cut) << c.message;
}

TEST(CrashReport, WorkerThreadExceptionIsWrittenWhenTheUiThreadHandlesItsMessage) {
  TestReportHost host;
  CrashWindow window;
  std::thread scanner([] {
    RunReportingExceptions("TScannerThread", [] { throw std::runtime_error("Cannot read /home/bob/x/mail.box"); });
  });
  // Once the worker has been joined its report can only be waiting in the message queue, which
  // makes the check for a missing crash.log below reliable.
  scanner.join();
  EXPECT_FALSE(host.Exists("crash.log")) << "the report waits for the user-interface thread";
  // Pumps until the report appears, at most 200 times, so a lost message fails the checks below
  // instead of hanging the test.
  for (int i = 0; i < 200 && !host.Exists("crash.log"); ++i) platform::PumpThreadMessages();
  // Gives work queued by the report a chance to run before the checks that nothing was uploaded.
  QCoreApplication::processEvents();

  const std::string log = host.File("crash.log");
  ExpectInOrder(log, {"********************\r\n", "LogID: TEST-LOG-ID\r\n",
                      "Version: ", "   Date: 12/27/2026 4:01:40 PM\r\n", "OndoBase: ", "OndoLibBase: 00001000\r\n",
                      "Cannot read mail.box\r\n", "Exception Address: ", "Stack: ",
                      "Automatically generated description:\r\n", "Unhandled exception in thread TScannerThread\r\n",
                      "---End description\r\n", "--------   Specs  --------\r\n", " processes active\r\n",
                      "  Physical Memory: ", "  Data drive: ", "********************\r\n"});
  // The thrown message held "/home/bob/x/mail.box". Only the file name may remain, here and in the
  // event log.
  EXPECT_EQ(log.find("/home/bob"), std::string::npos);
  // The same block reaches the usage log, without the log id line.
  const std::string usage = host.File("usage.log");
  ExpectInOrder(usage, {"Cannot read mail.box", "---End description"});
  EXPECT_EQ(usage.find("LogID: TEST-LOG-ID"), std::string::npos);
  // Upload is off: the forced decision after the crash sends nothing.
  EXPECT_FALSE(host.Exists("sendnow.log"));
  EXPECT_EQ(CurrentUploadThread(), nullptr);
  // Headless (as the tests run), no form shows it: the event log has it.
  const std::string events = EventLogText();
  ExpectInOrder(events, {"\tError\tVersion: ", "Cannot read mail.box", "Unhandled exception in thread TScannerThread"});
  EXPECT_EQ(events.find("/home/bob"), std::string::npos);
}

TEST(CrashReport, ANonCrashReportStaysOutOfTheEventLog) {
  TestReportHost host;
  CrashWindow window;
  HandleCrash("Error during incremental scan (NON CRASH)", "survived", false, false, false);
  // First proves that the report was written at all; otherwise its absence from the event log
  // would mean nothing.
  EXPECT_NE(host.File("crash.log").find("survived"), std::string::npos);
  EXPECT_EQ(EventLogText().find("survived"), std::string::npos);
}

TEST(CrashReport, DescriptionComesFromTheContextTheFormOrTheClosingProgram) {
  TestReportHost host;
  CrashWindow window;
  host.Put("state.ini", "[General]\r\n");

  // A context that is given becomes the description, and the form is not asked.
  HandleCrash("Error during incremental scan (NON CRASH)", "first", false, false, false);
  host.closing = true;
  // With no context and the program closing, the form is skipped as well and the description is
  // just "(NON CRASH)".
  HandleCrash("", "second", false, false, false);
  host.closing = false;
  host.submitQuery = true;
  host.typedDescription = "I clicked search";
  host.typedEmail = "me@example.org";
  // With no context and the program running, the form is asked, and the typed description and
  // email address go into the report.
  HandleCrash("", "third C:\\a\\b.txt", false, false, false);

  // A single entry shows that the first two reports never reached the form. The form also gets the
  // message with its folder path already cut.
  EXPECT_EQ(host.queriedMessages, std::vector<std::string>{"third b.txt"});
  // The address typed into the form is kept beyond the report and can be read back from the host.
  EXPECT_EQ(host.UserEmail(), "me@example.org");
  EXPECT_EQ(LastSubmittedDescription(), "I clicked search");
  const std::string log = host.File("crash.log");
  ExpectInOrder(log, {"first\r\n", "Automatically generated description:\r\nError during incremental scan (NON CRASH)\r\n",
                      "-------- INI File --------\r\nINI file information is suppressed\r\n",
                      "second\r\n", "Automatically generated description:\r\n(NON CRASH)\r\n",
                      "third b.txt\r\n", "User Email: me@example.org\r\nUser description:\r\nI clicked search\r\n",
                      "---End description"});
}

TEST(CrashReport, AWorkerNeverShowsTheConsentFormItself) {
  TestReportHost host;
  host.SetProductValue("UploadUsage", "Yes");
  // No main window yet: the report is written where it arises, and the
  // upload decision that asks for consent goes to the user-interface thread.
  std::thread worker([] { RunReportingExceptions("TScannerThread", [] { throw std::runtime_error("boom"); }); });
  worker.join();
  EXPECT_NE(host.File("crash.log").find("boom"), std::string::npos);
  // Checked before any event is processed, so a form shown by the worker itself would already be
  // counted here.
  EXPECT_EQ(host.nagFormsShown, 0) << "the worker returned without showing the form";
  // The request for consent is queued for this thread and is delivered only while its events are
  // processed.
  for (int i = 0; i < 200 && host.nagFormsShown == 0; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(host.nagFormsShown, 1);
  // The count alone would not tell which thread showed the form, so the host also notes the thread
  // id.
  EXPECT_EQ(host.nagFormThread, std::this_thread::get_id());
  EXPECT_FALSE(host.Exists("sendnow.log")) << "the form's default is No";
}

TEST(CrashReport, PostedRecordCutsItsTextsTo1023Characters) {
  TestReportHost host;
  CrashWindow window;
  const std::string longText(3000, 'x');
  // Reported from another thread so that the text travels in the posted record, where the limit
  // applies.
  std::thread other([&] { ReportError("ctx (NON CRASH)", longText, true, true, false); });
  other.join();
  for (int i = 0; i < 200 && !host.Exists("crash.log"); ++i) platform::PumpThreadMessages();
  const std::string log = host.File("crash.log");
  // The line breaks on both sides prove a run of exactly 1023 characters; the next check rules out
  // a longer run anywhere in the report.
  EXPECT_NE(log.find("\r\n" + std::string(1023, 'x') + "\r\n"), std::string::npos);
  EXPECT_EQ(log.find(std::string(1024, 'x')), std::string::npos);
}

}  // namespace
}  // namespace ondo

namespace ondo {
namespace {

// A full disk refuses the usage log: the report still reaches crash.log and
// nothing is raised from the report itself.
class FullUsageLogHost : public test::TestReportHost {
 public:
  // Throws on each line, so the error arises in the middle of handling the report and has to be
  // caught there.
  void WriteUsageLine(const std::string&, bool) override {
    throw std::runtime_error("usage.log: No space left on device");
  }
};

TEST(CrashReport, AUsageLogThatCannotBeWrittenIsSkipped) {
  FullUsageLogHost host;
  CrashWindow window;
  host.Put("state.ini", "[General]\r\n");
  EXPECT_NO_THROW(HandleCrash("Error during incremental scan (NON CRASH)", "disk full", false, false, false));
  const std::string log = host.File("crash.log");
  // The end marker shows that the report is complete and was not broken off at the failed write.
  ExpectInOrder(log, {"disk full\r\n", "Automatically generated description:\r\n", "---End description"});
}

}  // namespace
}  // namespace ondo
