// A stand-in mail client for the embedded-window test: an X top-level window
// "EmbedHostTop" holding the results area (the host window) with the
// client's own list, a child named "201", and the add-in's helper window,
// published as "VantrelHiddenWindowClass" / "HiddenVantrelWindow7".
//
//   embed_host <record file>
//     writes "top <id>", "host <id>" and "list <id>" (X window ids in
//     decimal), sends WM_SHOW_VANTREL (wParam the host window, lParam 7) to
//     the published main window (waiting up to 30 s for it), then records
//     "copydata <id> <bytes as hex>" for every copy-data record the helper
//     receives. Runs until killed.
#include <sys/prctl.h>

#include <QCoreApplication>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/winbus.h"

#include <X11/Xlib.h>

using namespace ondo::platform;

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  QCoreApplication app(argc, argv);
  const std::string recordPath = argv[1];
  const auto record = [&](const std::string& line) { std::ofstream(recordPath, std::ios::app) << line << "\n"; };
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 2;
  const Window root = DefaultRootWindow(display);
  const Window top = XCreateSimpleWindow(display, root, 50, 50, 700, 500, 0, 0, 0xffffff);
  XStoreName(display, top, "EmbedHostTop");
  const Window host = XCreateSimpleWindow(display, top, 10, 40, 680, 450, 0, 0, 0xdddddd);
  XStoreName(display, host, "EmbedHostResults");
  const Window list = XCreateSimpleWindow(display, host, 0, 0, 680, 450, 0, 0, 0x8888ff);
  XStoreName(display, list, "201");
  XMapWindow(display, list);
  XMapWindow(display, host);
  XMapWindow(display, top);
  XSync(display, False);
  record("top " + std::to_string(top));
  record("host " + std::to_string(host));
  record("list " + std::to_string(list));
  MessageWindow helper("VantrelHiddenWindowClass", "HiddenVantrelWindow7", [&](Msg& msg) {
    if (msg.message != WM_COPYDATA) return false;
    const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(msg.lParam);
    std::string hex;
    for (unsigned char c : std::string(static_cast<const char*>(cds->lpData), cds->lpData ? cds->cbData : 0)) {
      static const char* digits = "0123456789abcdef";
      hex += digits[c >> 4];
      hex += digits[c & 15];
    }
    record("copydata " + std::to_string(cds->dwData) + " " + hex);
    msg.result = 1;
    return true;
  });
  if (!helper.Published()) return 3;
  const std::uint32_t show = RegisterWindowMessage("WM_SHOW_VANTREL");
  int tries = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    const HWND window = FindWindow("TDesktopMainForm", "");
    if (window != 0 && PostMessage(window, show, static_cast<WPARAM>(host), 7)) {
      record("shown");
      timer.stop();
    } else if (++tries > 150) {
      record("no main window");
      timer.stop();
    }
  });
  timer.start(200);
  return app.exec();
}
