// The libFuzzer target (ONDO_FUZZ builds, clang): the reader's fuzz entry.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/oe_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ondo::test::RunOEFuzzInput(data, size);
  return 0;
}
