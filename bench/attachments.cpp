// Queueing a message's attachment: base64 decoding in slices of the scan
// clock. Reports the decoded rate and the longest slice.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "scanning/mail/attachments.h"
#include "tests/scanning/attachment_email_fake.h"

namespace {

void BM_QueueMessageAttachments(benchmark::State& state) {
  std::string bytes(20 << 20, '\0');
  std::uint32_t seed = 1;
  for (char& c : bytes) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
  ondo::TAttachmentQueueHooks hooks;
  hooks.attachmentsTab = [] { return false; };  // decode only: the item is not kept
  ondo::SetAttachmentQueueHooks(hooks);
  double longestMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ondo::test::TFakeAttachmentEmail email({{"big.bin", bytes}});
    state.ResumeTiming();
    bool stop = false;
    std::string names;
    while (!email.AttachmentsDone() && !stop) {
      const auto start = std::chrono::steady_clock::now();
      ondo::QueueMessageAttachments(email, stop, names);
      longestMs = std::max(longestMs, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    if (stop) state.SkipWithError("stopped");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
  state.counters["longest_slice_ms"] = longestMs;
  ondo::SetAttachmentQueueHooks({});
}
BENCHMARK(BM_QueueMessageAttachments)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
