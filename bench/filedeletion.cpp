// Deleting 1,000 selected files from the result list: each file moved to the
// desktop's trash (a private XDG data folder) and its item deleted from the
// All database, as the Delete command does for a selection of 1,000 rows.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "bench/benchdatafolder.h"
#include "mainwindow/commands/filedeletion.h"
#include "store/alldatabase.h"
#include "tests/support/mapitem.h"

namespace {

using namespace ondo;
namespace fs = std::filesystem;

constexpr int kFiles = 1000;

// Deleting uses up the files and their items, so each round creates both again with the clock
// paused and times only the DeleteSelectedFiles call.
void BM_DeleteSelectedFiles(benchmark::State& state) {
  static ondo::bench::TBenchDataFolder folder("filedeletion");
  const std::string root = folder.Folder() + "/files/";
  ::setenv("XDG_DATA_HOME", (folder.Folder() + "/xdg").c_str(), 1);
  TAllDatabase database(100, "All", "all", folder.Folder());
  if (!database.Load()) {
    state.SkipWithError("the All database does not load");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    fs::create_directories(root);
    std::vector<int32_t> selected;
    {
      // The writer lives only in this block and is gone before the deletion starts working on the
      // database.
      Writer writer = database.GetWriter();
      for (int i = 0; i < kFiles; ++i) {
        const std::string name = "file" + std::to_string(i) + ".txt";
        // The temporary stream closes at the end of the statement, so the file is complete on disk
        // before its item is added.
        std::ofstream(root + name) << "text of " << name;
        test::TMapItem item({{1, "File"}, {2, name}, {kAllPathField, root}, {11, "000"}});
        database.AddItem(writer, item, false);
        // Must be read straight after AddItem, because the next addition replaces it.
        selected.push_back(database.LastAddedItem());
      }
    }
    TFileDeletionHost host;
    // Reads back the folder, name and field 11 stored above. The lambda holds the database by
    // reference, so the host must not outlive it.
    host.row = [&](int32_t item) {
      return TDeletionRow{database.GetFieldText(kAllPathField, item), database.GetFieldText(2, item),
                          database.GetFieldText(11, item)};
    };
    state.ResumeTiming();
    const TDeletionResult result = DeleteSelectedFiles(host, database, selected, -1);
    state.PauseTiming();
    // Every round uses the names file0.txt to file999.txt again; emptying the trash keeps later
    // rounds from meeting the earlier ones there.
    fs::remove_all(folder.Folder() + "/xdg");
    if (result.deleted != kFiles) {
      state.SkipWithError("not every file was deleted");
      break;
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DeleteSelectedFiles)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
