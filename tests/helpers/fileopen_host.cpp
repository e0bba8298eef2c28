// A program that uses the main window as its file-open dialog, for the
// installed file-open test.
//
//   fileopen_host <ondo> <record file> <multi-select 0|1> <filter index>
//     shows an X top-level window "FileOpenHostTop" at (137, 91) that names
//     this process (_NET_WM_PID), publishes a window of class "OndoTestHost",
//     starts <ondo> in file-open mode with it, the registered message
//     "WM_ONDO_TEST_FILEOPEN",
//     the multi-select flag and the filter index, and records to the file,
//     one line each: "hello <window>" when the program names its window with
//     that message, then "copydata <id> <bytes as hex>" for every copy-data
//     record it receives. Commands on its standard input, one a line:
//       filter   sends the filter list "Docs\0*.doc;*.txt\0All\0*.*\0" (id 1)
//       folder <path>   sends the folder (id 2)
//       quit
#include <sys/prctl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QProcess>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "platform/winbus.h"

// Xlib last: its macros clash with Qt's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

using namespace ondo::platform;

namespace {

std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: fileopen_host <ondo> <record> <multi> <filter index>\n");
    return 1;
  }
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  QCoreApplication app(argc, argv);
  const std::string recordPath = argv[2];
  const auto record = [&](const std::string& line) {
    std::ofstream(recordPath, std::ios::app) << line << "\n";
  };
  // The program's window on the screen, where the dialog is to appear.
  Display* display = XOpenDisplay(nullptr);
  if (display) {
    const Window top = XCreateSimpleWindow(display, DefaultRootWindow(display), 137, 91, 300, 200, 0, 0, 0xc0c0ff);
    XStoreName(display, top, "FileOpenHostTop");
    const unsigned long pid = static_cast<unsigned long>(getpid());
    XChangeProperty(display, top, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    XMapWindow(display, top);
    XSync(display, False);
  }
  const std::uint32_t hello = RegisterWindowMessage("WM_ONDO_TEST_FILEOPEN");
  HWND program = 0;
  MessageWindow window("OndoTestHost", "Host", [&](Msg& msg) {
    if (msg.message == hello && hello != 0) {
      program = static_cast<HWND>(msg.lParam);
      record("hello " + std::to_string(program));
    } else if (msg.message == WM_COPYDATA) {
      const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(msg.lParam);
      record("copydata " + std::to_string(cds->dwData) + " " +
             Hex(std::string(static_cast<const char*>(cds->lpData), cds->lpData ? cds->cbData : 0)));
      msg.result = 1;
    } else {
      return false;
    }
    return true;
  });
  if (!window.Published()) return 3;
  QProcess ondo;
  ondo.setProcessChannelMode(QProcess::ForwardedChannels);
  ondo.start(QString::fromLocal8Bit(argv[1]),
             {"fileopen", "0", QString::number(window.Handle()), "0", QString::number(hello), "0", "0", "0",
              QString::fromLocal8Bit(argv[3]), "0", QString::fromLocal8Bit(argv[4])});
  if (!ondo.waitForStarted()) return 4;
  QSocketNotifier input(0, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    std::string line;
    if (!std::getline(std::cin, line) || line == "quit") {
      app.quit();
      return;
    }
    const HWND target = program ? program : FindWindow("TDesktopMainForm", "");
    if (line == "filter") {
      using namespace std::string_literals;
      record("sent filter " + std::to_string(SendCopyData(target, window.Handle(), 1, "Docs\0*.doc;*.txt\0All\0*.*\0"s, 5000, nullptr)));
    } else if (line.rfind("folder ", 0) == 0) {
      record("sent folder " + std::to_string(SendCopyData(target, window.Handle(), 2, line.substr(7) + '\0', 5000, nullptr)));
    }
  });
  QObject::connect(&ondo, &QProcess::finished, [&] { record("ondo ended"); });
  const int code = app.exec();
  if (ondo.state() != QProcess::NotRunning) {
    ondo.terminate();
    ondo.waitForFinished(10000);
  }
  return code;
}
