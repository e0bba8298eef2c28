/*
 * Checks how copies of the program find each other: named mutexes tell that one runs or is
 * closing, a stored handle leads to its main window, and posted messages hand it a command line.
 * The tests play the other copy themselves, holding mutexes and opening message windows in this
 * process. Identity, instance state and clock are process-wide, so the fixture resets the instance
 * state around each test and clears the clock afterwards.
 */
#include "core/singleinstance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "core/settings/buildidentity.h"
#include "core/processstate.h"
#include "core/settings/productregistry.h"
#include "core/startmodes.h"
#include "core/workerthreads.h"
#include "platform/namedmutex.h"

namespace ondo {
namespace {

class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProcessIdentity identity = Identity();
    identity.baseName = "Ondo Desktop Search";
    identity.productName = "Ondo";
    SetIdentity(identity);
    ResetInstanceState();
  }
  void TearDown() override {
    ResetInstanceState();
    SetInstanceClock({});
  }
  // Pumps this thread's posted messages into `received`.
  std::vector<platform::Msg> Drain() {
    // Posted messages reach the windows when this thread pumps, so a test has to call Drain before
    // it can judge what was sent.
    QCoreApplication::processEvents();
    platform::PumpThreadMessages();
    return std::move(received_);
  }
  // The handler holds a pointer to the fixture, so a window must not outlive its test; the tests
  // keep theirs as locals.
  platform::MessageWindow MakeWindow(const std::string& title) {
    return platform::MessageWindow("TDesktopMainForm", title, [this](platform::Msg& msg) {
      received_.push_back({msg.hwnd, msg.message, msg.wParam, msg.lParam, 0, nullptr});
      return true;
    });
  }
  std::vector<platform::Msg> received_;
};

TEST_F(SingleInstanceTest, MutexesMarkRunningAndClosingCopies) {
  EXPECT_EQ(RunningMutexName(), "Dastrow_Ondo Desktop Search_running");
  EXPECT_EQ(ClosingMutexName(), "Dastrow_Ondo Desktop Search_closing");
  EXPECT_FALSE(InstanceRunning());
  EXPECT_TRUE(SetRunningMutex(true));
  EXPECT_TRUE(InstanceRunning());
  EXPECT_FALSE(ClosingInstanceExists());
  EXPECT_TRUE(SetClosingMutex(true));
  EXPECT_TRUE(SetRunningMutex(false));
  EXPECT_FALSE(InstanceRunning());
  EXPECT_TRUE(ClosingInstanceExists());
  SetClosingMutex(false);

  // Another base name runs beside it; the legacy product counts as running.
  platform::NamedMutex other;
  ASSERT_TRUE(other.Create("Dastrow_Side_running", true));
  EXPECT_FALSE(InstanceRunning());
  platform::NamedMutex legacy;
  ASSERT_TRUE(legacy.Create("Dastrow_Vantrel_running", true));
  EXPECT_TRUE(InstanceRunning());
}

TEST_F(SingleInstanceTest, WaitForClosingCopyPollsOnceASecondUpToTheLimit) {
  std::uint32_t now = 0;
  int sleeps = 0;
  platform::NamedMutex closing;
  ASSERT_TRUE(closing.Create(ClosingMutexName(), true));
  // Time moves just when the code sleeps, so the test needs no real waiting. On the third sleep
  // the closing copy's mutex goes away.
  SetInstanceClock({[&] { return now; },
                    [&](int ms) {
                      EXPECT_EQ(ms, 1000);
                      now += ms;
                      if (++sleeps == 3 && closing.Owned()) closing.Close();
                    },
                    {}});
  EXPECT_FALSE(WaitForClosingInstance(30000)) << "the copy went away after three seconds";
  EXPECT_EQ(sleeps, 3);

  ASSERT_TRUE(closing.Create(ClosingMutexName(), true));
  // Starting at 10 keeps the counter from reaching 3 again, so the mutex stays held and the wait
  // runs to its limit: 30 sleeps of 1000 ms make 30000. True means that the copy is still there.
  sleeps = 10;
  now = 0;
  EXPECT_TRUE(WaitForClosingInstance(30000));
  EXPECT_EQ(now, 30000u);
}

TEST_F(SingleInstanceTest, RunningMainWindowNeedsARunningCopyAndTheProductTitle) {
  platform::MessageWindow good = MakeWindow("Ondo - search");
  platform::MessageWindow wrong = MakeWindow("Other program");
  WriteWindowHandleValue(kMainWindowHandleValue, good.Handle());
  // The handle is valid, but the running mutex isn't held yet, so a handle left from an earlier
  // run would not be used.
  EXPECT_EQ(RunningMainWindow(), 0u) << "no copy runs";
  platform::NamedMutex running;
  ASSERT_TRUE(running.Create(RunningMutexName(), true));
  EXPECT_EQ(RunningMainWindow(), good.Handle());
  WriteWindowHandleValue(kMainWindowHandleValue, wrong.Handle());
  EXPECT_EQ(RunningMainWindow(), 0u);
  WriteWindowHandleValue(kMainWindowHandleValue, good.Handle() + 1000);
  EXPECT_EQ(RunningMainWindow(), 0u) << "a stale handle";
  WriteProductRegString(kMainWindowHandleValue, "junk", true);
  EXPECT_EQ(RunningMainWindow(), 0u);
}

TEST_F(SingleInstanceTest, CommandLineForwardedToTheRunningCopy) {
  platform::MessageWindow window = MakeWindow("Ondo");
  WriteWindowHandleValue(kMainWindowHandleValue, window.Handle());
  platform::NamedMutex running;
  ASSERT_TRUE(running.Create(RunningMutexName(), true));

  SetCommandLine({"-setserver", "on", "8088"});
  EXPECT_TRUE(ForwardSetServerSwitch());
  SetCommandLine({"-setserver", "off"});
  EXPECT_TRUE(ForwardSetServerSwitch());
  SetCommandLine({"other"});
  EXPECT_FALSE(ForwardSetServerSwitch());
  SetCommandLine({"found.Ondo"});
  ForwardSavedSearchArgument();

  const std::vector<platform::Msg> got = Drain();
  // Exactly three: the call with "other" posted nothing.
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].message, kMsgSetServer);
  EXPECT_EQ(got[0].wParam, 1u);
  EXPECT_EQ(got[0].lParam, 8088);
  EXPECT_EQ(got[1].message, kMsgSetServer);
  EXPECT_EQ(got[1].wParam, 0u);
  EXPECT_EQ(got[1].lParam, 0);
  EXPECT_EQ(got[2].message, kMsgOpenSavedSearch);
  // The path travels in the product registry value, beside the message. It is made absolute
  // because the running copy may have another current folder.
  EXPECT_EQ(ReadProductRegString(kOpenSavedSearchValue, "", true),
            QDir::current().absoluteFilePath("found.Ondo").toStdString());
}

TEST_F(SingleInstanceTest, RegisteredMessagesAreStable) {
  EXPECT_GE(WM_ONDO_ACTIVATE(), platform::kFirstRegisteredMessage);
  // Registering the name again must give the same number, or sender and receiver would not mean
  // the same message.
  EXPECT_EQ(WM_ONDO_ACTIVATE(), platform::RegisterWindowMessage("WM_ONDO_ACTIVATE"));
  EXPECT_NE(WM_ONDO_ACTIVATE(), WM_ONDO_DESKBAND());
}

}  // namespace
}  // namespace ondo

namespace ondo {
namespace {

TEST_F(SingleInstanceTest, ARefusedLockFolderIsAStartupErrorNotNoCopy) {
  const std::string runtime = std::getenv("XDG_RUNTIME_DIR");
  std::filesystem::remove_all(runtime + "/ondo");
  { std::ofstream(runtime + "/ondo") << "made by another user"; }
  // A plain file sits where the lock folder belongs, so no mutex can be looked up. Answering false
  // would let a second copy start beside a running one, hence the exception.
  EXPECT_THROW(InstanceRunning(), std::runtime_error);
  EXPECT_THROW(ClosingInstanceExists(), std::runtime_error);
  if (!RunningAsInstaller()) {
    EXPECT_THROW(EnsureSingleInstance(), std::runtime_error);
  }
  std::filesystem::remove(runtime + "/ondo");
  // The failure isn't remembered: with the file gone, the same process can look again.
  EXPECT_FALSE(InstanceRunning());
}

}  // namespace
}  // namespace ondo
