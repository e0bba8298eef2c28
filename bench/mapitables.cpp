// The Outlook sources' contents tables: a folder's rows read one per
// GetNext with the six columns of a full pass, and an incremental pass over
// an unchanged folder (one FindRow that finds nothing). Over a writable store
// of 50,000 messages in one folder, a .pst of the same messages (written by
// the test helper mkpst, when the tests are built), and over the sample .pst's
// folder.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <sstream>

#include "platform/mapi/mapi.h"
#include "platform/mapi/sqlitestore.h"
#include "platform/mapi/storejson.h"
#include "sources/outlook/mapifolderitems.h"

namespace {

using namespace ondo;
using namespace ondo::platform;
using namespace ondo::platform::mapi;

constexpr int kMessages = 50000;
const std::string kSamplePst = std::string(ONDO_BENCH_SOURCE_DIR) + "/../shared/fixtures/documents/testPST.pst";

// A walker that takes every row and reads no item (the rows alone).
class RowWalker : public TFolderItemsWalker {
 public:
  void LogLine(const std::string&, int) override {}
  void ReportMapiError(const std::string&, HRESULT, IUnknown*) override { ++errors; }
  bool AcceptItemClass(const std::string&) override { return true; }
  int CurrentSourceId(const TMapiFolderItems&) override { return 1; }
  std::string GetItemUid(const TMapiFolderItems& items) override { return items.Eid3(); }
  bool CheckUidCollision(const TMapiFolderItems&) override { return false; }
  bool ServesEmailTab() const override { return true; }
  int errors = 0;
};

// One folder of a store, opened: the store's root (the writable store) or
// its IPM subtree (the .pst).
struct OpenFolder {
  TMapiFolder store, folder;
};

std::unique_ptr<OpenFolder> Open(const std::string& path, bool subtree) {
  auto open = std::make_unique<OpenFolder>();
  if (Failed(OpenStoreFile(path, open->store.messageStore.ReleaseAndGetAddressOf()))) return nullptr;
  SPropValue id;
  if (subtree && Failed(HrGetOneProp(open->store.messageStore.Get(), PR_IPM_SUBTREE_ENTRYID, &id))) return nullptr;
  open->folder.SetStoreItem(&open->store);
  open->folder.SetEntryId(id.bin);
  return open;
}

// kMessages messages as a fixture's message list.
std::string Messages() {
  std::ostringstream json;
  json << "[";
  for (int i = 0; i < kMessages; ++i)
    json << (i ? "," : "") << R"({"class": "IPM.Note", "subject": "Message )" << i << R"(", "flags": 1, "created": )"
         << 130000000000000000LL + i << R"(, "modified": )" << 130000000000000000LL + 2 * i << "}";
  json << "]";
  return json.str();
}

// The writable store of kMessages messages, made once per run.
OpenFolder* BigStore() {
  static QTemporaryDir dir;
  static std::unique_ptr<OpenFolder> open = [] {
    const std::string path = dir.path().toStdString() + "/big.db";
    const std::string json = R"({"root": {"messages": )" + Messages() + "}}";
    std::string error;
    if (Failed(CreateSqliteStore(path, "Bench")) || Failed(ImportStoreJson(path, json, &error))) return std::unique_ptr<OpenFolder>();
    return Open(path, false);
  }();
  return open.get();
}

// A .pst of the same messages in its IPM subtree, made once per run.
OpenFolder* BigPst() {
#ifdef ONDO_BENCH_MKPST
  static QTemporaryDir dir;
  static std::unique_ptr<OpenFolder> open = [] {
    const QString json = dir.path() + "/big.json", pst = dir.path() + "/big.pst";
    QFile f(json);
    const std::string fixture =
        R"({"root": {"folders": [{"name": "Top of Personal Folders", "role": "ipm_subtree", "messages": )" + Messages() +
        "}]}}";
    if (!f.open(QIODevice::WriteOnly) || f.write(fixture.data(), static_cast<qint64>(fixture.size())) < 0)
      return std::unique_ptr<OpenFolder>();
    f.close();
    if (QProcess::execute(QStringLiteral(ONDO_BENCH_MKPST), {json, pst}) != 0) return std::unique_ptr<OpenFolder>();
    return Open(pst.toStdString(), true);
  }();
  return open.get();
#else
  return nullptr;
#endif
}

void FullPass(benchmark::State& state, OpenFolder* open) {
  if (!open) {
    state.SkipWithError("no store");
    return;
  }
  std::int64_t rows = 0;
  for (auto _ : state) {
    RowWalker walker;
    TFolderProps props;
    walker.folderProps = &props;
    TMapiFolderItems items(walker, true, open->folder);
    while (items.GetNext()) ++rows;
    if (walker.errors) state.SkipWithError("MAPI error");
  }
  state.SetItemsProcessed(rows);
  state.counters["rows/s"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
}

void IncrementalUnchanged(benchmark::State& state, OpenFolder* open) {
  if (!open) {
    state.SkipWithError("no store");
    return;
  }
  TFolderProps props;
  {
    RowWalker walker;
    walker.folderProps = &props;
    TMapiFolderItems full(walker, true, open->folder);
    while (full.GetNext()) {
    }
  }
  for (auto _ : state) {
    RowWalker walker;
    TFolderProps unchanged = props;
    walker.folderProps = &unchanged;
    TMapiFolderItems items(walker, false, open->folder);
    while (items.GetNext()) {
    }
    if (walker.errors || unchanged.count != props.count) state.SkipWithError("the pass read rows");
  }
}

void BM_ContentsRows_Writable50k(benchmark::State& state) { FullPass(state, BigStore()); }
void BM_IncrementalUnchanged_Writable50k(benchmark::State& state) { IncrementalUnchanged(state, BigStore()); }
void BM_ContentsRows_Pst50k(benchmark::State& state) { FullPass(state, BigPst()); }
void BM_IncrementalUnchanged_Pst50k(benchmark::State& state) { IncrementalUnchanged(state, BigPst()); }
void BM_ContentsRows_SamplePst(benchmark::State& state) {
  static std::unique_ptr<OpenFolder> open = Open(kSamplePst, true);
  FullPass(state, open.get());
}
void BM_IncrementalUnchanged_SamplePst(benchmark::State& state) {
  static std::unique_ptr<OpenFolder> open = Open(kSamplePst, true);
  IncrementalUnchanged(state, open.get());
}

BENCHMARK(BM_ContentsRows_Writable50k)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_IncrementalUnchanged_Writable50k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContentsRows_Pst50k)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_IncrementalUnchanged_Pst50k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContentsRows_SamplePst)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IncrementalUnchanged_SamplePst)->Unit(benchmark::kMicrosecond);

}  // namespace
