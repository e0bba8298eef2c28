// An external scanner as another program would be one: it publishes its own
// window (so the scanner thread's replies reach it) and talks to the
// scanner thread's window over WM_COPYDATA.
//
//   ext_scanner_client        reads commands from stdin, one per line, and
//                             answers each with one line on stdout:
//     send <id> <hex bytes>   -> "result <n>" ("failed" when the send failed)
//     await <id>              -> "reply <hex bytes>" of the next reply with
//                                that id (waiting up to 20 s), or "none"
//     repeat <id> <n> <hex>   -> sends the bytes n times, one blocking round
//                                trip each: "taken <how many answered 1>"
//     quit
// Exit code 2 when the scanner thread's window is not found within 10 s.
#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <deque>
#include <iostream>
#include <string>
#include <utility>

#include "platform/winbus.h"
#include "tests/support/published_window.h"
#include "tests/support/hextext.h"

using namespace ondo::platform;
using ondo::test::FromHex;
using ondo::test::ToHex;

namespace {


}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const HWND target = ondo::test::WaitForPublishedWindow("TPUtilWindow", "OndoScannerThread");
  if (target == 0) return 2;
  std::deque<std::pair<std::uint64_t, std::string>> replies;
  MessageWindow self("ExtScannerClient", "ext_scanner_client", [&](Msg& msg) {
    if (msg.message != WM_COPYDATA) return false;
    const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(msg.lParam);
    replies.emplace_back(cds->dwData, std::string(static_cast<const char*>(cds->lpData), cds->cbData));
    msg.result = 1;
    return true;
  });
  std::string command;
  while (std::cin >> command && command != "quit") {
    std::uint64_t id = 0;
    std::cin >> id;
    if (command == "send") {
      std::string hex;
      std::cin >> hex;
      LRESULT result = 0;
      if (SendCopyData(target, self.Handle(), id, FromHex(hex == "-" ? "" : hex), 10000, &result)) {
        std::printf("result %lld\n", static_cast<long long>(result));
      } else {
        std::printf("failed\n");
      }
    } else if (command == "repeat") {
      int count = 0;
      std::string hex;
      std::cin >> count >> hex;
      const std::string bytes = FromHex(hex);
      int taken = 0;
      for (int i = 0; i < count; ++i) {
        LRESULT result = 0;
        if (SendCopyData(target, self.Handle(), id, bytes, 10000, &result) && result == 1) ++taken;
      }
      std::printf("taken %d\n", taken);
    } else if (command == "await") {
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      std::string found;
      bool got = false;
      while (!got && std::chrono::steady_clock::now() < until) {
        PumpThreadMessages();
        for (auto it = replies.begin(); it != replies.end(); ++it) {
          if (it->first != id) continue;
          found = it->second;
          replies.erase(it);
          got = true;
          break;
        }
        if (!got) WaitThreadMessage(50);
      }
      if (got) std::printf("reply %s\n", ToHex(found).c_str());
      else std::printf("none\n");
    }
    std::fflush(stdout);
  }
  return 0;
}
