// The tray helper as the main window finds, signals and ends it, and the
// published handle values.
#include "mainwindow/window/systray.h"

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QFileInfo>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "core/processstate.h"
#include "core/singleinstance.h"
#include "core/settings/productregistry.h"
#include "mainwindow/window/windowmessages.h"
#include "platform/process.h"
#include "tests/support/test_env.h"

namespace ondo {
namespace {

class SystrayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Identity();
    ProcessIdentity identity = saved_;
    identity.trayFileName = "ondo-systray";
    SetIdentity(identity);
  }
  void TearDown() override {
    SetSystrayProcessHooks({});
    SetIdentity(saved_);
  }
  ProcessIdentity saved_;

  // The fake helper, running once its window is stored.
  platform::ProcessHandle StartFakeHelper() {
    platform::ProcessHandle helper = platform::StartProcess(test::HelperPath("fake_systray"), {});
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (FindOndoSystrayWindow() == 0 && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return helper;
  }
};

TEST_F(SystrayTest, OnlyAWindowOfTheHelpersClassCounts) {
  EXPECT_EQ(FindOndoSystrayWindow(), 0u);
  EXPECT_FALSE(SignalOndoSystray());
  struct Got {
    std::uint32_t message;
    platform::WPARAM wParam;
    platform::LPARAM lParam;
  };
  std::vector<Got> got;
  platform::MessageWindow other("SomethingElse", "x", [](platform::Msg&) { return true; });
  WriteWindowHandleValue(kSystrayWindowHandleValue, other.Handle());
  EXPECT_EQ(FindOndoSystrayWindow(), 0u);  // another class: not running
  platform::MessageWindow tray(kSystrayWindowClass, "OndoSystray", [&got](platform::Msg& msg) {
    got.push_back({msg.message, msg.wParam, msg.lParam});
    return true;
  });
  WriteWindowHandleValue(kSystrayWindowHandleValue, tray.Handle());
  EXPECT_EQ(FindOndoSystrayWindow(), tray.Handle());
  EXPECT_TRUE(SignalOndoSystray());
  platform::PumpThreadMessages();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].message, WM_SYSTRAY_NOTIFY);
  EXPECT_EQ(got[0].wParam, static_cast<platform::WPARAM>(getpid()));
  EXPECT_EQ(got[0].lParam, 1);
  // A window of this process is never ended nor asked to close.
  bool terminated = false;
  SetSystrayProcessHooks({[](pid_t) { return std::string("ondo-systray"); }, [](pid_t, int) { return false; },
                          [&terminated](pid_t) { return terminated = true; }});
  KillOndoSystray();
  platform::PumpThreadMessages();
  EXPECT_FALSE(terminated);
  EXPECT_EQ(got.size(), 1u);
}

TEST_F(SystrayTest, AHelperIgnoringTheCloseIsEndedAfterThreeSeconds) {
  platform::ProcessHandle helper = StartFakeHelper();
  ASSERT_NE(FindOndoSystrayWindow(), 0u);
  // Its program is not the helper's: it is left alone.
  KillOndoSystray();
  EXPECT_TRUE(platform::ProcessAlive(helper.Pid()));
  SetSystrayProcessHooks({[](pid_t pid) {
    const std::string name = QFileInfo(QFileInfo(QString("/proc/%1/exe").arg(pid)).symLinkTarget()).fileName().toStdString();
    return name == "fake_systray" ? std::string("ondo-systray") : name;
  }, {}, {}});
  ASSERT_NE(FindOndoSystrayWindow(), 0u);
  const auto start = std::chrono::steady_clock::now();
  KillOndoSystray();
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kSystrayCloseWaitMs));
  EXPECT_TRUE(helper.Wait(5000));
  if (!helper.Finished()) kill(helper.Pid(), SIGKILL);
}

// A program that is killed cannot ask its tray helper to close: the helper
// ends by itself once that program is gone (a zombie not yet reaped counts
// as gone), and at once when the program it is to serve is not there.
TEST_F(SystrayTest, TheRealHelperEndsWhenItsProgramIsKilled) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const std::string helperProgram = test::BuildPath("lib/ondo/ondo-systray");
  platform::ProcessHandle owner = platform::StartProcess("sleep", {"300"});
  ASSERT_TRUE(owner.Valid());
  platform::ProcessHandle helper =
      platform::StartProcess(helperProgram, {std::to_string(owner.Pid()), "\"" + BaseName() + "\""});
  ASSERT_TRUE(helper.Valid());
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (FindOndoSystrayWindow() == 0 && !helper.Finished() && std::chrono::steady_clock::now() < until)
    helper.Wait(20);
  ASSERT_NE(FindOndoSystrayWindow(), 0u) << "the helper never published its window";
  EXPECT_FALSE(helper.Finished());
  kill(owner.Pid(), SIGKILL);
  EXPECT_TRUE(helper.Wait(20000)) << "the helper outlived its killed program";
  EXPECT_EQ(helper.ExitCode(), 0);
  EXPECT_EQ(FindOndoSystrayWindow(), 0u);
  if (!helper.Finished()) kill(helper.Pid(), SIGKILL);
  owner.Wait(5000);

  // Its program already gone (the ended owner's pid, reaped now).
  platform::ProcessHandle late =
      platform::StartProcess(helperProgram, {std::to_string(owner.Pid()), "\"" + BaseName() + "\""});
  EXPECT_TRUE(late.Wait(20000));
  EXPECT_EQ(late.ExitCode(), 0);
  if (!late.Finished()) kill(late.Pid(), SIGKILL);
}

TEST_F(SystrayTest, HandleValues) {
  WriteMainWindowHandle(1234);
  EXPECT_EQ(ReadMainWindowHandle(), 1234u);
  WriteAppWindowHandle(false, 99);
  EXPECT_EQ(ReadWindowHandleValue(kAppWindowHandleValue), 99u);
  WriteMainWindowHandle(0);
  WriteAppWindowHandle(true, 99);
  EXPECT_EQ(ReadProductRegString(kMainWindowHandleValue, "", true), "0");
  EXPECT_EQ(ReadProductRegString(kAppWindowHandleValue, "", true), "0");
}

}  // namespace
}  // namespace ondo
