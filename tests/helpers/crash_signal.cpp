// Installs the fatal-signal handlers with the data folder given and then
// fails in the way asked for: "segv" (a write through a null pointer) or
// "abort". Prints "armed" before it fails.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "core/logs/crashcapture.h"

namespace {
volatile int* g_nowhere = nullptr;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: crash_signal <data folder> segv|abort\n");
    return 2;
  }
  if (!ondo::InstallFatalSignalHandlers(argv[1], "9.8.7", "LOG-ID-1")) return 3;
  std::puts("armed");
  std::fflush(stdout);
  if (std::strcmp(argv[2], "abort") == 0) std::abort();
  *g_nowhere = 1;
  return 0;
}
