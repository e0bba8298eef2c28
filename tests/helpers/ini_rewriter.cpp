// Rewrites a settings file without end, for kill tests: every round saves
// all keys of [Round] with the round's number, in one save.
// Usage: ini_rewriter <file> <keys>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/settings/safeini.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  ondo::TSafeIni ini(argv[1]);
  const int keys = std::atoi(argv[2]);
  for (int round = 1;; ++round) {
    ini.UpdatesSuspended = true;
    for (int k = 0; k < keys; ++k) ini.WriteInteger("Round", "key" + std::to_string(k), round);
    ini.WriteString("Round", "padding", std::string(static_cast<size_t>(round % 4096), 'x'));
    ini.UpdatesSuspended = false;
    ini.UpdateFile();
    if (round == 1) {
      std::puts("ready");
      std::fflush(stdout);
    }
  }
}
