// Registry reads and writes on a hive of a realistic size: the settings store
// reads two roots per administrator-aware read, so reads must stay cheap.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/registry.h"

using namespace ondo::platform;

namespace {

// Fills a temporary registry with 200 keys of 10 values, 2,000 in all. The folder variable is set
// before the first TRegistry is made.
class TempRegistry {
 public:
  TempRegistry() {
    std::string base = (std::filesystem::temp_directory_path() / "ondo-bench-XXXXXX").string();
    // mkdtemp replaces the X characters within base itself, so base then holds the real folder
    // name.
    if (mkdtemp(base.data())) folder_ = base;
    setenv("ONDO_REGISTRY_DIR", folder_.c_str(), 1);
    for (int k = 0; k < 200; ++k) {
      TRegistry reg;
      reg.OpenKey("\\Software\\Ondo\\Admin\\Section" + std::to_string(k), true);
      for (int v = 0; v < 10; ++v) reg.WriteString("Key" + std::to_string(v), "value of some length");
    }
  }
  ~TempRegistry() {
    // With an error code remove_all reports a failure without throwing, which a destructor must
    // not do.
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

 private:
  std::string folder_;
};

void BM_OpenAndReadValue(benchmark::State& state) {
  TempRegistry temp;
  for (auto _ : state) {
    // A new object per iteration, so opening the key is part of the measured time.
    TRegistry reg(KEY_READ);
    reg.OpenKey("\\Software\\Ondo\\Admin\\Section150", false);
    benchmark::DoNotOptimize(reg.ReadString("Key7"));
  }
}
BENCHMARK(BM_OpenAndReadValue);

void BM_WriteValue(benchmark::State& state) {
  TempRegistry temp;
  int n = 0;
  for (auto _ : state) {
    TRegistry reg;
    reg.OpenKey("\\Software\\Ondo\\Admin\\Section150", true);
    // The counter rises, so every write stores a new value.
    reg.WriteInteger("Counter", ++n);
  }
}
BENCHMARK(BM_WriteValue);

}  // namespace
