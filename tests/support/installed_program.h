#pragma once
// The built program installed under a test's own prefix, and the
// environment it runs in there: headless, offscreen, with the test's
// folders (HOME and the XDG folders of tests/support/test_env.h) but the
// default registry place.
#include <gtest/gtest.h>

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

// The installed program's data folder (below the test's XDG_DATA_HOME).
inline std::string InstalledDataFolder() { return platform::JoinPath(platform::DataRoot(), "Ondo Desktop Search"); }

// Starts the program installed under `prefix` in `env`; false when it did
// not start within 10 s.
inline bool LaunchInstalledProgram(QProcess& program, const std::string& prefix, const QProcessEnvironment& env) {
  program.setProcessEnvironment(env);
  program.start(QString::fromStdString(platform::JoinPath(prefix, "bin/ondo")), {});
  return program.waitForStarted(10000);
}

// Starts the program installed under `prefix`; its main window once shown,
// 0 when it did not start or showed none within 60 s.
inline platform::HWND StartInstalledProgram(QProcess& program, const std::string& prefix,
                                            const QProcessEnvironment& env) {
  if (!LaunchInstalledProgram(program, prefix, env)) return 0;
  platform::HWND window = 0;
  for (int i = 0; i < 1200 && !window; ++i) {
    // Any title: the window names the search the start put on screen.
    window = platform::FindWindow("TDesktopMainForm", "");
    if (!window) QThread::msleep(50);
  }
  return window;
}

// A test of the program installed under the test's "prefix" folder, run in
// InstalledProgramEnvironment(). A fixture that sets up more calls this
// SetUp first and returns when it failed.
class InstalledProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    prefix_ = platform::JoinPath(TestRoot(), "prefix");
    ASSERT_EQ(InstallProgram(prefix_), "");
    env_ = InstalledProgramEnvironment();
  }

  std::string DataFolder() const { return InstalledDataFolder(); }
  // Starts the program; false when it did not start.
  bool Launch(QProcess& program) const { return LaunchInstalledProgram(program, prefix_, env_); }
  // Closes the main window as its close box does and expects a normal end
  // (exit code 64) within 60 s.
  static void CloseWindow(QProcess& program, platform::HWND window) {
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(platform::PostMessage(window, platform::WM_CLOSE, 0, 0));
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitCode(), 64);
  }

  std::string prefix_;
  QProcessEnvironment env_;
};

}  // namespace ondo::test
