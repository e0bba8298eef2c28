// How long the index library holds its access lock during a bulk load: the
// scanner's pattern (an item with its text to follow, the text in pieces, a
// commit every few items, merge slices after the load) on one thread, and a
// user-interface thread that takes the lock every few milliseconds for a
// small search. Reported: the add rate, and the p99 and longest commit,
// slice after a commit (checkpoint or merge), add, merge slice and
// user-interface wait, and the longest slice of the next load's check of
// the full-text index, in milliseconds.
// ONDO_BENCH_LIBRARY names another build of the library to compare with.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/indexlib/fielditem.h"
#include "tests/indexlib/library.h"

namespace {

using namespace ondo;
using platform::ComPtr;
using Clock = std::chrono::steady_clock;

constexpr int kItems = 60000;
constexpr size_t kBodyBytes = 2048;
constexpr size_t kPieceBytes = 800;  // about 2.5 pieces a body
constexpr int kCommitEvery = 50;
enum Field : int32_t { kName, kPath, kBody, kFieldCount };

std::string LibraryPath() {
  if (const char* other = std::getenv("ONDO_BENCH_LIBRARY")) return other;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe");
  return (exe.parent_path().parent_path() / "lib/ondo/libondolib.so").string();
}

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The p99 and the longest of a set of durations.
struct Spread {
  std::vector<double> ms;
  void Add(Clock::duration d) { ms.push_back(Milliseconds(d)); }
  double P99() {
    if (ms.empty()) return 0;
    std::sort(ms.begin(), ms.end());
    return ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  }
  double Max() { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

std::string Body(std::mt19937& random, const std::vector<std::string>& words) {
  std::string body;
  while (body.size() < kBodyBytes) body += words[random() % words.size()] + " ";
  body.resize(kBodyBytes);
  return body;
}

void BM_BulkLoadSlices(benchmark::State& state) {
  const DllGetClassObjectFunc library = test::LoadIndexLibrary(LibraryPath());
  std::mt19937 random(7);
  std::vector<std::string> words;
  for (int i = 0; i < 20000; ++i) {
    std::string w;
    for (int c = 3 + static_cast<int>(random() % 8); c > 0; --c) w += static_cast<char>('a' + random() % 26);
    words.push_back(w);
  }
  for (auto _ : state) {
    state.PauseTiming();
    const std::string folder =
        (std::filesystem::temp_directory_path() / ("ondo-bench-slices-" + std::to_string(getpid()))).string();
    std::filesystem::remove_all(folder);
    auto core = test::CreateLibraryObject<IOndo>(library, kClsidOndoCore);
    ComPtr<IOndoDatabase> db;
    core->CreateDatabase(100, "All", "all", 0, folder, "vantrel", db.ReleaseAndGetAddressOf());
    db->SetFieldCount(kFieldCount);
    db->DefineField(kName, "name", -1, -1, 1, 0, false, true, false, -1);
    db->DefineField(kPath, "path", -1, -1, 1, 0, false, true, false, -1);
    db->DefineField(kBody, "body", -1, -1, 0, 0, true, false, true, -1);
    bool ok = false;
    db->Load(&ok);
    std::vector<std::string> bodies;
    for (int i = 0; i < 512; ++i) bodies.push_back(Body(random, words));
    state.ResumeTiming();

    std::atomic<bool> loading{true};
    Spread uiWaits;
    std::thread ui([&] {
      auto search = test::CreateLibraryObject<IOndoSearch>(library, kClsidOndoSearch);
      search->SetDatabase(db.Get());
      int n = 0;
      while (loading.load() && state.range(0)) {
        const auto asked = Clock::now();
        core->SetUIAccess(true);
        uiWaits.Add(Clock::now() - asked);
        search->SetTerms(words[static_cast<size_t>(n++) % words.size()], -1);
        ComPtr<IOndoItemResult> result;
        search->Run(result.ReleaseAndGetAddressOf());
        core->SetUIAccess(false);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    });

    Spread adds, commits, afterCommit, merges;
    // A slice's time is taken while its thread holds the lock, so that it
    // does not count the user-interface thread's turns.
    const auto timed = [&](Spread& spread, auto&& slice) {
      core->SetUIAccess(true);
      const auto t0 = Clock::now();
      slice();
      spread.Add(Clock::now() - t0);
      core->SetUIAccess(false);
    };
    const auto loadStart = Clock::now();
    auto item = platform::MakeCom<test::FieldItem>();
    for (int i = 0; i < kItems; ++i) {
      item->fields = {{kName, words[static_cast<size_t>(i) % words.size()] + std::to_string(i) + ".txt"},
                      {kPath, "/home/user/d" + std::to_string(i / 100) + "/"}};
      const std::string& body = bodies[static_cast<size_t>(i) % bodies.size()];
      timed(adds, [&] {
        ComPtr<IOndoWriter> writer;
        db->GetWriter(writer.ReleaseAndGetAddressOf());
        int32_t status = 0;
        db->AddItem(writer.Get(), item.Get(), true, &status);
        for (size_t at = 0; at < body.size(); at += kPieceBytes) {
          const bool last = at + kPieceBytes >= body.size();
          db->AddText(writer.Get(), i, std::string_view(body).substr(at, kPieceBytes), -1, last, &status);
        }
      });
      if (i % kCommitEvery == kCommitEvery - 1) {
        // Commit slices take the lock themselves (a checkpoint slice runs
        // without it), so they are timed as they are.
        bool done = false;
        auto t0 = Clock::now();
        core->CommitStep(&done);
        commits.Add(Clock::now() - t0);
        while (!done) {
          t0 = Clock::now();
          core->CommitStep(&done);
          afterCommit.Add(Clock::now() - t0);
        }
      }
    }
    bool done = false;
    core->CommitStep(&done);
    const auto loadTime = Clock::now() - loadStart;
    bool started = false;
    db->StartMerge(&started);
    for (bool finished = !started; !finished;) {
      bool idle = true;
      timed(merges, [&] { db->MergeStep(&idle, &finished); });
    }
    loading = false;
    ui.join();
    // The next load checks the full-text index in a merge slice of its own.
    state.PauseTiming();
    db = nullptr;
    core = test::CreateLibraryObject<IOndo>(library, kClsidOndoCore);
    core->CreateDatabase(100, "All", "all", 0, folder, "vantrel", db.ReleaseAndGetAddressOf());
    db->SetFieldCount(kFieldCount);
    db->DefineField(kName, "name", -1, -1, 1, 0, false, true, false, -1);
    db->DefineField(kPath, "path", -1, -1, 1, 0, false, true, false, -1);
    db->DefineField(kBody, "body", -1, -1, 0, 0, true, false, true, -1);
    db->Load(&ok);
    Spread check;
    db->StartMerge(&started);
    for (bool finished = !started; !finished;) {
      bool idle = true;
      timed(check, [&] { db->MergeStep(&idle, &finished); });
    }
    bool damaged = false;
    db->CommitFailed(&damaged);
    state.counters["check_max_ms"] = check.Max();
    state.counters["check_damaged"] = damaged ? 1 : 0;
    state.ResumeTiming();
    state.counters["add_per_s"] = kItems / std::chrono::duration<double>(loadTime).count();
    state.counters["add_p99_ms"] = adds.P99();
    state.counters["add_max_ms"] = adds.Max();
    state.counters["commit_p99_ms"] = commits.P99();
    state.counters["commit_max_ms"] = commits.Max();
    state.counters["after_commit_p99_ms"] = afterCommit.P99();
    state.counters["after_commit_max_ms"] = afterCommit.Max();
    state.counters["merge_slices"] = static_cast<double>(merges.ms.size());
    state.counters["merge_p99_ms"] = merges.P99();
    state.counters["merge_max_ms"] = merges.Max();
    state.counters["ui_wait_p99_ms"] = uiWaits.P99();
    state.counters["ui_wait_max_ms"] = uiWaits.Max();
    state.PauseTiming();
    db = nullptr;
    core = nullptr;
    std::filesystem::remove_all(folder);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BulkLoadSlices)->ArgName("ui")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
