// A peer process for the window-message tests.
//
//   winbus_peer serve <title>
//     publishes a window of class "OndoTestPeer" with the title and runs an
//     event loop until WM_CLOSE. It answers:
//       "WM_ONDO_TEST_PING" (posted, wParam = a window): posts the same message
//         back with wParam = its own window and the same lParam;
//       WM_USER + 1 (posted, wParam = a window): posts WM_USER + 2 back, same lParam;
//       WM_COPYDATA (wParam = the sender): first sends the sender a WM_COPYDATA
//         with dwData + 1 and the bytes reversed, then answers
//         dwData * 1000 + the number of bytes.
//   winbus_peer raw-post <socket> <window in hex> <message>
//     connects to a listener socket without any checks of its own, writes one
//     posted message and waits until the listener closes the connection.
//     Exit code 0 when it connected, 2 when not.
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/winbus.h"
#include "platform/winbus_wire.h"

using namespace ondo::platform;

namespace {

int Serve(int argc, char** argv, const std::string& title) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  QCoreApplication app(argc, argv);
  const std::uint32_t ping = RegisterWindowMessage("WM_ONDO_TEST_PING");
  MessageWindow* self = nullptr;
  MessageWindow window("OndoTestPeer", title, [&](Msg& msg) {
    if (msg.message == ping && ping != 0) {
      PostMessage(msg.wParam, ping, self->Handle(), msg.lParam);
    } else if (msg.message == WM_USER + 1) {
      PostMessage(msg.wParam, WM_USER + 2, self->Handle(), msg.lParam);
    } else if (msg.message == WM_COPYDATA) {
      const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(msg.lParam);
      std::string bytes(static_cast<const char*>(cds->lpData), cds->cbData);
      std::string reversed(bytes.rbegin(), bytes.rend());
      if (msg.wParam) SendCopyData(msg.wParam, self->Handle(), cds->dwData + 1, reversed, 5000, nullptr);
      msg.result = static_cast<LRESULT>(cds->dwData * 1000 + cds->cbData);
    } else if (msg.message == WM_CLOSE) {
      app.quit();
    } else {
      return false;
    }
    return true;
  });
  self = &window;
  if (!window.Published()) return 3;
  return app.exec();
}

int RawPost(const std::string& socketPath, HWND hwnd, std::uint32_t message) {
  std::string error;
  int fd = wire::ConnectLocal(socketPath, &error);
  if (fd < 0) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  wire::FrameHeader h;
  h.type = static_cast<std::uint32_t>(wire::FrameType::Post);
  h.hwnd = hwnd;
  h.message = message;
  h.lParam = 7;
  wire::WriteAll(fd, wire::EncodeFrame(h), 2000);
  shutdown(fd, SHUT_WR);
  char buf[64];
  while (read(fd, buf, sizeof buf) > 0) {
  }
  close(fd);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "serve" && argc > 2) return Serve(argc, argv, argv[2]);
  if (mode == "raw-post" && argc > 4) {
    return RawPost(argv[2], std::strtoull(argv[3], nullptr, 16),
                   static_cast<std::uint32_t>(std::strtoul(argv[4], nullptr, 0)));
  }
  std::fprintf(stderr, "usage: winbus_peer serve <title> | raw-post <socket> <hwnd> <message>\n");
  return 1;
}
