#pragma once
// A benchmark's search server on a thread of its own, and the build's
// authentication proxy in front of it: a PAM stack that accepts the
// password "bench" for any user, the proxy on a free loopback port. The
// registry is the benchmark's (ONDO_REGISTRY_DIR, its temporary folder).
#include <QByteArray>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <regex>
#include <string>

#include "platform/registry.h"
#include "search/server/server.h"
#include "search/server/servercommands.h"
#include "search/server/serveridentity.h"

namespace ondo::bench {

inline void WriteBenchFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The proxy's port; 0 when it did not start.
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

struct TBenchSearchServer {
  // The server (its program folder `programFolder` below the temporary
  // folder, no commands: the server's own) on its thread, then the proxy.
  void Start(const std::string& programFolder, std::unique_ptr<TServerCommands> commands, const std::string& proxyProgram) {
    root = dir.path().toStdString();
    qputenv("ONDO_REGISTRY_DIR", QByteArray::fromStdString(root));
    QDir().mkpath(QString::fromStdString(root + "/" + programFolder));
    thread.start();
    context = new QObject;
    context->moveToThread(&thread);
    QMetaObject::invokeMethod(
        context,
        [this, programFolder, &commands] {
          TServerConfig config;
          config.listen = true;
          config.port = 0;
          config.programFolder = root + "/" + programFolder;
          config.logFolder = root;
          server = std::make_unique<TServer>(config, std::move(commands));
          port = server->Port();
        },
        Qt::BlockingQueuedConnection);
    proxyPort = StartBenchProxy(proxy, proxyProgram, root, port);
  }
  void Stop() {
    proxy.kill();
    proxy.waitForFinished(5000);
    if (context) {
      QMetaObject::invokeMethod(context, [this] { server.reset(); }, Qt::BlockingQueuedConnection);
      context->deleteLater();
      context = nullptr;
    }
    thread.quit();
    thread.wait();
  }

  QTemporaryDir dir;
  std::string root;
  QThread thread;
  QObject* context = nullptr;
  std::unique_ptr<TServer> server;
  int port = 0;
  QProcess proxy;
  int proxyPort = 0;
};

}  // namespace ondo::bench
