// Records exit codes as its arguments say and ends: "set N" records N,
// "exit N" ends through ExitProgram(N); without "exit" main prints
// "recorded=<code>" and returns the process exit status.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/exitcodes.h"

int main(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string verb = argv[i];
    const auto code = static_cast<std::uint8_t>(std::atoi(argv[i + 1]));
    if (verb == "set") {
      ondo::SetExitCode(code);
    } else if (verb == "exit") {
      ondo::ExitProgram(code);
    }
  }
  std::printf("recorded=%d\n", ondo::RecordedExitCode());
  return ondo::ProcessExitStatus();
}
