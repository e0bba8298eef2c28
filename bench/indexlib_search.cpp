// Searching the index: a one-word query, a three-letter and a one-letter
// prefix over file-like items (about 1 KB of text each) and name-only items,
// each as count plus the first page sorted by date, through the library and
// as raw FTS5 MATCH queries on the same file.
//
// ONDO_BENCH_FILES and ONDO_BENCH_NAMES set the item counts (100000 and
// 1000000 by default). The index is removed at the end of the run.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "indexlib/ondolib.h"
#include "tests/indexlib/fielditem.h"
#include "indexlib/tokenizer.h"

namespace ondo {
namespace {

using platform::ComObject;
using platform::ComPtr;
using platform::S_OK;

// Builds one large index through the library, then times the same typed texts against it through
// the library's search object and through SQL on a second, read-only connection to the database
// file. The corpus is created on first use and shared by all runs, so its cost stays out of the
// timed loops. Its words and items come from fixed seeds, which keeps hit counts comparable
// between runs. The raw connection is opened only after the final commit, because it can see
// committed data alone.
constexpr int32_t kName = 0, kDate = 1, kBody = 2;
constexpr int kPage = 20;

// An unset or empty variable gives the fallback. Other text goes through atoi, so "5000" gives
// 5000 and a word without digits gives 0.
int EnvCount(const char* name, int fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::atoi(value) : fallback;
}

// Stops the set-up at the first failed step, so that no times are reported for a half-built index.
void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(what);
}

// The index, built once for every benchmark of the run.
struct Corpus {
  std::string folder;
  ComPtr<IOndo> core;
  ComPtr<IOndoDatabase> db;
  DllGetClassObjectFunc getClassObject = nullptr;
  sqlite3* raw = nullptr;
  std::vector<std::string> words;

  Corpus() {
    folder = (std::filesystem::temp_directory_path() / ("ondo-bench-search-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(folder);
    // ONDO_BENCH_LIBRARY is a macro here, fixed when the benchmark is compiled, not an environment
    // variable. RTLD_LOCAL keeps the library's symbols from serving objects loaded later.
    void* lib = dlopen(ONDO_BENCH_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    Check(lib, "library not loaded");
    getClassObject = reinterpret_cast<DllGetClassObjectFunc>(dlsym(lib, platform::kDllGetClassObjectName));
    Check(Make(kClsidOndoCore, &core) == S_OK, "core");
    Check(core->CreateDatabase(100, "All", "all", 0, folder, "vantrel", db.ReleaseAndGetAddressOf()) == S_OK, "db");
    db->SetFieldCount(3);
    db->DefineField(kName, "name", -1, -1, 1, 0, true, true, false, 0);
    db->DefineField(kDate, "date", -1, -1, 2, 0, false, false, false, 0);
    db->DefineField(kBody, "body", -1, -1, 0, 0, true, false, true, 0);
    bool ok = false;
    db->Load(&ok);
    MakeWords();
    Fill(EnvCount("ONDO_BENCH_FILES", 100000), EnvCount("ONDO_BENCH_NAMES", 1000000));
    Check(sqlite3_open_v2((folder + "/" + "ondoidx-100.db").c_str(), &raw, SQLITE_OPEN_READONLY, nullptr) ==
              SQLITE_OK,
          "raw open");
    // FTS5 tokenizers are registered per connection, so the library's own registration doesn't
    // reach this one.
    indexlib::RegisterTokenizer(raw);
  }

  // The index is large: it goes with the run.
  ~Corpus() {
    // Both the raw connection and the library let go of the files before the folder is removed.
    // The error_code form of remove_all reports a failure there instead of throwing out of a
    // destructor.
    sqlite3_close(raw);
    db.Reset();
    core.Reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  template <class I>
  HRESULT Make(const platform::CLSID& clsid, ComPtr<I>* out) {
    // Objects are made in two steps, first the class factory and then the instance; a failure in
    // the first is returned before the factory is used.
    ComPtr<platform::IClassFactory> factory;
    HRESULT hr = getClassObject(&clsid, &platform::IClassFactory::kIid, factory.ReleaseAndGetVoidAddress());
    if (hr != S_OK) return hr;
    return factory->CreateInstance(nullptr, I::kIid, out->ReleaseAndGetVoidAddress());
  }

  void MakeWords() {
    static const char* const kSyllables[] = {"ka", "lo", "mi", "ne", "ru", "sa", "te", "vo", "zi", "ba",
                                             "do", "fe", "gu", "ha", "ji", "po", "qu", "we", "xa", "yo"};
    std::mt19937 rng(7);
    while (words.size() < 30000) {
      std::string w;
      // Two to four syllables give words of 4 to 8 letters. Only 400 two-syllable words are
      // possible, so many entries of the list repeat.
      const int n = 2 + static_cast<int>(rng() % 3);
      for (int i = 0; i < n; ++i) w += kSyllables[rng() % 20];
      words.push_back(w);
    }
  }

  void Fill(int files, int names) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(0, 1);
    const auto word = [&] {
      const double x = u(rng);
      // Cubing x favours the front of the list: x = 0.5 gives index 3750 of 30000, so half of the
      // draws come from the first eighth. x stays below 1, which keeps the index inside the list.
      return words[static_cast<size_t>(words.size() * x * x * x)];
    };
    ComPtr<IOndoWriter> writer;
    Check(db->GetWriter(writer.ReleaseAndGetAddressOf()) == S_OK, "writer");
    auto item = platform::MakeCom<test::FieldItem>();
    for (int i = 0; i < files + names; ++i) {
      // The item object is reused, and without clearing it the name-only items would keep the body
      // of the last file.
      item->fields.clear();
      item->fields[kName] = word() + " " + word() + (i < files ? ".doc" : ".txt");
      item->fields[kDate] = std::to_string(36000 + rng() % 8000);
      if (i < files) {
        std::string body;
        while (body.size() < 1000) body += word() + " ";
        item->fields[kBody] = body;
      }
      int32_t status = 0;
      db->AddItem(writer.Get(), item.Get(), false, &status);
      // Also true at i = 0, so the first commit follows a single item. A commit can take several
      // steps, hence the loop until done.
      if (i % 20000 == 0) {
        bool done = false;
        while (!done) core->CommitStep(&done);
      }
    }
    bool done = false;
    while (!done) core->CommitStep(&done);
  }
};

Corpus& TheCorpus() {
  static Corpus corpus;
  return corpus;
}

// The typed texts: a word of middle frequency, its first three letters, and
// one letter.
std::string Typed(int which) {
  // The fixed index lies near the favoured front of the list, and Fill draws an index below 300
  // about 21 times in 100. Words have at least 4 letters, so the three-letter prefix is shorter
  // than the word.
  const std::string& word = TheCorpus().words[300];
  if (which == 0) return word;
  if (which == 1) return word.substr(0, 3);
  return word.substr(0, 1);
}

void LibrarySearch(benchmark::State& state) {
  Corpus& corpus = TheCorpus();
  // The search object and its terms are set up once; each pass then times running it, counting,
  // sorting and reading the first page.
  ComPtr<IOndoSearch> search;
  corpus.Make(kClsidOndoSearch, &search);
  search->SetDatabase(corpus.db.Get());
  search->SetTerms(Typed(static_cast<int>(state.range(0))), -1);
  int32_t count = 0;
  for (auto _ : state) {
    ComPtr<IOndoItemResult> result;
    search->Run(result.ReleaseAndGetAddressOf());
    result->Count(&count);
    const int32_t field = kDate, descending = 1;
    ComPtr<IOndoItemList> list;
    result->Sort(&field, &descending, 1, list.ReleaseAndGetAddressOf());
    int32_t item = 0;
    // The second condition keeps the reading inside a result with fewer hits than a page.
    for (int i = 0; i < kPage && i < count; ++i) list->ItemAt(i, &item);
    benchmark::DoNotOptimize(item);
  }
  state.counters["hits"] = count;
  state.SetLabel(Typed(static_cast<int>(state.range(0))));
}

void RawFts5(benchmark::State& state) {
  Corpus& corpus = TheCorpus();
  // Every typed word matches as the beginning of a word: the library's own
  // expression for one word.
  const std::string match = "\"" + Typed(static_cast<int>(state.range(0))) + "\" *";
  sqlite3_stmt* count = nullptr;
  sqlite3_stmt* page = nullptr;
  sqlite3_prepare_v2(corpus.raw, "SELECT count(*) FROM fts WHERE fts MATCH ?1", -1, &count, nullptr);
  // The LIMIT repeats kPage as a literal, so the two have to change together. Many items share a
  // date, and which of them reach the page may differ from the library's choice.
  sqlite3_prepare_v2(corpus.raw,
                     "SELECT i.num FROM fts JOIN items i ON i.num = fts.rowid WHERE fts MATCH ?1 "
                     "ORDER BY CAST(i.f1 AS INTEGER) DESC LIMIT 20",
                     -1, &page, nullptr);
  int hits = 0;
  for (auto _ : state) {
    // SQLITE_STATIC makes SQLite use the string in place, which holds because match lives until
    // both statements are finalized.
    sqlite3_bind_text(count, 1, match.c_str(), -1, SQLITE_STATIC);
    if (sqlite3_step(count) == SQLITE_ROW) hits = sqlite3_column_int(count, 0);
    sqlite3_reset(count);
    sqlite3_bind_text(page, 1, match.c_str(), -1, SQLITE_STATIC);
    while (sqlite3_step(page) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_int(page, 0));
    sqlite3_reset(page);
  }
  sqlite3_finalize(count);
  sqlite3_finalize(page);
  state.counters["hits"] = hits;
  state.SetLabel(match);
}

// 0: one word, 1: three-letter prefix, 2: one-letter prefix.
BENCHMARK(LibrarySearch)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
// Each argument is the choice Typed makes, the same as for the library, so results pair up by
// argument. Five repetitions are reported as aggregates only.
BENCHMARK(RawFts5)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

}  // namespace
}  // namespace ondo
