// The Notes layer's databases: listing a view of 2,000 notes, reading each
// note's fields as a scan does, and the ID file's checked hand-over that
// comes before every database a scan opens.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/notes/notesapi.h"
#include "platform/notes/notesfolder.h"
#include "platform/notes/notesjson.h"

namespace {

namespace fs = std::filesystem;
using namespace ondo::platform::notes;

// Measures reading a Notes mail database through the notes API, against a throwaway folder that
// TBenchNotes writes and Notes() keeps for the whole run. Both benchmarks share its one bound API
// object. A password is handed over before the database is opened, and its token is released when
// the work is done.
constexpr int kNotes = 2000;

// A Notes folder with one mail database of kNotes notes in its inbox, first
// on PATH, removed at the end.
class TBenchNotes {
 public:
  TBenchNotes() {
    // An empty TMPDIR counts as unset, and the process id keeps runs at the same time apart.
    const char* tmp = std::getenv("TMPDIR");
    folder_ = std::string(tmp && *tmp ? tmp : "/tmp") + "/ondo-bench-notes-" + std::to_string(::getpid());
    fs::create_directories(folder_ + "/data");
    TNotesIni ini(folder_ + "/notes.ini");
    ini.Set("Notes", "Directory", "data");
    ini.Set("Notes", "EXTMGR_ADDINS", kPasswordAddinName);
    ini.Set("Notes", "KeyFilename", "user.id");
    ini.Save();
    WriteNotesIdFile(folder_ + "/data/user.id", "bench");
    std::string json = "{\"notes\": [";
    std::string entries;
    // Notes and view entries are built in the same pass, so the inbox lists each note exactly
    // once. The id's digits become the fraction of the delivery time: note 25 gets 46000.25.
    for (int id = 1; id <= kNotes; ++id) {
      const std::string n = std::to_string(id);
      json += std::string(id > 1 ? "," : "") + "{\"id\": " + n + ", \"items\": {\"Subject\": \"Subject " + n +
              "\", \"From\": \"CN=Ann/O=G1\", \"SendTo\": [\"Bob\", \"Cy\"], \"Body\": \"" + std::string(400, 'x') +
              "\", \"DeliveredDate\": {\"time\": 46000." + n + "}}}";
      entries += std::string(id > 1 ? "," : "") + "{\"note\": " + n + ", \"summary\": {\"$106\": \"900\"}}";
    }
    json += "], \"views\": [{\"title\": \"($Inbox)\", \"entries\": [" + entries + "]}]}";
    std::string error;
    if (!ImportNotesJson(folder_ + "/data/mail.nsf", json, &error)) std::abort();
    const char* path = std::getenv("PATH");
    ::setenv("PATH", (folder_ + ":" + (path ? path : "")).c_str(), 1);
    // Binding comes last, after the files are written and the folder is on PATH.
    api = NewFileNotesApi();
    if (!api->Bind()) std::abort();
  }
  // Runs at program exit, as the object is a function's static; api is destroyed only after the
  // folder is gone.
  ~TBenchNotes() { fs::remove_all(folder_); }
  std::unique_ptr<INotesApi> api;

 private:
  std::string folder_;
};

TBenchNotes& Notes() {
  static TBenchNotes notes;
  return notes;
}

void BM_ViewAndFieldsOfEveryNote(benchmark::State& state) {
  INotesApi& api = *Notes().api;
  // One hand-over outside the loop serves all iterations, so its cost stays out of this figure.
  // The password must match the one given to WriteNotesIdFile.
  const std::uint64_t token = api.HandOverPassword("bench", true);
  for (auto _ : state) {
    // A new database object each time puts opening and listing the view into the measured time.
    std::unique_ptr<INotesDatabase> db = api.NewDatabase();
    db->Open("", "mail.nsf");
    std::size_t bytes = 0;
    for (const TViewEntry& entry : db->ViewEntries("($Inbox)")) {
      std::unique_ptr<INotesNote> note = db->OpenNote(entry.noteId);
      bytes += note->MailItem(kMailSubject).size() + note->MailItem(kMailFrom).size() +
               note->MailItem(kMailSendTo).size() + note->ItemText("Body").size();
      benchmark::DoNotOptimize(note->ItemTime("DeliveredDate"));
    }
    benchmark::DoNotOptimize(bytes);
  }
  api.ReleasePassword(token);
  state.SetItemsProcessed(state.iterations() * kNotes);
}
BENCHMARK(BM_ViewAndFieldsOfEveryNote)->Unit(benchmark::kMillisecond);

void BM_CheckedHandOver(benchmark::State& state) {
  INotesApi& api = *Notes().api;
  // The inner call runs first and its token is released at once, so no hand-over is left open
  // between iterations.
  for (auto _ : state) api.ReleasePassword(api.HandOverPassword("bench", true));
}
BENCHMARK(BM_CheckedHandOver)->Unit(benchmark::kMillisecond);

}  // namespace
