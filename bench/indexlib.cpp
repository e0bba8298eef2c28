// The index library against raw SQLite FTS5 doing the same work: adding
// file-like items, prefix look-ups on the path, sorting a large result.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/indexlib/library.h"

namespace {

using namespace ondo;
using platform::ComPtr;

// Times the index library and plain SQLite on the same generated items, in pairs of benchmarks for
// adding, for a scanner-like load, for path prefixes and for sorting. Both sides draw their rows
// from a generator with a fixed seed, so the rows agree, and making them falls in the timed part
// of both adding runs. The adding benchmarks start from an emptied folder, while look-ups and
// sorts share data sets built once on first use. On the library side a database is created, its
// fields are defined, items go in through a writer, and commit steps follow.
constexpr int kAddCount = 100000;
constexpr int kLookupCount = 1000000;
constexpr int kSortCount = 100000;
// AddRecords and RawInsert share this interval, so that neither side gains by committing less
// often.
constexpr int kCommitEvery = 1000;

// ONDO_BENCH_LIBRARY names another build of the library to compare with.
std::string LibraryPath() {
  if (const char* other = std::getenv("ONDO_BENCH_LIBRARY")) return other;
  // The link gives the path of the running binary, and two levels are dropped from it:
  // /b/bench/indexlib leads to /b/lib/ondo/libondolib.so.
  const auto exe = std::filesystem::read_symlink("/proc/self/exe");
  return (exe.parent_path().parent_path() / "lib/ondo/libondolib.so").string();
}

DllGetClassObjectFunc Library() {
  // The static is filled on the first call, so the library is loaded once and the environment
  // variable is read only then.
  static DllGetClassObjectFunc entry = test::LoadIndexLibrary(LibraryPath());
  return entry;
}

std::string FreshFolder(const std::string& name) {
  // The process number in the path keeps two runs at the same time apart.
  const std::string folder = (std::filesystem::temp_directory_path() / ("ondo-bench-" + std::to_string(getpid())) / name).string();
  // A second call with the same name deletes what the first one left, so a database in that folder
  // has to be closed before.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

// One file-like item: name, path, date, size and about 1 KB of text.
struct FileRecord {
  std::string name, path, date, size, text;
};

// Yields the same sequence after each construction, because the seed is fixed and the generator
// belongs to the object. The text sizes matter too, since longer texts draw more numbers: two
// objects give equal records only when asked for the same sizes in the same order.
class Records {
 public:
  Records() : random_(42) {
    for (int i = 0; i < 5000; ++i) {
      std::string word;
      // Gives words of 3 to 10 letters; the upper bound also limits how much of a cut word the
      // scanner's pattern has to carry.
      const int length = 3 + static_cast<int>(random_() % 8);
      for (int c = 0; c < length; ++c) word += static_cast<char>('a' + random_() % 26);
      words_.push_back(word);
    }
  }
  // A record whose text is about `textBytes` long.
  FileRecord Make(int i, std::size_t textBytes = 1000) {
    FileRecord r;
    // The item number follows a word made of letters alone, so names stay unique even when the
    // word repeats.
    r.name = words_[random_() % words_.size()] + std::to_string(i) + ".txt";
    // A hundred consecutive items share a directory and are spread over seven subfolders: item 250
    // gets /home/user/dir2/sub5/. The prefix look-ups build on this hundred.
    r.path = "/home/user/dir" + std::to_string(i / 100) + "/sub" + std::to_string(i % 7) + "/";
    r.date = std::to_string(36000 + static_cast<int>(random_() % 9000)) + "." + std::to_string(random_() % 1000);
    r.size = std::to_string(random_() % 10000000);
    while (r.text.size() < textBytes) r.text += words_[random_() % words_.size()] + " ";
    // Whole words are added until the size is reached, so a default text has 1000 to 1010 bytes
    // and ends with a blank.
    return r;
  }

 private:
  std::mt19937 random_;
  std::vector<std::string> words_;
};

// The values are the field numbers handed to the library, and kFieldCount stays last so that it
// equals their count, 5. A new field also needs a DefineField call, a case in GetFieldText and a
// column in RawInsert.
enum Field : int32_t { kName, kPath, kDate, kSize, kText, kFieldCount };

// Describes the fields under the same numbers that RecordItem answers to. Load is not called here;
// the benchmarks that time adding call it before their first item.
ComPtr<IOndoDatabase> OpenFileDatabase(IOndo* core, const std::string& folder) {
  ComPtr<IOndoDatabase> db;
  core->CreateDatabase(100, "All", "all", 0, folder, "vantrel", db.ReleaseAndGetAddressOf());
  db->SetFieldCount(kFieldCount);
  db->DefineField(kName, "name", -1, -1, 1, 0, false, true, false, -1);
  db->DefineField(kPath, "path", -1, -1, 1, 0, false, true, false, -1);
  db->DefineField(kDate, "date", -1, -1, 2, 0, false, true, false, -1);
  db->DefineField(kSize, "size", -1, -1, 3, 0, false, true, false, -1);
  db->DefineField(kText, "body", -1, -1, 0, 0, true, false, true, -1);
  return db;
}

// One object serves a whole load. Its record is replaced between AddItem calls, so GetFieldText
// answers from whichever record is set at that moment.
class RecordItem : public platform::ComObject<IOndoIndexItem> {
 public:
  FileRecord record;
  platform::HRESULT GetFieldText(int32_t field, std::string* text) override {
    switch (field) {
      case kName: *text = record.name; break;
      case kPath: *text = record.path; break;
      case kDate: *text = record.date; break;
      case kSize: *text = record.size; break;
      case kText: *text = record.text; break;
      // An unknown field number still succeeds, with the caller's string emptied so that no
      // earlier value shows through.
      default: text->clear();
    }
    return platform::S_OK;
  }
  platform::HRESULT HasFormattedText(int32_t, bool* has) override {
    *has = false;
    return platform::S_OK;
  }
  platform::HRESULT GetFormattedText(int32_t, std::string* text) override {
    text->clear();
    return platform::S_OK;
  }
  platform::HRESULT MaxBodySize(int32_t* bytes) override {
    *bytes = 0;
    return platform::S_OK;
  }
};

// Adds `count` records, committing every kCommitEvery.
void AddRecords(IOndo* core, IOndoDatabase* db, int count) {
  Records records;
  auto item = platform::MakeCom<RecordItem>();
  for (int i = 0; i < count; ++i) {
    item->record = records.Make(i);
    // The writer lives for one pass of the loop: it is still held while CommitStep runs below and
    // is released before the next GetWriter.
    ComPtr<IOndoWriter> writer;
    db->GetWriter(writer.ReleaseAndGetAddressOf());
    int32_t status = 0;
    db->AddItem(writer.Get(), item.Get(), false, &status);
    // True at i = 999, 1999 and so on, that is after the last item of each batch.
    if (i % kCommitEvery == kCommitEvery - 1) {
      bool done = false;
      core->CommitStep(&done);
    }
  }
  bool done = false;
  // Covers a last batch shorter than kCommitEvery. With a multiple such as 100000 the loop has
  // already run a step after the last item, and this is one more.
  core->CommitStep(&done);
}

long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Linux reports this in kilobytes, as the highest value since the process began, so benchmarks
  // that ran earlier count towards it.
  return usage.ru_maxrss;
}

// ---- Raw SQLite ---------------------------------------------------------------------------

struct RawDb {
  sqlite3* db = nullptr;
  explicit RawDb(const std::string& path) {
    sqlite3_open(path.c_str(), &db);
    // SQLite can't change to WAL inside a transaction, so this runs straight after opening. In WAL
    // mode, NORMAL leaves the disk sync to checkpoints instead of making each commit wait for one.
    Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL");
  }
  // sqlite3_close refuses while prepared statements remain, so whoever prepares one on this
  // connection finalizes it first.
  ~RawDb() { sqlite3_close(db); }
  void Exec(const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
};

// The text size of record i of the scanner's pattern: 2 to 30 KB.
std::size_t ReplayTextBytes(int i) { return 2048 + static_cast<std::size_t>(i) * 7919 % (28 * 1024); }

// Fills a new database in one of two shapes: a plain table with an index on path, for look-ups and
// sorts, or an FTS5 table that also stores the text.
void RawInsert(RawDb& raw, int count, bool plainTable, bool replayTexts = false) {
  raw.Exec(plainTable ? "CREATE TABLE t(name, path, date, size); CREATE INDEX ix ON t(path)"
                      : "CREATE VIRTUAL TABLE t USING fts5(name, path, date, size, body)");
  sqlite3_stmt* insert = nullptr;
  // Preparing checks the statement against the schema, so the table has to be created first.
  sqlite3_prepare_v2(raw.db,
                     plainTable ? "INSERT INTO t VALUES(?1, ?2, ?3, ?4)" : "INSERT INTO t VALUES(?1, ?2, ?3, ?4, ?5)",
                     -1, &insert, nullptr);
  Records records;
  raw.Exec("BEGIN");
  for (int i = 0; i < count; ++i) {
    // With replay sizes, item 4 asks for 2048 + 31676 % 28672 = 5052 bytes. The text is made even
    // for the plain table, which doesn't store it, so that the generator stays in step with
    // AddRecords.
    const FileRecord r = records.Make(i, replayTexts ? ReplayTextBytes(i) : 1000);
    sqlite3_bind_text(insert, 1, r.name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, r.path.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 3, r.date.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 4, r.size.c_str(), -1, SQLITE_TRANSIENT);
    // Parameter 5 exists only in the FTS5 form of the statement.
    if (!plainTable) sqlite3_bind_text(insert, 5, r.text.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(insert);
    // SQLite rejects new bindings on a statement that has been stepped and not reset.
    sqlite3_reset(insert);
    // Opening the next transaction at once keeps the following inserts from each becoming a
    // transaction of their own. After a full last batch it leaves an empty one, which the COMMIT
    // below the loop closes.
    if (i % kCommitEvery == kCommitEvery - 1) raw.Exec("COMMIT; BEGIN");
  }
  raw.Exec("COMMIT");
  sqlite3_finalize(insert);
}

// ---- Adding -------------------------------------------------------------------------------

void BM_AddItems_Library(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    const std::string folder = FreshFolder("add");
    auto core = test::CreateLibraryObject<IOndo>(Library(), kClsidOndoCore);
    auto db = OpenFileDatabase(core.Get(), folder);
    bool ok = false;
    db->Load(&ok);
    state.ResumeTiming();
    // The database and the core are released at the end of the pass with the timer running, so
    // that time is counted, just as closing the RawDb is in the raw counterpart.
    AddRecords(core.Get(), db.Get(), kAddCount);
  }
  state.SetItemsProcessed(state.iterations() * kAddCount);
  state.counters["peak_rss_MB"] = static_cast<double>(PeakKilobytes()) / 1024.0;
}
// One pass already adds 100000 items, so the count is pinned instead of letting the framework
// repeat the load.
BENCHMARK(BM_AddItems_Library)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_AddItems_RawFts5(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    const std::string folder = FreshFolder("raw");
    RawDb raw(folder + "/raw.db");
    state.ResumeTiming();
    RawInsert(raw, kAddCount, false);
  }
  state.SetItemsProcessed(state.iterations() * kAddCount);
}
BENCHMARK(BM_AddItems_RawFts5)->Unit(benchmark::kMillisecond)->Iterations(1);

// ---- The scanner's pattern --------------------------------------------------------------
// Content files as the file source adds them: each item with its text to
// follow, then the text in deliveries of at most 20 KB cut at a blank (about
// 2.5 a file, the last one closing the item), and after each delivery the
// scanner thread's commit decision: a commit once a second. Beside it the
// same rows straight into FTS5, a commit every 1000 rows.

constexpr int kReplayCount = 10000;
// A text of up to 16384 bytes takes two deliveries, its piece and the closing one. The longer
// texts here stay below 32768 bytes and take three.
constexpr std::size_t kPieceBytes = 16384;
constexpr std::size_t kDeliveryBytes = 20479;
constexpr double kCommitGapSeconds = 1.0;

void BM_ScannerPattern_Library(benchmark::State& state) {
  std::int64_t deliveries = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string folder = FreshFolder("replay");
    auto core = test::CreateLibraryObject<IOndo>(Library(), kClsidOndoCore);
    auto db = OpenFileDatabase(core.Get(), folder);
    bool ok = false;
    db->Load(&ok);
    Records records;
    auto item = platform::MakeCom<RecordItem>();
    state.ResumeTiming();
    auto lastCommit = std::chrono::steady_clock::now();
    for (int i = 0; i < kReplayCount; ++i) {
      // Asks for the same sizes in the same order as RawInsert with replayTexts, which is what
      // makes the rows of both sides equal.
      const FileRecord r = records.Make(i, ReplayTextBytes(i));
      item->record = r;
      item->record.text.clear();
      ComPtr<IOndoWriter> writer;
      db->GetWriter(writer.ReleaseAndGetAddressOf());
      int32_t status = 0, number = -1;
      db->AddItem(writer.Get(), item.Get(), true, &status);
      // The number ties the deliveries to their item, so it is fetched before another item is
      // added.
      db->LastAddedItem(&number);
      // The extractor's pieces of 16 KB; each delivery is what was carried
      // and a piece up to its last blank, and the end of the text delivers
      // the carried rest and closes the item.
      std::string carry;
      for (std::size_t at = 0;; at += kPieceBytes) {
        // The closing pass adds no new piece, only what was carried. A text of 9970 bytes goes out
        // as 9969 bytes without its final blank, then as an empty delivery with last set.
        const bool last = at >= r.text.size();
        std::string delivery = carry;
        if (!last) {
          delivery += r.text.substr(at, kPieceBytes);
          // Words have at most 10 letters, so at most 10 bytes are carried and a delivery reaches
          // 16394 bytes at most; with these texts the cap does not come into play.
          const std::size_t cut = std::min(delivery.size(), kDeliveryBytes);
          // A pass that isn't the last adds at least one byte, so cut - 1 can't wrap below zero.
          const std::size_t blank = delivery.rfind(' ', cut - 1);
          const std::size_t end = blank == std::string::npos ? cut : blank;
          // The blank goes into neither part. The letters after it are carried, so a word split
          // between two pieces still arrives whole.
          carry = delivery.substr(std::min(delivery.size(), end + 1));
          delivery.resize(end);
        }
        db->AddText(writer.Get(), number, delivery, -1, last, &status);
        ++deliveries;
        const auto now = std::chrono::steady_clock::now();
        if (std::chrono::duration<double>(now - lastCommit).count() >= kCommitGapSeconds) {
          bool done = false;
          core->CommitStep(&done);
          // The time was taken before the commit, so the commit counts towards the next gap: one
          // of 0.3 s leaves 0.7 s until the next is due.
          lastCommit = now;
        }
        if (last) break;
      }
    }
    bool done = false;
    core->CommitStep(&done);
  }
  state.SetItemsProcessed(state.iterations() * kReplayCount);
  state.counters["deliveries_per_item"] =
      static_cast<double>(deliveries) / static_cast<double>(state.iterations() * kReplayCount);
}
BENCHMARK(BM_ScannerPattern_Library)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ScannerPattern_RawFts5(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    const std::string folder = FreshFolder("replayraw");
    RawDb raw(folder + "/raw.db");
    state.ResumeTiming();
    RawInsert(raw, kReplayCount, false, true);
  }
  state.SetItemsProcessed(state.iterations() * kReplayCount);
}
BENCHMARK(BM_ScannerPattern_RawFts5)->Unit(benchmark::kMillisecond)->Iterations(1);

// ---- Prefix look-up ---------------------------------------------------------------------

struct LookupSetup {
  ComPtr<IOndo> core;
  ComPtr<IOndoDatabase> db;
  // Held by pointer so that moving the setup hands over the one connection; a copied RawDb would
  // close the same handle twice.
  std::unique_ptr<RawDb> raw;
};

LookupSetup& Lookup() {
  // Built on the first call, which both benchmarks make before their timed loop. Later calls,
  // including the framework's trial runs, reuse the same million items.
  static LookupSetup setup = [] {
    LookupSetup s;
    const std::string folder = FreshFolder("lookup");
    s.core = test::CreateLibraryObject<IOndo>(Library(), kClsidOndoCore);
    s.db = OpenFileDatabase(s.core.Get(), folder);
    const int32_t fields[] = {kPath}, flags[] = {0};
    // The look-up field is chosen while the database is still empty, ahead of the load.
    s.db->SetLookupField(fields, flags, 1);
    AddRecords(s.core.Get(), s.db.Get(), kLookupCount);
    s.raw = std::make_unique<RawDb>(folder + "/raw.db");
    RawInsert(*s.raw, kLookupCount, true);
    return s;
  }();
  return setup;
}

void BM_FindByFieldPrefix_Library(benchmark::State& state) {
  LookupSetup& s = Lookup();
  int i = 0;
  int64_t found = 0;
  for (auto _ : state) {
    // 7919 and the 10000 directories share no factor, so 10000 look-ups in a row hit different
    // ones: dir0, dir7919, dir5838 and so on. The closing slash keeps dir79 from matching dir790
    // as well.
    const std::string prefix = "/home/user/dir" + std::to_string((i++ * 7919) % (kLookupCount / 100)) + "/";
    ComPtr<IOndoItemResult> result;
    s.db->FindByField(kFindPrefix, prefix, kPath, result.ReleaseAndGetAddressOf());
    int32_t count = 0;
    result->Count(&count);
    found += count;
  }
  // Each directory holds 100 items, so a value of 100 shows that the look-ups find them all.
  state.counters["items_per_lookup"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FindByFieldPrefix_Library)->Unit(benchmark::kMicrosecond);

void BM_FindByFieldPrefix_RawSqlite(benchmark::State& state) {
  LookupSetup& s = Lookup();
  sqlite3_stmt* query = nullptr;
  sqlite3_prepare_v2(s.raw->db, "SELECT rowid FROM t WHERE path >= ?1 AND path < ?2", -1, &query, nullptr);
  int i = 0;
  for (auto _ : state) {
    const std::string base = "/home/user/dir" + std::to_string((i++ * 7919) % (kLookupCount / 100));
    // The character '0' comes directly after '/', so the range from dir5838/ up to dir58380 takes
    // in exactly the paths that begin with dir5838/, and the index on path can serve it.
    const std::string from = base + "/", to = base + "0";
    sqlite3_bind_text(query, 1, from.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(query, 2, to.c_str(), -1, SQLITE_TRANSIENT);
    std::vector<int64_t> rows;
    while (sqlite3_step(query) == SQLITE_ROW) rows.push_back(sqlite3_column_int64(query, 0));
    sqlite3_reset(query);
    benchmark::DoNotOptimize(rows);
  }
  sqlite3_finalize(query);
}
BENCHMARK(BM_FindByFieldPrefix_RawSqlite)->Unit(benchmark::kMicrosecond);

// ---- Sorting ------------------------------------------------------------------------------

struct SortSetup {
  ComPtr<IOndo> core;
  ComPtr<IOndoDatabase> db;
  ComPtr<IOndoItemResult> all;
  std::unique_ptr<RawDb> raw;
};

SortSetup& Sorting() {
  static SortSetup setup = [] {
    SortSetup s;
    const std::string folder = FreshFolder("sort");
    s.core = test::CreateLibraryObject<IOndo>(Library(), kClsidOndoCore);
    s.db = OpenFileDatabase(s.core.Get(), folder);
    AddRecords(s.core.Get(), s.db.Get(), kSortCount);
    // Taken after the load and kept, so the sort benchmark times the ordering and not the search.
    s.db->FindByField(kFindAll, "", -1, s.all.ReleaseAndGetAddressOf());
    s.raw = std::make_unique<RawDb>(folder + "/raw.db");
    RawInsert(*s.raw, kSortCount, true);
    return s;
  }();
  return setup;
}

void BM_Sort_Library(benchmark::State& state) {
  SortSetup& s = Sorting();
  // Parallel arrays with one entry each; the benchmark's argument is the field number to sort by.
  const int32_t fields[] = {static_cast<int32_t>(state.range(0))}, descending[] = {0};
  for (auto _ : state) {
    ComPtr<IOndoItemList> list;
    s.all->Sort(fields, descending, 1, list.ReleaseAndGetAddressOf());
    // A list is ordered as it is read: reading its last item orders all.
    int32_t last = -1;
    list->ItemAt(kSortCount - 1, &last);
    benchmark::DoNotOptimize(last);
  }
  state.SetItemsProcessed(state.iterations() * kSortCount);
}
BENCHMARK(BM_Sort_Library)->ArgName("field")->Arg(kDate)->Arg(kName)->Unit(benchmark::kMillisecond);

void BM_Sort_RawSqlite(benchmark::State& state) {
  SortSetup& s = Sorting();
  sqlite3_stmt* query = nullptr;
  // The columns have no type and the values were bound as text, so the cast is what makes dates
  // compare as numbers.
  sqlite3_prepare_v2(s.raw->db,
                     state.range(0) == kDate ? "SELECT rowid FROM t ORDER BY CAST(date AS REAL)"
                                             : "SELECT rowid FROM t ORDER BY name COLLATE NOCASE",
                     -1, &query, nullptr);
  for (auto _ : state) {
    std::vector<int64_t> rows;
    rows.reserve(kSortCount);
    while (sqlite3_step(query) == SQLITE_ROW) rows.push_back(sqlite3_column_int64(query, 0));
    sqlite3_reset(query);
    benchmark::DoNotOptimize(rows);
  }
  sqlite3_finalize(query);
  state.SetItemsProcessed(state.iterations() * kSortCount);
}
BENCHMARK(BM_Sort_RawSqlite)->ArgName("field")->Arg(kDate)->Arg(kName)->Unit(benchmark::kMillisecond);

}  // namespace
