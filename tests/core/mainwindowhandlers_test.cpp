/*
 * Checks that a message posted to the registered desktop window reaches the handler set for its
 * number. The post only queues the message; the window's callback passes it to
 * DispatchMainWindowMessage when events are processed, and that looks up the handler.
 */
#include "core/mainwindowhandlers.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace ondo {
namespace {

TEST(MainWindowHandlers, MessagesReachTheirHandlerThroughTheDesktopWindow) {
  std::vector<std::string> seen;
  platform::MessageWindow window([](platform::Msg& msg) { return DispatchMainWindowMessage(msg); });
  EXPECT_FALSE(PostToDesktopMainWindow(1600, 1, 2));  // no desktop window yet
  SetDesktopMainWindow(window.Handle());
  SetMainWindowHandler(1600, [&](platform::Msg& msg) {
    seen.push_back(std::to_string(msg.wParam) + "," + std::to_string(msg.lParam));
    SetMainWindowHandler(1600, {});  // a handler may change the table
    return true;
  });
  EXPECT_TRUE(PostToDesktopMainWindow(1600, 7, -3));
  EXPECT_TRUE(PostToDesktopMainWindow(1600, 8, 0));
  // Posting needs only a window, so it succeeds for a number that has no handler.
  EXPECT_TRUE(PostToDesktopMainWindow(1601, 9, 0));
  // Nothing has been delivered up to here; both 1600 messages were queued while the handler was
  // still set.
  QCoreApplication::processEvents();
  EXPECT_EQ(seen, (std::vector<std::string>{"7,-3"}));  // removed after the first; 1601 has none
  platform::Msg msg;
  msg.message = 1601;
  EXPECT_FALSE(DispatchMainWindowMessage(msg));
  SetDesktopMainWindow(0);
  EXPECT_EQ(DesktopMainWindow(), 0u);
}

}  // namespace
}  // namespace ondo
