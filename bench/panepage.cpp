// The previews the preview pane waits on: the contact pane page of a contact
// with a 100 KB note (template filled from the Contact tab's columns and
// written), and a task's built preview. Runs over the real index library in
// a temporary data folder.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/benchdatafolder.h"
#include "platform/folders.h"
#include "store/pim/contact.h"
#include "store/database.h"
#include "store/pim/panepage.h"
#include "store/pim/pimtables.h"
#include "store/tabs/tabtable.h"

namespace {

namespace fs = std::filesystem;

// The data folder, the template in the program folder, the tab table with
// its databases, a contact and a task.
struct BenchEnvironment {
  ondo::bench::TBenchDataFolder data{"pane"};
  int32_t contact = 0;
  int32_t task = 0;
  BenchEnvironment() {
    fs::copy_file(ONDO_BENCH_SOURCE_DIR "/store/data/contacts_pane.html",
                  ondo::platform::JoinPath(ondo::platform::ProgramFolder(), "contacts_pane.html"),
                  fs::copy_options::overwrite_existing);
    ondo::LoadTabTable(0);
    ondo::TDatabase* all = ondo::FindDatabase(100);
    ondo::TDatabase* tasks = ondo::FindDatabase(10);
    if (!all || !tasks || !all->Load() || !tasks->Load()) std::abort();
    ondo::TContact c;
    c.ClientName = "OE";
    c.FullName = "Ann \"Q\" Smith";
    c.Company = "Acme";
    c.Email = "ann@example.org";
    c.Birthday = 25000;
    while (c.Notes.size() < 100 * 1024) c.Notes += "A line of the note with \"quotes\" & <tags>\r\n";
    all->AddItem(all->GetWriter(), c, false);
    contact = all->LastAddedItem();
    ondo::TOTask t;
    t.SetText(0, "Quarterly <figures>");
    t.SetNumber(4, 45000);
    t.SetNumber(7, 0.25);
    t.SetNumber(8, 720);
    t.SetNumber(9, 90);
    t.SetText(13, "Call Ann\r\nthen Bob");
    tasks->AddItem(tasks->GetWriter(), t, false);
    task = tasks->LastAddedItem();
  }
};

BenchEnvironment& Environment() {
  static BenchEnvironment environment;
  return environment;
}

void BM_WriteContactPanePage(benchmark::State& state) {
  BenchEnvironment& environment = Environment();
  for (auto _ : state) {
    if (!ondo::WritePanePage(6, environment.contact)) {
      state.SkipWithError("the page was not written");
      break;
    }
  }
}
BENCHMARK(BM_WriteContactPanePage)->Unit(benchmark::kMillisecond);

void BM_TaskPreview(benchmark::State& state) {
  BenchEnvironment& environment = Environment();
  ondo::TDatabase* tasks = ondo::FindDatabase(10);
  for (auto _ : state) benchmark::DoNotOptimize(tasks->GetPreviewHtml(environment.task, ""));
}
BENCHMARK(BM_TaskPreview)->Unit(benchmark::kMillisecond);

}  // namespace
