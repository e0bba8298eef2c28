#pragma once
// Runs a probe program with a real browser engine under a private Xvfb
// display and gives its output (stdout then stderr).
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <string>

#include "platform/folders.h"
#include "tests/support/test_env.h"

namespace ondo::test {

// `probe` is the program's path below the build folder; its arguments are
// the test's folder for `mode` and the mode. With `sandboxVariable` the probe
// gets QTWEBENGINE_DISABLE_SANDBOX=1 (the engine refuses root otherwise).
inline std::string RunWebProbe(const std::string& probe, const std::string& mode, bool sandboxVariable,
                               int* exitCode) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("QT_QPA_PLATFORM");
  env.remove("ONDO_HEADLESS");
  if (sandboxVariable) {
    env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
  } else {
    env.remove("QTWEBENGINE_DISABLE_SANDBOX");
  }
  process.setProcessEnvironment(env);
  process.start(QString::fromStdString(XvfbRunScript()), {QString::fromStdString(BuildPath(probe)),
                          QString::fromStdString(platform::JoinPath(TestRoot(), mode)), QString::fromStdString(mode)});
  process.waitForFinished(180000);
  *exitCode = process.exitCode();
  return process.readAllStandardOutput().toStdString() + process.readAllStandardError().toStdString();
}

}  // namespace ondo::test
