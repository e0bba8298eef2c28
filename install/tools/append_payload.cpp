// Build tool: makes the installer by appending the payload entries behind the
// program file.
//
//   ondo-append-payload <program> <output> <name>=<file>...
//
// The entries are written in the order given; the first one should be the
// completeness marker ("%%filetracker%%.txt"). The output is executable.
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "install/payloadwriter.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: ondo-append-payload <program> <output> <name>=<file>...\n");
    return 2;
  }
  std::vector<std::string> names;
  std::vector<std::string> sources;
  for (int i = 3; i < argc; ++i) {
    const std::string argument = argv[i];
    const std::size_t equals = argument.find('=');
    if (equals == std::string::npos || equals == 0) {
      std::fprintf(stderr, "ondo-append-payload: not <name>=<file>: %s\n", argv[i]);
      return 2;
    }
    names.push_back(argument.substr(0, equals));
    sources.push_back(argument.substr(equals + 1));
  }
  std::string error;
  if (!ondo::WriteAppendedPayload(argv[1], argv[2], names, sources, error)) {
    std::fprintf(stderr, "ondo-append-payload: %s\n", error.c_str());
    std::remove(argv[2]);
    return 1;
  }
  ::chmod(argv[2], 0755);
  return 0;
}
