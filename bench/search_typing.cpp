// The user search while typing: 100,000 file-like items in the All
// database; "invoice" typed one key at a time, each key an incremental run
// sorted by date, newest first, then the first 50 rows read. The second
// benchmark fires the input source 1 ms into a broad search and measures
// how long after the firing the run returns.
//
// ONDO_BENCH_FILES sets the item count (100000 by default). The index is
// removed at the end of the run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/inputpending.h"
#include "scanning/usersearch/searchstate.h"
#include "scanning/threadroles.h"
#include "search/windowservices.h"
#include "store/alldatabase.h"
#include "store/indexbinding.h"

namespace ondo {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int32_t kPage = 50;
constexpr const char* kTyped = "invoice";

int EnvCount(const char* name, int fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::atoi(value) : fallback;
}

class FileItem : public TIndexItem {
 public:
  std::string GetFieldText(int32_t field) override {
    switch (field) {
      case 2:
        return name;
      case 3:
        return path;
      case 4:
        return date;
      case 6:
        return body;
      default:
        return "";
    }
  }
  bool HasFormattedText(int32_t) override { return false; }
  std::string GetFormattedText(int32_t) override { return ""; }
  int32_t MaxBodySize() override { return 0; }
  std::string name, path, date, body;
};

// Fires once the clock passes `fireAt`.
class TimedInput : public platform::IInputEventSource {
 public:
  bool ReadPresses() override { return Clock::now() >= fireAt; }
  Clock::time_point fireAt = Clock::time_point::max();
};

struct Corpus {
  std::string folder;
  std::unique_ptr<TAllDatabase> db;
  TimedInput* input = nullptr;
  TProgramWindowServices services;

  Corpus() {
    folder =
        (std::filesystem::temp_directory_path() / ("ondo-bench-typing-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(folder);
    if (!BindIndexLibraryFrom(ONDO_BENCH_LIBRARY_DIR)) throw std::runtime_error("library not bound");
    SetMainThreadId(std::this_thread::get_id());
    db = std::make_unique<TAllDatabase>(100, "All", "all", folder);
    db->Load();
    Fill(EnvCount("ONDO_BENCH_FILES", 100000));
    auto source = std::make_unique<TimedInput>();
    input = source.get();
    platform::SetInputEventSource(std::move(source));
    platform::SetApplicationActiveTest([] { return true; });
    SetWindowServices(&services);
  }
  ~Corpus() {
    SetWindowServices(nullptr);
    platform::SetInputEventSource(nullptr);
    db.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  void Fill(int files) {
    static const char* const kSyllables[] = {"ka", "lo", "mi", "ne", "ru", "sa", "te", "vo", "zi", "ba",
                                             "do", "fe", "gu", "ha", "in", "po", "qu", "we", "xa", "yo"};
    static const char* const kDocWords[] = {"invoice", "invitation", "inventory", "index",  "income",
                                            "report",  "letter",     "minutes",   "budget", "contract"};
    std::mt19937 rng(5);
    std::vector<std::string> words;
    while (words.size() < 20000) {
      std::string w;
      const int n = 2 + static_cast<int>(rng() % 3);
      for (int i = 0; i < n; ++i) w += kSyllables[rng() % 20];
      words.push_back(w);
    }
    std::uniform_real_distribution<double> u(0, 1);
    const auto word = [&] { return words[static_cast<size_t>(words.size() * u(rng) * u(rng) * u(rng))]; };
    Writer writer = db->GetWriter();
    FileItem item;
    for (int i = 0; i < files; ++i) {
      const std::string kind = kDocWords[rng() % 10];
      item.name = kind + " " + word() + " " + std::to_string(i) + ".pdf";
      item.path = "/home/user/documents/" + word() + "/" + word();
      item.date = std::to_string(36000 + rng() % 8000);
      item.body = "document " + kind + " ";
      while (item.body.size() < 400) item.body += word() + " ";
      db->AddItem(writer, item, false);
    }
  }
};

Corpus& TheCorpus() {
  static Corpus corpus;
  return corpus;
}

// An incremental run on a new record, sorted by date, newest first; true
// when it was interrupted.
bool RunOnce(TUserSearch& search, std::shared_ptr<IItemList>& items) {
  static const TSortSpec byDate = [] {
    TSortSpec spec;
    spec.AddKey(4, true);
    return spec;
  }();
  TSearchLastState last;
  bool changed = false;
  search.Run(kSearchIncremental, TheCorpus().db.get(), &byDate, last, -1, -1, -1, changed, items);
  return last.rerun;
}

std::unique_ptr<TUserSearch> SearchFor(const std::string& text) {
  TheCorpus();
  auto search = std::make_unique<TUserSearch>();
  search->SelectTab(100).SetTerm(text, -1);
  return search;
}

// One key: the run of the text typed so far, then the first page; in ms.
double TypeKey(TUserSearch& search, const std::string& text) {
  const Clock::time_point start = Clock::now();
  search.GetTerms().SetTerm(text, -1);
  std::shared_ptr<IItemList> items;
  RunOnce(search, items);
  int32_t item = 0;
  if (items)
    for (int32_t i = 0; i < kPage && i < items->Count(); ++i) item = items->ItemAt(i);
  benchmark::DoNotOptimize(item);
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void TypingInvoice(benchmark::State& state) {
  auto search = SearchFor("");
  std::vector<double> keys;
  for (auto _ : state) {
    std::string typed;
    for (const char key : std::string(kTyped)) {
      typed += key;
      keys.push_back(TypeKey(*search, typed));
    }
  }
  std::sort(keys.begin(), keys.end());
  state.counters["median_key_ms"] = keys[keys.size() / 2];
  state.counters["max_key_ms"] = keys.back();
}

void KeyByKey(benchmark::State& state) {
  const std::string text = std::string(kTyped).substr(0, static_cast<size_t>(state.range(0)));
  auto search = SearchFor(text);
  for (auto _ : state) state.SetIterationTime(TypeKey(*search, text) / 1000.0);
  state.SetLabel(text);
}

// Searches that every item matches: the word as typed (matching every word
// it begins), the whole word, and one letter.
const char* BroadText(int64_t which) {
  static const char* const kTexts[] = {"document", "document=", "d"};
  return kTexts[which];
}

// The input fires 1 ms after the run starts; the time from the firing to the
// run's return.
void InterruptBroadSearch(benchmark::State& state) {
  auto search = SearchFor(BroadText(state.range(0)));
  TimedInput& input = *TheCorpus().input;
  std::vector<double> latencies;
  int interrupted = 0;
  for (auto _ : state) {
    std::shared_ptr<IItemList> items;
    input.fireAt = Clock::now() + std::chrono::milliseconds(1);
    if (RunOnce(*search, items)) ++interrupted;
    const double latency = std::chrono::duration<double, std::milli>(Clock::now() - input.fireAt).count();
    input.fireAt = Clock::time_point::max();
    latencies.push_back(latency);
    state.SetIterationTime(std::max(latency, 0.0) / 1000.0);
  }
  std::sort(latencies.begin(), latencies.end());
  state.counters["median_after_fire_ms"] = latencies[latencies.size() / 2];
  state.counters["max_after_fire_ms"] = latencies.back();
  state.counters["interrupted"] = static_cast<double>(interrupted) / static_cast<double>(latencies.size());
  state.SetLabel(BroadText(state.range(0)));
}

// The broad search run to its end, for scale.
void BroadSearchUninterrupted(benchmark::State& state) {
  auto search = SearchFor(BroadText(state.range(0)));
  for (auto _ : state) {
    std::shared_ptr<IItemList> items;
    RunOnce(*search, items);
    benchmark::DoNotOptimize(items);
  }
  state.SetLabel(BroadText(state.range(0)));
}

BENCHMARK(TypingInvoice)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(KeyByKey)->DenseRange(1, 7)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(InterruptBroadSearch)
    ->DenseRange(0, 2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50);
BENCHMARK(BroadSearchUninterrupted)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ondo
