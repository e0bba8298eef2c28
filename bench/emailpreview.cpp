// The Email tab's preview page of a row with a 1 MB body: the template filled
// with the row's header values, the body file and the page written. Runs over
// the real index library in a temporary data folder.
#include "store/emailpreview.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "core/settings/adminini.h"
#include "core/processstate.h"
#include "platform/folders.h"
#include "store/alldatabase.h"
#include "store/indexbinding.h"
#include "store/indexitem.h"

namespace {

namespace fs = std::filesystem;

class RowItem : public ondo::TIndexItem {
 public:
  explicit RowItem(std::map<int32_t, std::string> fields) : fields_(std::move(fields)) {}
  std::string GetFieldText(int32_t field) override {
    auto it = fields_.find(field);
    return it == fields_.end() ? "" : it->second;
  }
  bool HasFormattedText(int32_t) override { return false; }
  std::string GetFormattedText(int32_t) override { return ""; }
  int32_t MaxBodySize() override { return 0; }

 private:
  std::map<int32_t, std::string> fields_;
};

// The data folder with its settings store, the template in the program
// folder, the index library bound and one e-mail row.
struct BenchEnvironment {
  std::string folder;
  std::unique_ptr<ondo::TAdminIni> ini;
  std::unique_ptr<ondo::TAllDatabase> all;
  int32_t row = 0;
  BenchEnvironment() {
    const char* tmp = std::getenv("TMPDIR");
    folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/ondo-bench-email-" + std::to_string(::getpid());
    fs::create_directories(folder);
    ondo::ProcessIdentity identity = ondo::Identity();
    identity.dataFolder = folder;
    ondo::SetIdentity(identity);
    ini = std::make_unique<ondo::TAdminIni>(folder + "/state.ini");
    ondo::SetStateIni(ini.get());
    fs::copy_file(ONDO_BENCH_SOURCE_DIR "/store/data/email_pane.html",
                  ondo::platform::JoinPath(ondo::platform::ProgramFolder(), "email_pane.html"),
                  fs::copy_options::overwrite_existing);
    if (!ondo::BindIndexLibraryFrom(ONDO_BENCH_LIBRARY_DIR)) std::abort();
    all = std::make_unique<ondo::TAllDatabase>(100, "All", "all", folder);
    RowItem item({{76, "Re: "}, {77, "Quarterly \"figures\" </script>"}, {15, "Jos\xC3\xA9 [jose@example.com]"},
                  {4, "45000.5"}, {16, "Zo\xC3\xAB [zoe@example.com]; plain@example.com"},
                  {17, "line1\r\nline2"}, {19, "report.pdf; table.xls"}});
    all->AddItem(all->GetWriter(), item, false);
    row = all->LastAddedItem();
  }
  ~BenchEnvironment() {
    all.reset();
    ondo::SetStateIni(nullptr);
    fs::remove_all(folder);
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
