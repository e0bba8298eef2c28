// Takes a named mutex and keeps it until stdin closes or the process is
// killed. Prints "owned" or "existed" once the mutex is open, "failed" when
// it cannot be opened.
#include <unistd.h>

#include <cstdio>

#include "platform/namedmutex.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: mutex_holder <name>\n");
    return 2;
  }
  ondo::platform::NamedMutex mutex;
  bool existed = false;
  if (!mutex.Create(argv[1], true, &existed)) {
    std::puts("failed");
    return 1;
  }
  std::puts(existed ? "existed" : "owned");
  std::fflush(stdout);
  char c;
  while (read(0, &c, 1) > 0) {
  }
  return 0;
}
