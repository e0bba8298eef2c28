/*
 * Follows two paths of the scan scheduling: window messages that end as settings in the state ini,
 * and the timer tick that uploads a pending log. The first test installs handlers and an ini for
 * the whole process, sends messages through HandleMainWindowMessage and removes both again. The
 * second runs TFormTimers against a loopback server whose answer it holds back, so that it
 * controls how long the upload lasts.
 */
#include "mainwindow/startup/scanscheduling.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QThread>

#include <atomic>
#include <fstream>
#include <sstream>
#include <string>

#include "core/logs/logupload.h"
#include "core/mainwindowhandlers.h"
#include "core/settings/adminini.h"
#include "platform/folders.h"
#include "mainwindow/window/windowmessages.h"
#include "scanning/scannersetup.h"
#include "store/scannerkeys.h"
#include "tests/core/logs/report_test_host.h"
#include "tests/core/loopback_http.h"
#include "tests/store/index_test_util.h"
#include "tests/support/test_env.h"

namespace ondo {
namespace {

platform::Msg Message(std::uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) {
  platform::Msg msg;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  // Carries this process's own id, since a message with another sender is dropped by the handler.
  msg.senderPid = getpid();
  return msg;
}

// The settings keys are named by the database, which the library holds.
class ScanSchedulingHandlersTest : public test::IndexLibraryTest {};

TEST_F(ScanSchedulingHandlersTest, TheSetUpsMessagesWriteTheirSettings) {
  const std::string path = platform::JoinPath(test::TestRoot(), "state.ini");
  TAdminIni ini(path);
  // The ini is a local of this test, so the pointer has to be cleared again before the test
  // returns.
  SetStateIni(&ini);
  TWindowMessageTargets targets;
  FillScanSchedulingTargets(targets);
  InstallWindowMessageHandlers(std::move(targets));
  platform::Msg type = Message(WM_SET_INCREMENTAL_SCAN_TYPE, 100, ScanTypeParam(1, 3));
  // The scan type sits in the high word and the tab in the low word: type 1 and tab 3 give
  // 0x10003.
  EXPECT_EQ(type.lParam, 0x10003);
  EXPECT_TRUE(HandleMainWindowMessage(type));
  std::stringstream text;
  text << std::ifstream(path).rdbuf();  // flushed at once
  EXPECT_NE(text.str().find("Incremental" + ScannerSettingKey(100, 3) + "ScanType=1"), std::string::npos)
      << text.str();
  // From another process: taken and dropped.
  platform::Msg foreign = Message(WM_SET_INCREMENTAL_SCAN_TYPE, 100, ScanTypeParam(2, 3));
  foreign.senderPid = getpid() + 1;
  EXPECT_TRUE(HandleMainWindowMessage(foreign));
  // Still 1 from the first message, not the 2 of the foreign one, although that was reported as
  // handled. The default of -1 would reveal a missing key.
  EXPECT_EQ(ini.ReadInteger("General", "Incremental" + ScannerSettingKey(100, 3) + "ScanType", -1), 1);

  // Empty handlers replace the installed ones, so that none of these stays behind for later tests.
  for (std::uint32_t message : {WM_SET_INCREMENTAL_SCAN_TYPE, WM_ENABLE_INCREMENTAL_TIMER, WM_MARK_SCANNED_AT_VERSION})
    SetMainWindowHandler(message, {});
  SetStateIni(nullptr);
}

// "sendnow.log" is sent once; a tick while the upload runs starts none.
TEST(FormTimersTest, TheHourlyTickUploadsAPendingLogOnce) {
  test::TestReportHost host;
  std::atomic<bool> release{false};
  std::atomic<int> posts{0};
  test::LoopbackHttpServer server([&](const test::HttpSeen& seen) {
    ++posts;
    // The answer waits for release, which keeps the upload running during the next tick. The limit
    // of 20 seconds ends the wait even if release is never set.
    const QDeadlineTimer until(20000);
    while (!release.load() && !until.hasExpired()) QThread::msleep(5);
    return test::HttpAnswer{200, {}, "size:" + std::to_string(seen.body.size()), false};
  });
  host.SetSetting("General", "Root", server.Url(""));
  TFormTimers timers(true, nullptr);
  timers.SendNowLogTimer();
  EXPECT_EQ(CurrentUploadThread(), nullptr);  // no file, no upload
  host.Put("sendnow.log", "Log Send Num: 1\r\n");
  timers.SendNowLogTimer();
  TSendLogThread* first = CurrentUploadThread();
  ASSERT_NE(first, nullptr);
  timers.SendNowLogTimer();
  // The same thread object means that the tick found the upload running and left it alone.
  EXPECT_EQ(CurrentUploadThread(), first);
  // Has to come before WaitFor, or the wait would last until the server's own time limit.
  release.store(true);
  first->WaitFor();
  EXPECT_EQ(posts.load(), 1);
  ReleaseUploadThread();
}

}  // namespace
}  // namespace ondo
