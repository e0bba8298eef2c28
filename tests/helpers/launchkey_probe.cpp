// Under a display: the program's launch hot key, Ctrl+Alt+O in a desktop
// entry of this user, is grabbed as the program grabs it; while another
// window has the focus, a helper presses the key through XTest, and the
// "program" window must come to the front. Prints "front" and ends with 0,
// or ends with 1 after 20 s.
//
// Usage: launchkey_probe <data home> <xtest_keys>
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QWidget>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "search/hotkeys/launchhotkey.h"
#include "search/hotkeys/programhotkeys.h"

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  setenv("XDG_DATA_HOME", argv[1], 1);
  unsetenv("ONDO_HEADLESS");
  QApplication app(argc, argv);
  const std::string folder = std::string(argv[1]) + "/applications";
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "/ondo.desktop")
      << "[Desktop Entry]\nType=Application\nName=Ondo\nExec=ondo\nX-Ondo-HotKey=1615\n";

  QWidget program;
  program.setWindowTitle("program");
  program.resize(200, 100);
  program.show();
  QWidget other;
  other.setWindowTitle("other");
  other.resize(200, 100);
  other.show();
  ondo::SetUpHotKeys();
  ondo::SetLaunchHotKeyAction([&program] {
    program.raise();
    program.activateWindow();
  });
  ondo::ApplyLaunchHotKey();

  QElapsedTimer clock;
  clock.start();
  while (QApplication::activeWindow() != &other && clock.elapsed() < 10000) {
    other.activateWindow();
    app.processEvents(QEventLoop::AllEvents, 50);
  }
  if (QApplication::activeWindow() != &other) {
    std::printf("the other window never got the focus\n");
    return 1;
  }
  QProcess keys;
  keys.start(argv[2], {"launch"});
  int result = 1;
  while (clock.elapsed() < 30000) {
    app.processEvents(QEventLoop::AllEvents, 50);
    if (QApplication::activeWindow() == &program) {
      std::printf("front\n");
      result = 0;
      break;
    }
  }
  keys.kill();
  keys.waitForFinished(5000);
  ondo::FreeHotKeys();
  return result;
}
