// Sequential reads of one 64 MiB file: the buffered file in small and large
// requests and line by line, against a plain read() loop with the same
// request size, all in the same run. Bytes per second are reported.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "store/lists/bufferedfile.h"

namespace {

constexpr int64_t kFileSize = 64 << 20;

// The bench file, removed when the program ends.
struct BenchData {
  std::string path;
  BenchData() {
    const char* tmp = std::getenv("TMPDIR");
    path = std::string(tmp && *tmp ? tmp : "/tmp") + "/ondo-bench-buffered-" + std::to_string(::getpid());
    std::ofstream out(path, std::ios::binary);
    for (int64_t written = 0; written < kFileSize;) {
      const std::string line = "row " + std::to_string(written) + "\tsome text of a data file\tmore columns here\r\n";
      out << line;
      written += static_cast<int64_t>(line.size());
    }
  }
  ~BenchData() { std::filesystem::remove(path); }
};

const std::string& BenchFile() {
  static const BenchData data;
  return data.path;
}

void BM_BufferedFileRead(benchmark::State& state) {
  const int64_t chunk = state.range(0);
  std::vector<char> buffer(static_cast<size_t>(chunk));
  int64_t bytes = 0;
  for (auto _ : state) {
    ondo::TBufferedFile file(BenchFile(), 0);
    for (int64_t got; (got = file.Read(buffer.data(), chunk)) > 0;) bytes += got;
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_BufferedFileRead)->Arg(64)->Arg(512)->Arg(65536);

void BM_PlainReadLoop(benchmark::State& state) {
  const auto chunk = static_cast<size_t>(state.range(0));
  std::vector<char> buffer(chunk);
  int64_t bytes = 0;
  for (auto _ : state) {
    const int fd = ::open(BenchFile().c_str(), O_RDONLY | O_CLOEXEC);
    for (ssize_t got; (got = ::read(fd, buffer.data(), chunk)) > 0;) bytes += got;
    ::close(fd);
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_PlainReadLoop)->Arg(64)->Arg(512)->Arg(65536);

void BM_BufferedFileReadLine(benchmark::State& state) {
  int64_t bytes = 0;
  for (auto _ : state) {
    ondo::TBufferedFile file(BenchFile(), 0);
    const int64_t size = file.GetSize();
    while (file.GetPosition() < size) benchmark::DoNotOptimize(file.ReadLine());
    bytes += file.GetPosition();
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_BufferedFileReadLine);

}  // namespace
