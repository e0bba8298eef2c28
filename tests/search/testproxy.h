#pragma once
// The built authentication proxy for tests: its settings in the test's
// machine registry, a PAM stack of the test (a file of "user:password"
// lines read by pam_exec, a delay after a failure), and the program started
// with it on a free loopback port.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <sys/stat.h>

#include <filesystem>
#include <regex>
#include <string>

#include "platform/registry.h"
#include "search/server/serveridentity.h"
#include "tests/store/store_test_util.h"

namespace ondo::test {

inline void SetProxyValue(const std::string& name, const std::string& value) {
  platform::TRegistry registry;
  registry.SetRootKey(platform::HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(registry.OpenKey(kAuthProxyKey, true));
  registry.WriteString(name, value);
}

// Writes the PAM stack into the test folder; its folder.
inline std::string WriteTestPamStack(const std::string& passwordLines, int failDelayMicros) {
  const std::string pamDir = TestPath("pam.d");
  std::filesystem::create_directories(pamDir);
  const std::string passwords = WriteTestFile("passwords", passwordLines);
  const std::string check = WriteTestFile(
      "check-password", "#!/bin/sh\npassword=$(tr -d '\\000')\ngrep -qxF \"$PAM_USER:$password\" '" + passwords + "'\n");
  chmod(check.c_str(), 0755);
  WriteTestFile(platform::JoinPath(pamDir, "ondo-authproxy"),
                "auth required pam_faildelay.so delay=" + std::to_string(failDelayMicros) +
                    "\nauth required pam_exec.so expose_authtok quiet " + check + "\naccount required pam_permit.so\n");
  return pamDir;
}

// Starts the proxy and reads its port; 0 when it did not start.
inline int StartTestProxy(QProcess& proxy, const std::string& pamDir) {
  proxy.start(QString::fromStdString(BuildPath("lib/ondo/ondo-authproxy")),
              {"--pam-confdir", QString::fromStdString(pamDir)});
  if (!proxy.waitForStarted(10000)) return 0;
  std::string out;
  QElapsedTimer timer;
  timer.start();
  std::smatch match;
  const std::regex listening("Listening on [^:]+:([0-9]+)");
  while (timer.elapsed() < 20000) {
    if (!proxy.waitForReadyRead(200) && proxy.state() == QProcess::NotRunning) return 0;
    out += proxy.readAllStandardOutput().toStdString();
    if (std::regex_search(out, match, listening)) return std::stoi(match[1]);
  }
  return 0;
}

}  // namespace ondo::test
