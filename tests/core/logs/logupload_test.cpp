/*
 * Exercises the upload of usage logs against a loopback HTTP server that answers with the size it
 * claims to have received. UploadUsageLogIfDue decides whether to send, asks for consent and moves
 * the live log into sendnow.log; a TSendLogThread posts that text and removes from the file what
 * the reply confirms. The tests therefore judge by three things: the request seen by the server,
 * what is left of sendnow.log, and the stored settings. A test that starts an upload waits for its
 * thread before it looks at the files, and releases it at the end.
 */
#include "core/logs/logupload.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/core/loopback_http.h"
#include "tests/core/logs/report_test_host.h"

namespace ondo {
namespace {

using test::HttpAnswer;
using test::HttpSeen;
using test::LoopbackHttpServer;
using test::TestReportHost;

void WaitUntilFinished(TSendLogThread* thread) {
  ASSERT_NE(thread, nullptr);
  // Waits 2000 times 5 ms, so about ten seconds at most.
  for (int i = 0; i < 2000 && !thread->Finished(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(thread->Finished());
}

TEST(LogUpload, RemoteSizeFromTheReply) {
  struct Case {
    std::string reply;
    long long size;
  } cases[] = {{"size:123<!-- counted -->", 123}, {"ok size:42", 42}, {"size: 7\r\n", 7},
               {"size:12x", -1},                  {"size:", -1},      {"no size here", -1}};
  // Blanks before the number and text such as "<!--" or a line break behind it are accepted, but
  // "size:12x" gives -1, as does a reply without a number.
  for (const Case& c : cases) EXPECT_EQ(RemoteSizeFromReply(c.reply), c.size) << c.reply;
}

TEST(LogUpload, SendNowLogLeavesOnlyWhenTheServiceConfirmsTheSize) {
  TestReportHost host;
  int delta = 0;
  enum { kSize, kNoSize, kNoReply } mode = kSize;
  // Mode and delta are captured by reference and change only between uploads, after the previous
  // thread has finished, so each answer fits its case.
  LoopbackHttpServer server([&](const HttpSeen& seen) -> HttpAnswer {
    if (mode == kNoReply) return {200, {}, "", true};
    if (mode == kNoSize) return {500, {}, "<html>proxy error</html>", false};
    // Claims the received size shifted by delta: a shift of 5 makes the service report five
    // characters more than it was sent.
    return {200, {}, "size:" + std::to_string(static_cast<long long>(seen.body.size()) + delta) + "<!--", false};
  });
  host.SetSetting("General", "Root", server.Url(""));
  const std::string pending = "Log Send Num: 1\r\nline one\r\n";
  struct Case {
    decltype(mode) how;
    int delta;
    bool kept;
    std::string note;
  } cases[] = {
      {kSize, 0, false, ""},
      {kSize, -4, false, ""},
      {kSize, 5, true, "Remote Size: "},
      {kNoSize, 0, true, "Remote Size: -1"},
      {kNoReply, 0, true, ""},
  };
  for (const Case& c : cases) {
    // Written anew for each case, because the previous one has either removed the file or added a
    // failure note to it.
    host.Put("sendnow.log", pending);
    mode = c.how;
    delta = c.delta;
    WaitUntilFinished(SendNowLogTimer());
    ASSERT_EQ(host.Exists("sendnow.log"), c.kept) << c.delta;
    if (!c.kept) continue;
    const std::string left = host.File("sendnow.log");
    // A failure note may only follow the pending text, so the original has to remain as the
    // unchanged beginning.
    EXPECT_EQ(left.compare(0, pending.size(), pending), 0) << "the text stays for the next try";
    if (c.note.empty()) {
      // With no reply there is no size to compare, so no note is written either.
      EXPECT_EQ(left, pending);
    } else {
      EXPECT_NE(left.find("********************\r\nSize Check Failure, log not uploaded. Local Size: "),
                std::string::npos);
      EXPECT_NE(left.find(c.note), std::string::npos) << left;
    }
  }
  const auto requests = server.Requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].path, kUsageLogUploadPath);
  EXPECT_EQ(requests[0].Header("User-Agent"), "readwebpage");
  // The attempt stamp is part of the text sent but not of the file: after the case without a
  // reply, the file still equals the pending text exactly.
  EXPECT_EQ(requests[0].body, pending + "Upload attempt at 12/27/2026 4:01:40 PM\r\n");
  ReleaseUploadThread();
}

TEST(LogUpload, ACutUploadTakesOnlyWhatWasConfirmedOutOfThePendingFile) {
  TestReportHost host;
  LoopbackHttpServer server([](const HttpSeen& seen) -> HttpAnswer {
    return {200, {}, "size:" + std::to_string(seen.body.size()), false};
  });
  host.SetSetting("General", "Root", server.Url(""));
  std::string pending;
  for (int i = 0; pending.size() < 30011; ++i) pending += "line " + std::to_string(i) + "\r\n";
  // Cut to exactly 30011 characters, which has to be more than kMaxUploadChars for a rest to
  // remain.
  pending.resize(30011);
  host.Put("sendnow.log", pending);
  {
    // Started directly instead of through SendNowLogTimer, so no stamp is added and the body can
    // be compared exactly with the first kMaxUploadChars characters.
    TSendLogThread thread(pending, GetUsageLogRoot(), false);
    thread.WaitFor();
  }
  ASSERT_EQ(server.Requests().at(0).body, pending.substr(0, kMaxUploadChars));
  EXPECT_EQ(host.File("sendnow.log"), pending.substr(kMaxUploadChars)) << "the rest waits for the next upload";
  // The next upload sends the rest, with its stamp, and empties the file.
  WaitUntilFinished(SendNowLogTimer());
  // Only the beginning is compared, because the stamp follows the rest of the text.
  EXPECT_EQ(server.Requests().at(1).body.compare(0, pending.size() - kMaxUploadChars, pending.substr(kMaxUploadChars)), 0);
  EXPECT_FALSE(host.Exists("sendnow.log"));
  ReleaseUploadThread();
}

TEST(LogUpload, DecisionRespectsTheSwitchesAndTheFirstDay) {
  TestReportHost host;
  // Off (the default): even a forced decision returns at once, without a session.
  host.SetProductValue("OndoSystrayLog", "x");
  EXPECT_EQ(UploadUsageLogIfDue(false, true, false), nullptr);
  // The fallback "?" tells an emptied value from a missing one: the "x" set above was overwritten
  // with an empty text, not deleted.
  EXPECT_EQ(host.ProductValue("OndoSystrayLog", "?"), "");
  EXPECT_EQ(host.sessionStarts, 0);

  // An administrator's "off" beats the user's "on", and locks the choice.
  host.SetProductValue("UploadUsage", "Yes");
  host.SetAdminBool("UploadUsage", false);
  bool locked = true;
  EXPECT_FALSE(UploadUsageSetting(locked));
  host.Put("usage.log", "a line\r\n");
  EXPECT_EQ(UploadUsageLogIfDue(false, true, false), nullptr);
  EXPECT_FALSE(host.Exists("sendnow.log"));

  SetUploadUsage(true);
  EXPECT_TRUE(UploadUsageSetting(locked));
  EXPECT_EQ(host.ProductValue("UploadUsage", ""), "Yes");
  // The very first day: the date is noted, nothing is sent, a session starts.
  EXPECT_EQ(UploadUsageLogIfDue(false, false, true), nullptr);
  // Follows from the host's day number 46383. The noted date is what later uploads count their
  // days from.
  EXPECT_EQ(host.ProductValue("LastUploaded", ""), "12/27/2026");
  EXPECT_EQ(host.sessionStarts, 1);
  EXPECT_EQ(host.nagFormsShown, 0);
  EXPECT_FALSE(host.Exists("sendnow.log"));
}

TEST(LogUpload, ConsentedDailyUploadMovesTheLogAndSendsIt) {
  TestReportHost host;
  LoopbackHttpServer server([](const HttpSeen& seen) -> HttpAnswer {
    return {200, {}, "size:" + std::to_string(seen.body.size()), false};
  });
  host.SetSetting("General", "Root", server.Url(""));
  SetUploadUsage(true);
  // Two days before the host's date. The time of day does not count: 46383.75 less 46381 is 2.75,
  // and the log says 2.
  host.SetProductValue("LastUploaded", "12/25/2026");
  host.today = 46383.75;  // in the afternoon of 27 December 2026
  host.Put("usage.log", "Version: 23\r\nsearch done\r\n");
  // Holds only two of the four counters; the others appear as 0 in the text sent.
  host.Put("usage_numbers.dat", "[General]\r\nInternalWeb=3\r\nInternalDisk=5\r\n");

  // "No" in the form: nothing moves.
  EXPECT_EQ(UploadUsageLogIfDue(false, false, true), nullptr);
  EXPECT_EQ(host.nagFormsShown, 1);
  EXPECT_TRUE(host.Exists("usage.log"));
  EXPECT_FALSE(host.Exists("usage.txt")) << "the form's copy goes with the form";

  host.nagAnswer = true;
  // The refusal above must not have moved the upload date, or this second decision would not find
  // two days since the last upload.
  TSendLogThread* thread = UploadUsageLogIfDue(false, false, true);
  WaitUntilFinished(thread);
  const std::string sent = thread->LogText();
  // No number was stored before, so this upload is number 1. It stands ahead of the moved log, and
  // the same number is kept as LastLogNumSent.
  EXPECT_EQ(sent.rfind("Log Send Num: 1\r\nVersion: 23\r\nsearch done\r\n", 0), 0u) << sent;
  EXPECT_NE(sent.find("Internal Web: 3    Vantrelbar Web: 0    Internal Disk: 5    Vantrelbar Disk: 0\r\n"),
            std::string::npos);
  EXPECT_NE(sent.find("Days since last upload: 2\r\n"), std::string::npos);
  EXPECT_FALSE(host.Exists("usage.log"));
  // The counters have gone into the sent text and start again from nothing.
  EXPECT_FALSE(host.Exists("usage_numbers.dat"));
  EXPECT_FALSE(host.Exists("sendnow.log")) << "confirmed by the size";
  EXPECT_EQ(host.ProductValue("LastLogNumSent", ""), "1");
  EXPECT_EQ(host.ProductValue("LastUploaded", ""), "12/27/2026");
  EXPECT_EQ(host.Setting("General", "LastUploadQueryAnswer", ""), "1");
  ReleaseUploadThread();
}

TEST(LogUpload, ConsentFormSaysWhatTheLogHolds) {
  TestReportHost host;
  host.Put("usage.log", "text\r\n");
  {
    // The form makes its copy usage.txt when it is created and removes it when it goes, so the
    // block ends before the check for the missing file.
    TNagLogForm form;
    EXPECT_EQ(host.File("usage.txt"), "text\r\n");
    EXPECT_TRUE(host.Exists("usage.log")) << "the live log stays in place";
    const std::string intro = form.IntroText();
    // The log may hold an address that the user typed, so the text must not promise that there is
    // none.
    EXPECT_EQ(intro.find("No names, email addresses"), std::string::npos);
    EXPECT_NE(intro.find("log number"), std::string::npos);
    EXPECT_NE(intro.find("email address only if you typed one"), std::string::npos);
    form.Answer(true, true);
  }
  EXPECT_FALSE(host.Exists("usage.txt"));
  // The answer not to be asked again is stored as "0" in the setting that shows the question.
  EXPECT_EQ(host.Setting("General", "ShowLogUploadQuery", ""), "0");
}

}  // namespace
}  // namespace ondo
