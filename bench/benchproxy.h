#pragma once
// The authentication proxy of the build in front of a benchmark's search
// server: a PAM stack in `root` that accepts the password "bench" for any
// user, the proxy on a free loopback port. The registry is the benchmark's
// (ONDO_REGISTRY_DIR = root). Returns the proxy's port; 0 when it did not
// start.
#include <QByteArray>
#include <QDir>
#include <QProcess>
#include <sys/stat.h>

#include <fstream>
#include <regex>
#include <string>

#include "platform/registry.h"
#include "search/serveridentity.h"

namespace ondo::bench {

inline void WriteBenchFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

inline int StartBenchProxy(QProcess& proxy, const std::string& program, const std::string& root, int serverPort) {
  qputenv("ONDO_REGISTRY_DIR", QByteArray::fromStdString(root));
  platform::TRegistry registry;
  registry.SetRootKey(platform::HKEY_LOCAL_MACHINE);
  registry.OpenKey(kAuthProxyKey, true);
  registry.WriteString("OndoServerHost", "localhost");
  registry.WriteString("OndoServerPort", std::to_string(serverPort));
  registry.WriteString("ListenPort", "0");
  QDir().mkpath(QString::fromStdString(root + "/pam.d"));
  WriteBenchFile(root + "/check", "#!/bin/sh\n[ \"$(tr -d '\\000')\" = bench ]\n");
  chmod((root + "/check").c_str(), 0755);
  WriteBenchFile(root + "/pam.d/ondo-authproxy",
                 "auth required pam_exec.so expose_authtok quiet " + root + "/check\naccount required pam_permit.so\n");
  proxy.start(QString::fromStdString(program), {"--pam-confdir", QString::fromStdString(root + "/pam.d")});
  std::string out;
  std::smatch match;
  const std::regex listening("Listening on [^:]+:([0-9]+)");
  while (proxy.waitForReadyRead(10000)) {
    out += proxy.readAllStandardOutput().toStdString();
    if (std::regex_search(out, match, listening)) return std::stoi(match[1]);
  }
  return 0;
}

}  // namespace ondo::bench
