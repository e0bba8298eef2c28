#pragma once
// The built program installed under a test's own prefix, and the
// environment it runs in there: headless, offscreen, with the test's
// folders (HOME and the XDG folders of tests/support/test_env.h) but the
// default registry place.
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <string>

#include "platform/folders.h"
#include "platform/winbus.h"
#include "tests/support/test_env.h"

namespace ondo::test {

// "" when `cmake --install` put the program under `prefix`, else its error text.
inline std::string InstallProgram(const std::string& prefix) {
  QProcess install;
  install.start("cmake", {"--install", QString::fromStdString(BuildPath("")), "--prefix", QString::fromStdString(prefix)});
  if (!install.waitForFinished(120000)) return "cmake --install did not finish";
  if (install.exitCode() != 0) return install.readAllStandardError().toStdString();
  return {};
}

inline QProcessEnvironment InstalledProgramEnvironment() {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("ONDO_REGISTRY_DIR");
  env.insert("ONDO_HEADLESS", "1");
  env.insert("QT_QPA_PLATFORM", "offscreen");
  return env;
}

// Starts the program installed under `prefix`; its main window once shown,
// 0 when it did not start or showed none within 60 s.
inline platform::HWND StartInstalledProgram(QProcess& program, const std::string& prefix,
                                            const QProcessEnvironment& env) {
  program.setProcessEnvironment(env);
  program.start(QString::fromStdString(platform::JoinPath(prefix, "bin/ondo")), {});
  if (!program.waitForStarted(10000)) return 0;
  platform::HWND window = 0;
  for (int i = 0; i < 1200 && !window; ++i) {
    // Any title: the window names the search the start put on screen.
    window = platform::FindWindow("TDesktopMainForm", "");
    if (!window) QThread::msleep(50);
  }
  return window;
}

}  // namespace ondo::test
