// The Email tab's preview page of a row with a 1 MB body: the template filled
// with the row's header values, the body file and the page written. Runs over
// the real index library in a temporary data folder.
#include "store/mail/emailpreview.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/benchdatafolder.h"
#include "platform/folders.h"
#include "store/alldatabase.h"
#include "tests/support/mapitem.h"

namespace {

namespace fs = std::filesystem;

// The data folder with its settings store, the template in the program
// folder, the index library bound and one e-mail row.
struct BenchEnvironment {
  ondo::bench::TBenchDataFolder data{"email"};
  std::unique_ptr<ondo::TAllDatabase> all;
  int32_t row = 0;
  BenchEnvironment() {
    fs::copy_file(ONDO_BENCH_SOURCE_DIR "/store/data/email_pane.html",
                  ondo::platform::JoinPath(ondo::platform::ProgramFolder(), "email_pane.html"),
                  fs::copy_options::overwrite_existing);
    all = std::make_unique<ondo::TAllDatabase>(100, "All", "all", data.Folder());
    ondo::test::TMapItem item({{76, "Re: "}, {77, "Quarterly \"figures\" </script>"}, {15, "Jos\xC3\xA9 [jose@example.com]"},
                               {4, "45000.5"}, {16, "Zo\xC3\xAB [zoe@example.com]; plain@example.com"},
                               {17, "line1\r\nline2"}, {19, "report.pdf; table.xls"}});
    all->AddItem(all->GetWriter(), item, false);
    row = all->LastAddedItem();
  }
};

void BM_WriteEmailPreviewPage(benchmark::State& state) {
  static BenchEnvironment environment;
  std::string body = "<html><body>";
  while (body.size() < 1024 * 1024)
    body += "<p class=\"row\">Caf\xC3\xA9 &amp; text <a href=\"https://example.com/a?b=1\">link</a></p>\r\n";
  body += "</body></html>";
  for (auto _ : state) {
    if (!ondo::WriteEmailPreviewPage(environment.row, false, body)) {
      state.SkipWithError("the page was not written");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(body.size()));
}
BENCHMARK(BM_WriteEmailPreviewPage)->Unit(benchmark::kMillisecond);

}  // namespace
