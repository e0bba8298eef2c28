/*
 * Routes window messages to handlers registered by message number, and posts messages to one
 * recorded window. The handler table is guarded by a mutex, the window handle is atomic.
 */
#include "core/mainwindowhandlers.h"

#include <atomic>
#include <map>
#include <mutex>

namespace ondo {
namespace {

std::atomic<platform::HWND> g_desktopWindow{0};

struct HandlerTable {
  std::mutex lock;
  std::map<std::uint32_t, MainWindowHandler> handlers;
};

HandlerTable& Table() {
  static HandlerTable table;
  return table;
}

}  // namespace

void SetDesktopMainWindow(platform::HWND window) { g_desktopWindow.store(window); }

platform::HWND DesktopMainWindow() { return g_desktopWindow.load(); }

void SetMainWindowHandler(std::uint32_t message, MainWindowHandler handler) {
  HandlerTable& table = Table();
  std::lock_guard guard(table.lock);
  // An empty handler removes the entry; a second one for the same message replaces the first.
  if (handler)
    table.handlers[message] = std::move(handler);
  else
    table.handlers.erase(message);
}

bool DispatchMainWindowMessage(platform::Msg& msg) {
  MainWindowHandler handler;
  {
    HandlerTable& table = Table();
    std::lock_guard guard(table.lock);
    const auto at = table.handlers.find(msg.message);
    if (at == table.handlers.end()) return false;
    // The call below runs after the lock is released, as std::mutex is not recursive and a handler
    // that registers another would block on it.
    handler = at->second;  // a copy: the handler may change the table
  }
  return handler(msg);
}

bool PostToDesktopMainWindow(std::uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) {
  // Read once, so the zero test and the post use the same window.
  const platform::HWND window = DesktopMainWindow();
  return window != 0 && platform::PostMessage(window, message, wParam, lParam);
}

}  // namespace ondo
