// Walking a folder tree with the folder walker and the walk stack.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "scanning/folderwalk.h"

namespace {

namespace fs = std::filesystem;

std::string MakeTree() {
  const char* tmp = std::getenv("TMPDIR");
  std::string root = std::string(tmp != nullptr ? tmp : "/tmp") + "/ondo-bench-walk-XXXXXX";
  if (mkdtemp(root.data()) == nullptr) return {};
  for (int f = 0; f < 20; ++f) {
    const fs::path folder = fs::path(root) / ("folder" + std::to_string(f));
    fs::create_directories(folder / "sub");
    for (int i = 0; i < 50; ++i) std::ofstream(folder / ("file" + std::to_string(i) + ".txt")) << i;
  }
  return root;
}

void BM_WalkTree(benchmark::State& state) {
  const std::string root = MakeTree();
  std::int64_t files = 0;
  for (auto _ : state) {
    ondo::TWalkStack stack;
    ondo::TFolderWalkContext context;
    context.stack = &stack;
    context.needsIndexing = [](const std::string&, const ondo::TDirectoryEntry&, std::int32_t&) { return true; };
    stack.Push(root + "/", ondo::kExpandEntry);
    ondo::TWalkEntry entry;
    while (stack.Pop(entry)) {
      if (entry.itemEntry || entry.path.back() != '/') {
        ++files;
        continue;
      }
      ondo::TDirectoryPusher walker(entry.path, true, context);
      while (walker.Step()) {
      }
    }
  }
  state.SetItemsProcessed(files);
  fs::remove_all(root);
}
BENCHMARK(BM_WalkTree);

}  // namespace
