// Who may send the main window's private messages, where copy-data goes,
// and the one-box rule of the server-search warnings.
#include "mainwindow/window/windowmessages.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include "core/logs/crashreport.h"
#include "core/mainwindowhandlers.h"
#include "core/queuedevents.h"
#include "core/startupservices.h"
#include "mainwindow/searches/searchwarnings.h"
#include "core/text/translations.h"
#include "scanning/usersearch/serversearchlink.h"
#include "scanning/varconduit.h"
#include "tests/support/test_env.h"

namespace ondo {
namespace {

TEST(WindowMessagesTest, SendersOfEachNumber) {
  const pid_t self = getpid();
  // This pid only has to differ from the test's own; nothing is sent to it, so no such process
  // need exist.
  const pid_t other = self + 1;
  struct Case {
    std::uint32_t message;
    pid_t sender;
    bool accepted;
  };
  // The crash report number is listed twice because its answer turns on the sender alone: refused
  // from another process, accepted from this one.
  const Case cases[] = {
      {WM_SYSTRAY_NOTIFY, other, true},          // the tray helper
      {WM_OPEN_PENDING_SEARCH, other, true},     // a second copy
      {WM_SET_SERVER_MODE, other, true},
      {0x5F8, other, false},                     // load events carry records
      {0x5FA, other, false},
      {WM_SHOW_CRASH_REPORT, other, false},
      {WM_SHOW_CRASH_REPORT, self, true},
      {WM_RESUME_PARKED_THREAD, other, false},
      {0x5F6, other, false},
      {0x606, other, false},
      {0x607, other, true},
      {platform::WM_COPYDATA, other, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    platform::Msg msg;
    msg.message = c.message;
    msg.senderPid = c.sender;
    EXPECT_EQ(MessageAccepted(msg, self), c.accepted);
  }
}

// The second argument can change the route of the same number: 2 goes nowhere without it and to
// FileOpen with it, while 3 has no route even then. Drop and None are separate answers.
TEST(WindowMessagesTest, CopyDataRoutes) {
  EXPECT_EQ(CopyDataRouteOf(133, false), TCopyDataRoute::Drop);
  EXPECT_EQ(CopyDataRouteOf(288, true), TCopyDataRoute::Drop);
  EXPECT_EQ(CopyDataRouteOf(132, false), TCopyDataRoute::None);
  EXPECT_EQ(CopyDataRouteOf(128, false), TCopyDataRoute::ExternalSearch);
  EXPECT_EQ(CopyDataRouteOf(129, false), TCopyDataRoute::ServerRequest);
  EXPECT_EQ(CopyDataRouteOf(2, false), TCopyDataRoute::None);
  EXPECT_EQ(CopyDataRouteOf(2, true), TCopyDataRoute::FileOpen);
  EXPECT_EQ(CopyDataRouteOf(3, true), TCopyDataRoute::None);
}

TEST(WindowMessagesTest, RefusedAndDroppedMessagesReachNoHandler) {
  int calls = 0;
  // Each call raises the count and returns true, so one counter shows whether either handler ran.
  SetMainWindowHandler(0x5F8, [&calls](platform::Msg&) { return ++calls > 0; });
  SetCopyDataHandler(133, [&calls](platform::HWND, pid_t, std::uint64_t, const std::string&, platform::LRESULT&) {
    return ++calls > 0;
  });
  platform::Msg foreign;
  foreign.message = 0x5F8;
  foreign.senderPid = getpid() + 1;
  // A refused message still returns true, so the return value can't tell refusal from handling;
  // only the call count can.
  EXPECT_TRUE(HandleMainWindowMessage(foreign));
  const std::string bytes = "x";
  // The struct holds a pointer into bytes, which must therefore outlive the call below.
  platform::COPYDATASTRUCT data{133, 1, bytes.data()};
  platform::Msg copy;
  copy.message = platform::WM_COPYDATA;
  copy.lParam = reinterpret_cast<platform::LPARAM>(&data);
  // Sent from this process, so it is the number 133, not a foreign sender, that keeps it from its
  // handler.
  copy.senderPid = getpid();
  EXPECT_TRUE(HandleMainWindowMessage(copy));
  EXPECT_EQ(copy.result, 0);
  EXPECT_EQ(calls, 0);
  // The same number from this process does reach the handler, which proves that it was installed
  // and that the earlier zero came from the refusal.
  platform::Msg own;
  own.message = 0x5F8;
  own.senderPid = getpid();
  EXPECT_TRUE(HandleMainWindowMessage(own));
  EXPECT_EQ(calls, 1);
  // The handlers capture the local counter by reference and must be cleared before it goes out of
  // scope.
  SetMainWindowHandler(0x5F8, {});
  SetCopyDataHandler(133, {});
}

TEST(WindowMessagesTest, TheSignOnTimeIsStoredAndTheSettingsSaved) {
  struct Services : TStartupServices {
    int saves = 0;
    void SaveScannerSettings() override { ++saves; }
  };
  auto owned = std::make_unique<Services>();
  // Ownership moves away in the next step; this plain pointer serves to read the count and must
  // not be used once the services are replaced at the end.
  Services* services = owned.get();
  SetStartupServices(std::move(owned));
  InstallWindowMessageHandlers({});
  platform::Msg msg;
  msg.message = WM_SIGNON_RESULT;
  msg.senderPid = getpid();
  // The value has an exact binary form, so the comparison below can be for equality.
  msg.payload = std::make_unique<TDateTimeDataStruct>(45000.5);
  EXPECT_TRUE(HandleMainWindowMessage(msg));
  EXPECT_EQ(GetScannerVarConduit(true)->GetTellanLastSSOTime(), 45000.5);
  EXPECT_EQ(services->saves, 1);
  // Without a record nothing is stored.
  platform::Msg empty;
  empty.message = WM_SIGNON_RESULT;
  empty.senderPid = getpid();
  EXPECT_TRUE(HandleMainWindowMessage(empty));
  EXPECT_EQ(services->saves, 1);
  SetStartupServices(nullptr);
}

TEST(WindowMessagesTest, OneWarningBoxAtATime) {
  ASSERT_TRUE(Translations().LoadFromFolder(test::SourcePath("core/data")));
  int boxes = 0;
  // Starts as true so that the check after the box fails if the callback never ran.
  bool nestedShown = true;
  SetSearchWarningBox([&](const std::string& text) {
    ++boxes;
    EXPECT_NE(text.find("no longer published"), std::string::npos);
    EXPECT_TRUE(SearchWarningOpen());
    // A second warning while this box is open is dropped.
    nestedShown = ShowInvalidSearchWarning() || ShowServerSearchWarning(WM_UNPUBLISHED_SEARCH_WARNING, 0);
  });
  EXPECT_TRUE(ShowInvalidSearchWarning());
  EXPECT_EQ(boxes, 1);
  EXPECT_FALSE(nestedShown);
  EXPECT_FALSE(SearchWarningOpen());
  // A box that raises still closes the gate.
  SetSearchWarningBox([](const std::string&) { throw std::runtime_error("box"); });
  // The exception reaches the caller, yet the open state must be cleared on the way out, or later
  // warnings would be dropped as nested ones.
  EXPECT_THROW(ShowInvalidSearchWarning(), std::runtime_error);
  EXPECT_FALSE(SearchWarningOpen());
  SetSearchWarningBox({});
  // A find result of 0 means that the text begins with this sentence; the next check accepts its
  // sentence anywhere.
  EXPECT_EQ(UnpublishedSearchText("Budget", false).find("The \"Budget\" Ondo Search is no longer published"), 0u);
  EXPECT_NE(UnauthorizedSearchText("Budget", true).find("It will now be removed"), std::string::npos);
}

}  // namespace
}  // namespace ondo
