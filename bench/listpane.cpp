// The result panes: the list over large results (refilling the rows after a
// re-run and selecting all of 1,000,000 items, painting 60 rows with a
// trivial row painter offscreen, copying 10,000 selected files out), and the
// header strips (building those of 10 built-in and 20 user tabs, one step of
// a header drag, applying the column states of 60 columns).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QPainter>
#include <filesystem>
#include <fstream>
#include <memory>

#include "bench/scanbench.h"
#include "core/settings/adminini.h"
#include "core/settings/options.h"
#include "panes/list/copyout.h"
#include "panes/header/customizepanel.h"
#include "panes/header/headerstrip.h"
#include "panes/header/panellayout.h"
#include "search/saved/savedsearch.h"
#include "panes/list/listpane.h"
#include "store/alldatabase.h"
#include "store/indexbinding.h"
#include "store/tabs/tabtable.h"
#include "tests/panes/fake_itemlist.h"
#include "tests/panes/fake_mainformlink.h"
#include "tests/store/index_test_util.h"

namespace ondo::bench {
namespace {

// Times the list pane's state, its painting and the copying of files, then the building and layout
// of header strips. The list benchmarks put a fake item list behind a recording link and drive the
// pane from it, so that no real search is part of the time. Those that need the index library bind
// it first and skip with an error when that fails. Tabs, settings and the application object are
// shared by the process, so benchmarks that change the tab table or the settings restore them at
// the end.
constexpr int32_t kMillion = 1000000;

QApplication& App() {
  static int argc = 1;
  static char name[] = "bench_listpane";
  static char* argv[] = {name, nullptr};
  // The last argument 0 leaves a platform already chosen in the environment alone. Qt reads the
  // variable while the application is constructed, so it is set before that.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // QApplication keeps references to argc and argv, so these are static too and live as long as it
  // does.
  static QApplication app(argc, argv);
  return app;
}

// The index library bound, window 0's Files tab current, a recording link.
class Surroundings {
 public:
  Surroundings() : root_(MakeRoot("listpane")) {
    App();
    bound_ = BindIndexLibraryFrom(ScanSurroundings::BuildLibraryFolder());
    // Removes tabs left in window 0, so that the one appended next is its only tab.
    ClearTabTable(0);
    tab_ = AppendTabInfo(0);
    tab_->TabId = 0;
    tab_->DatabaseId = 100;
    SetCurrentTabInfo(0, tab_);
  }
  ~Surroundings() {
    // The tab table outlives this object, so the tab is taken out here and not left for the next
    // benchmark.
    ClearTabTable(0);
    std::error_code error;
    std::filesystem::remove_all(root_, error);
  }
  bool Bound() const { return bound_; }
  const std::string& Root() const { return root_; }

  test::RecordingMainFormLink link;

 private:
  std::string root_;
  bool bound_ = false;
  TabInfoPtr tab_;
};

void BM_RefreshRowsAfterReRun(benchmark::State& st) {
  Surroundings s;
  if (!s.Bound()) return st.SkipWithError("no index library");
  auto first = std::make_shared<test::FakeItemList>(test::FakeItemList::Range(kMillion));
  std::vector<int32_t> items = test::FakeItemList::Range(50, kMillion);
  for (int32_t item : test::FakeItemList::Range(kMillion)) items.push_back(item);
  // Both lists contain the same million items, but other items come first in this one, so an old
  // item is at a different row after each refresh.
  auto second = std::make_shared<test::FakeItemList>(std::move(items));
  TListPaneState state(0);
  state.Create(18, 800, 18 * 60);
  state.RefreshRows(first.get());
  // Rows are 18 pixels high, so this puts row 500000 at the top, deep inside the list.
  state.SetScroll(0, 18 * 500000, first.get());
  // y = 99 is the middle of the sixth visible row, slot 5 counted from 0. The click gives the
  // refreshes a focused item to keep track of.
  state.LeftButtonDown(5, 18 * 5 + 9, 0);
  state.LeftButtonUp(5, 18 * 5 + 9);
  bool flip = false;
  for (auto _ : st) {
    state.RefreshRows(flip ? first.get() : second.get());
    flip = !flip;
  }
  // flip has been toggled after the last refresh, so the lists are picked the other way round than
  // in the loop. After one pass flip is true and the second list is the current one. Comparing the
  // value with slot 5 shows how far the clicked item has moved.
  st.counters["slot_of_selected"] = static_cast<double>(state.RowOfItem(state.Focused().item, flip ? second.get() : first.get()) - state.TopRow());
}
BENCHMARK(BM_RefreshRowsAfterReRun)->Unit(benchmark::kMicrosecond);

void BM_SelectAll(benchmark::State& st) {
  Surroundings s;
  if (!s.Bound()) return st.SkipWithError("no index library");
  s.link.results = std::make_shared<test::FakeItemList>(test::FakeItemList::Range(kMillion));
  TListPaneState state(0);
  state.Create(18, 800, 18 * 60);
  state.RefreshRows(s.link.results.get());
  for (auto _ : st) {
    st.PauseTiming();
    // Clearing is untimed, and it makes each pass select from nothing again.
    state.ClearSelection(true);
    st.ResumeTiming();
    state.SelectAll();
  }
  st.counters["selected"] = state.SelectedCount();
}
BENCHMARK(BM_SelectAll)->Unit(benchmark::kMillisecond);

// A row painter that fills the row.
class TrivialPainterLink : public test::RecordingMainFormLink {
 public:
  void PaintResultRow(QPainter& painter, const TRowPaintRequest& row) override {
    // Draws from 0, 0, so the painter's origin has to be the corner of the row. The fill is cheap,
    // which leaves mostly the pane's own work in the time.
    painter.fillRect(0, 0, row.width, row.height, row.selected ? Qt::blue : Qt::white);
  }
};

void BM_Repaint60Rows(benchmark::State& st) {
  App();
  if (!BindIndexLibraryFrom(ScanSurroundings::BuildLibraryFolder())) return st.SkipWithError("no index library");
  ClearTabTable(0);
  TabInfoPtr tab = AppendTabInfo(0);
  tab->DatabaseId = 100;
  SetCurrentTabInfo(0, tab);
  {
    // The inner block ends the pane and then the link before the tab table is cleared. The link is
    // declared first so that it outlives the pane.
    TrivialPainterLink link;
    link.results = std::make_shared<test::FakeItemList>(test::FakeItemList::Range(kMillion));
    TListPane pane(0);
    pane.resize(800, 18 * 60);
    pane.show();
    link.WithSearchResults([&](IItemList* list) { pane.State().RefreshRows(list); });
    for (auto _ : st) benchmark::DoNotOptimize(pane.ComposeAll());
  }
  ClearTabTable(0);
}
BENCHMARK(BM_Repaint60Rows)->Unit(benchmark::kMillisecond);

struct NullSink : TCopyOutSink {
  // Keeps only the number of files, so the system clipboard takes no part in the measurement.
  void PutOnClipboard(const std::vector<std::string>& files, const std::string&) override { count = files.size(); }
  void StartDragOut(const std::vector<std::string>&, const std::string&) override {}
  size_t count = 0;
};

void BM_Copy10000SelectedFiles(benchmark::State& st) {
  Surroundings s;
  if (!s.Bound()) return st.SkipWithError("no index library");
  TAdminIni ini(s.Root() + "/state.ini");
  SetStateIni(&ini);
  ini.WriteInteger("OptionalFeatures", "LargeCopies", 1);
  // Reads the option just written, so it has to follow both SetStateIni and the write.
  LoadOptionalFeatures();
  const std::string folder = s.Root() + "/disk/";
  std::filesystem::create_directories(folder);
  {
    TAllDatabase database(100, "All", "all", s.Root());
    database.Load();
    Writer writer = database.GetWriter();
    for (int i = 0; i < 10000; ++i) {
      const std::string name = "file " + std::to_string(i) + ".txt";
      // The temporary stream closes at the end of the statement, so the file is complete on disk
      // before its item is added.
      std::ofstream(folder + name) << i;
      test::TestItem item({{2, name}, {3, folder}, {4, "1"}});
      database.AddItem(writer, item, false);
    }
    // Lets go of the writer once adding is over, before the timed copies begin.
    writer = nullptr;
    s.link.results = std::make_shared<test::FakeItemList>(test::FakeItemList::Range(10000));
    TListPaneState state(0);
    state.Create(18, 800, 18 * 60);
    state.RefreshRows(s.link.results.get());
    state.SelectAll();
    s.link.columnText = [](int32_t, int32_t, int32_t) { return std::string(); };
    s.link.pane = &state;
    NullSink sink;
    for (auto _ : st) CopyOut(state, kCopyClipboard, sink);
    st.counters["files"] = static_cast<double>(sink.count);
  }
  // The ini object is a local about to be destroyed, so the shared pointer to it is cleared first.
  // Loading the features again then drops the option set for this benchmark.
  SetStateIni(nullptr);
  LoadOptionalFeatures();
}
BENCHMARK(BM_Copy10000SelectedFiles)->Unit(benchmark::kMillisecond);

// Ten tabs of 61 columns and twenty of 12, each strip built afresh.
void BM_BuildStrips(benchmark::State& st) {
  App();
  QWidget container;
  std::vector<std::unique_ptr<TTabInfo>> tabs;
  for (int i = 0; i < 30; ++i) {
    auto tab = std::make_unique<TTabInfo>();
    tab->TabId = i < 10 ? i : 1000 + i;
    // In total 10 * 61 + 20 * 12 = 850 columns are built in each pass.
    tab->Columns.resize(i < 10 ? 61 : 12);
    for (size_t c = 0; c < tab->Columns.size(); ++c) {
      SetColumnInfo(tab->Columns[c], "Column " + std::to_string(c), static_cast<int32_t>(c), false, false, 0, 80);
    }
    tabs.push_back(std::move(tab));
  }
  for (auto _ : st) {
    for (auto& tab : tabs) BuildHeaderPanels(*tab, 0, &container);
    st.PauseTiming();
    for (auto& tab : tabs) {
      for (TColumnInfo& column : tab->Columns) column.HeaderPanel.reset();
      tab->CustomizePanel.reset();
    }
    // No event loop runs here, so objects handed to deleteLater would pile up from pass to pass.
    // Sending the deferred deletes by hand frees them while the timer is paused.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    st.ResumeTiming();
  }
}
BENCHMARK(BM_BuildStrips)->Unit(benchmark::kMillisecond);

TPanelLayout SixtyColumns() {
  TPanelLayout layout;
  layout.allowNewRows = true;
  // The widths run from 60 to 66, so neighbouring panels differ in size.
  for (int i = 0; i < 60; ++i) layout.AddPanel(60 + i % 7, 37);
  return layout;
}

void BM_TrackDragStep(benchmark::State& st) {
  TPanelLayout layout = SixtyColumns();
  const int32_t id = 30;
  bool right = false;
  for (auto _ : st) {
    // The target is worked out from the panel's current left edge, since the step before may have
    // moved it. Going 40 left and then 40 right keeps it from wandering off in one direction.
    layout.TrackDrag(id, layout.Left(id) + (right ? 40 : -40), 0);
    right = !right;
  }
}
BENCHMARK(BM_TrackDragStep)->Unit(benchmark::kMicrosecond);

void BM_ApplyColumnStates60(benchmark::State& st) {
  TPanelLayout layout = SixtyColumns();
  std::vector<TColSearchState> states;
  for (int32_t i = 0; i < 60; ++i) {
    TColSearchState& state = states.emplace_back();
    // The order is reversed and the panels are spread over 3 rows of 20, with every tenth hidden.
    // Panel 31, for example, gets position 28, row 1, column 10 and width 81.
    state.ColumnPosition = 59 - i;
    state.RowIndex = i % 3;
    state.ColIndex = i / 3;
    state.Width = 50 + i;
    state.Visible = i % 10 != 0;
  }
  std::vector<const TColSearchState*> pointers;
  // The pointers are gathered only when states is complete, because a growing vector may move its
  // elements and leave them dangling.
  for (const TColSearchState& state : states) pointers.push_back(&state);
  // From the second pass on, the states meet a layout they have already been applied to.
  for (auto _ : st) layout.ApplyColumnStates(pointers);
  st.counters["rows"] = layout.RowCount();
}
BENCHMARK(BM_ApplyColumnStates60)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ondo::bench
