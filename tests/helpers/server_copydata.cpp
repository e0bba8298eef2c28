// Asks the running program's search server over copy-data, as a program of
// the same user would.
//
//   server_copydata <query>
//     finds the main window (class "TDesktopMainForm", waiting up to 10 s),
//     sends the query as copy-data 129 from a published window of its own,
//     waits up to 10 s for the 130 reply and prints it (without its NUL).
//     Exit code 0 with a reply, 2 when no window was found, 3 when the send
//     failed, 4 when no reply came.
#include <QCoreApplication>
#include <QDeadlineTimer>

#include <cstdio>
#include <string>

#include "platform/winbus.h"
#include "tests/support/published_window.h"

using namespace ondo::platform;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: server_copydata <query>\n");
    return 1;
  }
  QCoreApplication app(argc, argv);
  const HWND target = ondo::test::WaitForPublishedWindow("TDesktopMainForm", "");
  if (target == 0) return 2;
  std::string reply;
  bool replied = false;
  MessageWindow self("OndoServerCopyDataTest", "server_copydata", [&](Msg& msg) {
    if (msg.message != WM_COPYDATA) return false;
    const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(msg.lParam);
    if (cds->dwData != 130) return false;
    reply.assign(static_cast<const char*>(cds->lpData), cds->cbData);
    if (!reply.empty() && reply.back() == '\0') reply.pop_back();
    replied = true;
    return true;
  });
  LRESULT result = 0;
  if (!SendCopyData(target, self.Handle(), 129, argv[1], 10000, &result)) return 3;
  QDeadlineTimer deadline(10000);
  while (!replied && !deadline.hasExpired()) {
    WaitThreadMessage(50);
    PumpThreadMessages();
  }
  if (!replied) return 4;
  std::fwrite(reply.data(), 1, reply.size(), stdout);
  return 0;
}
