// The search server over keep-alive loopback: a static file straight from
// the server, and the same request through the authentication proxy with
// remembered credentials (the first request of the run fills the proxy's
// memory). The server runs on a thread of its own; the proxy is the built
// program with a PAM stack that accepts one password.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>
#include <string>

#include "bench/benchproxy.h"
#include "search/server/proxyrequest.h"
#include "search/server/server.h"
#include "search/server/serveridentity.h"

namespace {

using TBenchServer = ondo::bench::TBenchSearchServer;

TBenchServer& Fixture() {
  static TBenchServer* fixture = [] {
    static int argc = 1;
    static char name[] = "bench_searchserver";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    auto* f = new TBenchServer;
    f->Start("program", nullptr, ONDO_BENCH_PROXY);
    QDir().mkpath(QString::fromStdString(f->root + "/program/server"));
    ondo::bench::WriteBenchFile(f->root + "/program/server/page.htm", std::string(2000, 'x'));
    static TBenchServer* running = f;
    std::atexit([] {
      running->proxy.kill();
      running->proxy.waitForFinished(5000);
    });
    return f;
  }();
  return *fixture;
}

// One request and its whole reply over a kept connection.
bool Exchange(QTcpSocket& socket, const std::string& request) {
  socket.write(request.data(), static_cast<qint64>(request.size()));
  std::string got;
  while (!ondo::CompleteReplyLength(got)) {
    if (!socket.waitForReadyRead(10000)) return false;
    got += socket.readAll().toStdString();
  }
  return got.compare(0, 15, "HTTP/1.1 200 OK") == 0;
}

void Run(benchmark::State& state, int port, const std::string& request) {
  if (port == 0) {
    state.SkipWithError("no server or proxy");
    return;
  }
  QTcpSocket socket;
  socket.connectToHost(QHostAddress(QHostAddress::LocalHost), static_cast<quint16>(port));
  if (!socket.waitForConnected(10000) || !Exchange(socket, request)) {
    state.SkipWithError("no answer");
    return;
  }
  for (auto _ : state) {
    if (!Exchange(socket, request)) state.SkipWithError("no answer");
  }
}

void BM_DirectStaticFile(benchmark::State& state) {
  TBenchServer& f = Fixture();
  Run(state, f.port,
      "GET /ondo?cmd=file&name=page.htm HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(f.port) + "\r\n\r\n");
}
BENCHMARK(BM_DirectStaticFile)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ProxiedStaticFile(benchmark::State& state) {
  TBenchServer& f = Fixture();
  // "bench:bench" in Basic form.
  Run(state, f.proxyPort,
      "GET /Ondo/ondoproxy.dll?cmd=file&name=page.htm HTTP/1.1\r\nHost: 127.0.0.1\r\n"
      "Authorization: Basic YmVuY2g6YmVuY2g=\r\n\r\n");
}
BENCHMARK(BM_ProxiedStaticFile)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
