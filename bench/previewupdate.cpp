// The preview pane's update: the unchanged-item exit of a repeated trigger
// (the selection scan over 100,000 rows and the search text compared), and
// a 1 MB text file chosen until its preview shows with its first hit marked.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "bench/benchdatafolder.h"
#include "bench/widgetbenchmain.h"
#include "core/processstate.h"
#include "mainwindow/preview/previewplan.h"
#include "mainwindow/preview/previewupdate.h"
#include "panes/preview/documentview.h"
#include "panes/preview/fileviewer.h"
#include "panes/preview/filebrowser.h"
#include "panes/list/listpanestate.h"
#include "scanning/files/filesourceservices.h"
#include "scanning/usersearch/searchstate.h"
#include "store/alldatabase.h"
#include "store/itemresults.h"

namespace {

using namespace ondo;
using Clock = std::chrono::steady_clock;

// Made at the first call and kept until the process ends, so both benchmarks and the database
// share one folder.
ondo::bench::TBenchDataFolder& Folder() {
  static ondo::bench::TBenchDataFolder folder("previewupdate");
  return folder;
}

TAllDatabase* Database() {
  // Loaded once, at the first call. A failed load is remembered as null and not tried again, so
  // every caller tests the result and skips its benchmark.
  static TAllDatabase* database = [] {
    auto* made = new TAllDatabase(100, "All", "all", Folder().Folder());
    return made->Load() ? made : nullptr;
  }();
  return database;
}

// Rows 0..n-1 holding items 0..n-1.
class TRows : public IItemList {
 public:
  explicit TRows(int32_t count) : count_(count) {}
  int32_t Count() override { return count_; }
  // Item and row number are the same, so 100,000 rows need no storage. An index outside 0 to
  // count_ - 1 gives -1, which stands for no item.
  int32_t ItemAt(int32_t index) override { return index >= 0 && index < count_ ? index : -1; }
  int32_t GetSecondCount() override { return 0; }
  HRESULT SetMode(int32_t) override { return 0; }
  int32_t IndexOf(int32_t item) override { return item >= 0 && item < count_ ? item : -1; }
  bool Contains(int32_t item) override { return item >= 0 && item < count_; }
  void* GetObject() override { return nullptr; }

 private:
  int32_t count_;
};

// The update's view as the window's: the selection scan over a list pane's
// state and the user search's text; everything past the exit fails.
class TScanView : public IPreviewView {
 public:
  // The view keeps references, so the pane, the rows and the terms must outlive it; the benchmark
  // declares them first.
  TScanView(TListPaneState& pane, IItemList& rows, TSearchTerms& terms) : pane_(pane), rows_(rows), terms_(terms) {}
  bool ScanSelection(TPreviewItem& current, bool& set) override {
    // Without a selection the item stays -2 and set is false. With row 73000 selected,
    // SelectedPreviewItem gives item 73000 and set is true.
    current = {-2, 100};
    const int32_t item = SelectedPreviewItem(pane_, &rows_);
    set = item >= 0;
    if (set) current.item = item;
    return true;
  }
  std::string SearchTermsText() override { return terms_.GetText(); }
  bool HighlightResults() override { return true; }
  int32_t CurrentTabId() override { return 0; }
  int32_t CurrentDatabaseId() override { return 100; }
  int32_t CurrentPreviewItem(const TPreviewItem& current) override { return current.item; }
  void StopHitHighlighting() override {}
  bool DatabaseReady(int32_t) override { return true; }
  void StartRetryTimer() override {}
  void FreeAttachmentExtractor() override {}
  bool KindOfRow(int32_t, int32_t& kind) override {
    // Every row has the same kind. The benchmark relies on it leading the planner to ShowFileItem,
    // as that is the one show method that counts its calls.
    kind = 0;
    return true;
  }
  void SwitchPreviewToKind(int32_t) override {}
  void UpdateStatus(int32_t) override {}
  void FillPreviewHeader(int32_t, int32_t) override {}
  bool ShowPageInPreview(const std::string&, bool) override { return false; }
  void ClearPreview() override {}
  void RepaintList() override {}
  void ClearFileViewerFor(int32_t) override {}
  // The count lets the benchmark tell an early exit from a repeated showing.
  void ShowFileItem(int32_t) override { ++shown; }
  void ShowWebItem(int32_t) override {}
  void PreviewAttachment(int32_t) override {}
  void PreviewEmailBody(int32_t) override {}
  void ShowPanePage(int32_t, int32_t) override {}
  void ShowPimDocument(int32_t, bool) override {}
  void ShowUserTabItem(int32_t) override {}
  void RefocusPreview() override {}
  int shown = 0;

 private:
  TListPaneState& pane_;
  IItemList& rows_;
  TSearchTerms& terms_;
};

void BM_UnchangedItemExit(benchmark::State& state) {
  TAllDatabase* database = Database();
  if (!database) {
    state.SkipWithError("no database");
    return;
  }
  TUserSearch search;
  // A reference into search, which therefore has to live as long as the view that reads the terms.
  TSearchTerms& terms = search.SelectTab(100);
  terms.SetTerm("zebra report", -1);
  TRows rows(100000);
  TListPaneState pane(0);
  pane.SetSelected(73000, 100, 0, kSelFocus | kSelNoEvent, true);  // as a click or key selects
  TScanView view(pane, rows, terms);
  TPreviewState preview;
  TPreviewPlanner planner(preview);
  // The first update shows the item and leaves its state in preview. It stays outside the timed
  // loop, so that the loop measures repeated triggers alone.
  planner.UpdateRightPane(false, view);  // shows the item once
  for (auto _ : state) planner.UpdateRightPane(false, view);
  // Still 1 when all timed updates took the exit. 0 would mean that the first update showed
  // nothing, and 2 or more that an unchanged item was shown again.
  if (view.shown != 1) state.SkipWithError("the unchanged item was shown again");
}
BENCHMARK(BM_UnchangedItemExit)->Unit(benchmark::kMicrosecond);

// Beside the data folder: the viewer shows no file of the data folder.
std::string MegabyteText(const std::string& name) {
  const std::string folder = Folder().Folder() + "-documents";
  std::filesystem::create_directories(folder);
  const std::string path = folder + "/" + name;
  // A file left by an earlier call is used as it is. The benchmark function can be entered more
  // than once, and the writing is then saved.
  if (std::filesystem::exists(path)) return path;
  std::ofstream out(path, std::ios::binary);
  long long written = 0;
  for (int line = 0; written < (1LL << 20); ++line) {
    const std::string text = line == 40 ? "The zebra report names the figures of the year.\n"
                                        : "Line " + std::to_string(line) + " of the yearly notes and their words.\n";
    out << text;
    written += static_cast<long long>(text.size());
  }
  return path;
}

// The file viewer of the window's preview shows a 1 MB text file (two files
// in turn, so that each is new) and marks its hit: from the choice to the
// first mark.
void BM_TextFilePreviewShown(benchmark::State& state) {
  TAllDatabase* database = Database();
  if (!database) {
    state.SkipWithError("no database");
    return;
  }
  // Changes the program folder alone and keeps the rest of the identity.
  ProcessIdentity identity = Identity();
  identity.programFolder = ONDO_BENCH_LIBRARY_DIR;
  SetIdentity(identity);
  // The extractor of the build is the program's viewer.
  TFileSourceServices services;
  services.viewerUsable = [] { return true; };
  SetFileSourceServices(services);
  TUserSearch search;
  search.SelectTab(100).SetTerm("zebra", -1);
  QWidget window;
  window.resize(640, 520);
  auto* layout = new QVBoxLayout(&window);
  auto* panel = new QWidget(&window);
  layout->addWidget(panel);
  TFileViewerLinks links;
  // The callbacks hold search by reference. It is declared before the viewer and so destroyed
  // after it.
  links.viewer.terms = [&search] { return &search.SelectTab(100); };
  links.viewer.database = [database] { return static_cast<TDatabase*>(database); };
  links.viewer.inputPending = [] { return false; };  // no user at the keys
  links.viewer.converterProgram = std::string(ONDO_BENCH_LIBRARY_DIR) + "/ondo-textextractor";
  links.createBrowser = [](QWidget* parent) { return CreateTextFileBrowser(parent); };
  // Declared after the window, so the viewer is destroyed before the window deletes the panel it
  // sits in.
  TFileViewer viewer(panel, links);
  window.show();
  // Both files are written here, before the timed loop.
  const std::string files[2] = {MegabyteText("a.txt"), MegabyteText("b.txt")};
  int turn = 0;
  double worstMs = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    if (!viewer.ShowFile(files[turn++ % 2], false, kViewNone, false, false)) state.SkipWithError("not shown");
    // The control is fetched again after each ShowFile, inside the measured time.
    TDocumentView& document = *viewer.DocumentViewer().Control();
    // The mark appears while events are processed, so the loop keeps the event queue moving in
    // slices of up to 5 ms. It gives up 5 s after the choice of the file, and the test below turns
    // that into an error.
    while (!document.FindHighlight(-1, true) && Clock::now() - start < std::chrono::seconds(5))
      QApplication::processEvents(QEventLoop::AllEvents, 5);
    if (!document.FindHighlight(-1, true)) state.SkipWithError("no hit marked");
    // The benchmark itself reports a mean; this keeps the slowest single showing beside it.
    worstMs = std::max(worstMs, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  state.counters["slowest_ms"] = worstMs;
  // The documents lie outside the data folder and are removed here by name.
  std::filesystem::remove_all(Folder().Folder() + "-documents");
}
// Wall-clock time is used because the converter is a program of its own, whose work would not show
// in this process's CPU time. Ten iterations show each of the two files five times.
BENCHMARK(BM_TextFilePreviewShown)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

int main(int argc, char** argv) { return ondo::bench::RunWidgetBenchmarks(argc, argv); }
