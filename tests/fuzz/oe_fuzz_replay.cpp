// Replays the reader's fuzz entry over the hostile table's files and every
// file of the folders given (the crash inputs found so far); exit 0 when all
// of them ran to their end.
//
//   oe_fuzz_replay [folder ...]
//   oe_fuzz_replay --write <folder>    the hostile table's files, as a seed corpus
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/fuzz/oe_fuzz.h"

namespace {

void Run(const std::string& name, const std::string& bytes) {
  ondo::test::RunOEFuzzInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  std::printf("ran %s (%zu bytes)\n", name.c_str(), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--write") {
    int n = 0;
    for (const auto& [name, bytes] : ondo::test::HostileDbxFiles())
      std::ofstream(std::string(argv[2]) + "/hostile" + std::to_string(n++) + ".dbx", std::ios::binary) << bytes;
    return 0;
  }
  int count = 0;
  for (const auto& [name, bytes] : ondo::test::HostileDbxFiles()) {
    Run(name, bytes);
    ++count;
  }
  for (int i = 1; i < argc; ++i) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(argv[i], error)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      Run(entry.path().filename().string(), std::string(std::istreambuf_iterator<char>(in), {}));
      ++count;
    }
  }
  std::printf("%d inputs replayed\n", count);
  return 0;
}
