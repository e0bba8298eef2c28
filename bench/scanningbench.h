#pragma once
// A scanning benchmark's process: a core application (made on first use,
// kept to the end), a data folder of its own (bench/benchdatafolder.h), this
// thread the main thread, and the variable conduits made.
#include <QCoreApplication>

#include <string>
#include <thread>

#include "bench/benchdatafolder.h"
#include "scanning/threadroles.h"
#include "scanning/varconduit.h"

namespace ondo::bench {

inline QCoreApplication* BenchCoreApplication() {
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return &app;
}

struct TScanningBenchProcess {
  explicit TScanningBenchProcess(const std::string& name) : data(name) {
    SetMainThreadId(std::this_thread::get_id());
    CreateVarConduits();
  }

  QCoreApplication* app = BenchCoreApplication();
  TBenchDataFolder data;
};

}  // namespace ondo::bench
