// Text extraction through the extraction process and its client: bytes and
// files per second over a mixed folder (the PDFs found under /usr/share/doc,
// generated text and HTML files), and pdftotext over the same PDFs when it
// is installed. Per family of the viewer formats, the sample documents
// (beside the tree, repeated to at least 50 MB) through the extractor and
// through the library's own command-line tool, one process per file as it
// is used.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/folders.h"
#include "platform/winbus.h"
#include "scanning/extraction/textaccess.h"

namespace fs = std::filesystem;

namespace {

// Set by main before a benchmark runs. MixedFolder reads it on its first call, so that call must
// not happen during static initialization.
std::string g_root;

// Takes the place of the index: it accepts each text and keeps only its length. The sum is never
// reset, so it runs on over all iterations of a harness.
class CountingIndex : public ondo::TTextIndexTarget {
 public:
  std::size_t bytes = 0;
  bool DatabaseOpen(std::int32_t) override { return true; }
  int AddItemText(std::int32_t, std::int32_t, bool, std::int32_t, const std::string& text) override {
    bytes += text.size();
    return 0;
  }
};

// The PDFs are listed in both vectors, so allBytes includes pdfBytes.
struct Folder {
  std::vector<std::string> pdfs;
  std::vector<std::string> all;
  std::size_t pdfBytes = 0, allBytes = 0;
};

// The folder is generated on the first call and reused afterwards, so both process benchmarks and
// pdftotext work on the same files.
const Folder& MixedFolder() {
  static const Folder folder = [] {
    Folder f;
    std::error_code error;
    // With the error code overload a missing /usr/share/doc yields the end iterator instead of an
    // exception, and the mixed folder then holds generated files alone. At most eight PDFs are
    // taken, and which ones depends on the machine.
    for (auto it = fs::recursive_directory_iterator("/usr/share/doc", fs::directory_options::skip_permission_denied, error);
         it != fs::recursive_directory_iterator() && f.pdfs.size() < 8; it.increment(error)) {
      if (error) break;
      if (it->is_regular_file(error) && it->path().extension() == ".pdf") f.pdfs.push_back(it->path().string());
    }
    const std::string dir = ondo::platform::JoinPath(g_root, "mixed");
    fs::create_directories(dir);
    for (int i = 0; i < 20; ++i) {
      std::string text, html = "<html><body>";
      for (int line = 0; line < 800; ++line) {
        text += "Line " + std::to_string(line) + " of document " + std::to_string(i) + " with some words in it.\n";
        html += "<p>Paragraph " + std::to_string(line) + " &amp; <b>bold</b> words</p>\n";
      }
      // Each temporary stream is closed at the end of its statement, so the sizes summed further
      // down are those of complete files.
      std::ofstream(dir + "/doc" + std::to_string(i) + ".txt") << text;
      std::ofstream(dir + "/page" + std::to_string(i) + ".html") << html + "</body></html>";
      f.all.push_back(dir + "/doc" + std::to_string(i) + ".txt");
      f.all.push_back(dir + "/page" + std::to_string(i) + ".html");
    }
    f.all.insert(f.all.end(), f.pdfs.begin(), f.pdfs.end());
    for (const auto& p : f.pdfs) f.pdfBytes += fs::file_size(p);
    for (const auto& p : f.all) f.allBytes += fs::file_size(p);
    return f;
  }();
  return folder;
}

// The client wired to a scanner window of its own, as on the scanner thread.
class Harness {
 public:
  Harness()
      : window_("TPUtilWindow", "TextExtractBench", [this](ondo::platform::Msg& msg) { return Route(msg); }) {
    ondo::TTextAccessHooks hooks;
    hooks.scannerWindow = [this] { return window_.Handle(); };
    hooks.index = &index;
    hooks.programClosing = [] { return false; };
    hooks.program = ONDO_BENCH_EXTRACTOR;
    access.SetHooks(hooks);
  }
  // Turns the asynchronous request into a blocking call. The reply arrives as a window message on
  // this thread, so the loop has to pump messages; without that the client would stay busy until
  // the 60 seconds are over. False means that the request was refused or was still running at the
  // deadline.
  bool Extract(const std::string& path) {
    if (!access.RequestText(0, 0, 7, path, 1, 1, {}, {}, {}, false, false)) return false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (access.IsBusy() && std::chrono::steady_clock::now() < until) {
      ondo::platform::WaitThreadMessage(5);
      ondo::platform::PumpThreadMessages();
    }
    return !access.IsBusy();
  }
  CountingIndex index;
  ondo::TTextAccess access;

 private:
  // Handles the two messages the client depends on, the copied reply data and the ready notice,
  // and reports anything else as not taken.
  bool Route(ondo::platform::Msg& msg) {
    if (msg.message == ondo::platform::WM_COPYDATA) {
      const auto* cds = reinterpret_cast<const ondo::platform::COPYDATASTRUCT*>(msg.lParam);
      // The length comes from cbData, so zero bytes inside a reply are kept. A null pointer is
      // given length 0, whatever cbData says.
      const std::string data(static_cast<const char*>(cds->lpData), cds->lpData ? cds->cbData : 0);
      msg.result = access.HandleReply(msg.senderPid, cds->dwData, data) ? 1 : 0;
      return true;
    }
    if (msg.message == ondo::WM_TEXT_READY) {
      access.HandleReady(msg);
      return true;
    }
    return false;
  }
  // Declared last, so it is built after the client and destroyed before it: a message routed from
  // this window finds the client alive.
  ondo::platform::MessageWindow window_;
};

// The empty check comes first because the warm-up takes the first file of the list. The caller
// passes the summed file sizes, so the reported rate is input bytes per second, not extracted
// text.
void RunThroughProcess(benchmark::State& state, const std::vector<std::string>& files, std::size_t bytes) {
  if (files.empty()) {
    state.SkipWithError("no files");
    return;
  }
  Harness harness;
  harness.Extract(files.front());  // the process is started outside the timing
  for (auto _ : state) {
    for (const auto& file : files) harness.Extract(file);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * files.size()));
  // A total for the whole harness, warm-up included: with three files and one iteration, the text
  // of the first file is counted twice.
  state.counters["text_bytes"] = static_cast<double>(harness.index.bytes);
}

void BM_ExtractMixedFolder(benchmark::State& state) {
  RunThroughProcess(state, MixedFolder().all, MixedFolder().allBytes);
}
// Wall-clock time is used because the extraction happens in another process, whose processor time
// would not show up in this one's.
BENCHMARK(BM_ExtractMixedFolder)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExtractPdfs(benchmark::State& state) { RunThroughProcess(state, MixedFolder().pdfs, MixedFolder().pdfBytes); }
BENCHMARK(BM_ExtractPdfs)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PdftotextPdfs(benchmark::State& state) {
  const QString program = QStandardPaths::findExecutable("pdftotext");
  if (program.isEmpty() || MixedFolder().pdfs.empty()) {
    state.SkipWithError("pdftotext is not installed or no PDF was found");
    return;
  }
  for (auto _ : state) {
    for (const auto& pdf : MixedFolder().pdfs) {
      QProcess run;
      // The dash makes pdftotext write the text to standard output, where it is read from the
      // pipe, instead of to a file beside the PDF.
      run.start(program, {QString::fromStdString(pdf), "-"});
      run.waitForFinished(60000);
      benchmark::DoNotOptimize(run.readAllStandardOutput().size());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * MixedFolder().pdfBytes));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * MixedFolder().pdfs.size()));
}
BENCHMARK(BM_PdftotextPdfs)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- the viewer formats beside their libraries' own tools ----

struct Family {
  std::vector<std::string> samples;
  std::string tool;  // the library's command-line tool ("mdb-export" gets each table)
};

// A function-local static, since the registration below calls this during static initialization
// and needs the map complete at that moment. The map sorts by name, so the families are registered
// from Access to Works.
const std::map<std::string, Family>& Families() {
  static const std::map<std::string, Family> families = {
      {"WordPerfect", {{"testWordPerfect.wpd", "testWordPerfect_5_1.wp"}, "wpd2text"}},
      {"Works", {{"testWORKS.wps", "testWORKSWordProcessor3.0.wps"}, "wps2text"}},
      {"Lotus", {{"testLotus123.wk1", "testLotus123.wk3", "testQUATTRO.qpw"}, "wks2text"}},
      {"StarOffice", {{"testStarOffice-5.2-writer.sdw"}, "sd2text"}},
      {"Visio", {{"testVISIO.vsd"}, "vsd2text"}},
      {"Access", {{"testACCESS.mdb"}, "mdb-export"}},
  };
  return families;
}

// The family's samples repeated until they make at least 50 MB.
struct Repeated {
  std::vector<std::string> files;
  std::size_t bytes = 0;
};

Repeated RepeatedSamples(const Family& family) {
  Repeated repeated;
  const std::string folder = std::string(ONDO_BENCH_SOURCE_DIR) + "/../shared/fixtures/documents/";
  std::vector<std::pair<std::string, std::size_t>> samples;
  for (const std::string& sample : family.samples) {
    std::error_code error;
    const auto size = fs::file_size(folder + sample, error);
    // Samples that are missing or empty are left out. A list of empty files alone would keep the
    // loop below from ever reaching its size.
    if (!error && size > 0) samples.emplace_back(folder + sample, static_cast<std::size_t>(size));
  }
  // Adds whole rounds, so each sample occurs equally often: three samples of 1 MB each give 17
  // rounds and 51 MB. Only paths are repeated, and the same files are read again. Without samples
  // the result is empty, which both callers turn into a skipped benchmark.
  while (!samples.empty() && repeated.bytes < (std::size_t{50} << 20)) {
    for (const auto& [path, size] : samples) {
      repeated.files.push_back(path);
      repeated.bytes += size;
    }
  }
  return repeated;
}

void BM_ViewerFamilyExtractor(benchmark::State& state, const std::string& name) {
  const Repeated repeated = RepeatedSamples(Families().at(name));
  RunThroughProcess(state, repeated.files, repeated.bytes);
}

// Error output is discarded so that tool warnings don't mix with the benchmark report. A tool that
// can't be started yields an empty string.
QString RunTool(const QString& program, const QStringList& arguments) {
  QProcess run;
  run.setStandardErrorFile(QProcess::nullDevice());
  run.start(program, arguments);
  run.waitForFinished(60000);
  return QString::fromUtf8(run.readAllStandardOutput());
}

void BM_ViewerFamilyTool(benchmark::State& state, const std::string& name) {
  const Family& family = Families().at(name);
  const QString program = QStandardPaths::findExecutable(QString::fromStdString(family.tool));
  const Repeated repeated = RepeatedSamples(family);
  if (program.isEmpty() || repeated.files.empty()) {
    state.SkipWithError("the tool is not installed or the samples are not beside the tree");
    return;
  }
  // mdb-export writes one table: the tables are listed once, outside the
  // timing, and each is exported.
  QStringList tables;
  // The list is taken from the first file and used for each one. That holds because Access has a
  // single sample; a second database would need a list of its own.
  if (family.tool == "mdb-export") {
    const QString lister = QStandardPaths::findExecutable("mdb-tables");
    // With -1 the tool prints one table name per line, and skipping empty parts drops the piece
    // after the last line end.
    tables = RunTool(lister, {"-1", QString::fromStdString(repeated.files.front())}).split('\n', Qt::SkipEmptyParts);
  }
  std::size_t textBytes = 0;
  for (auto _ : state) {
    for (const auto& file : repeated.files) {
      const QString path = QString::fromStdString(file);
      // The tools that convert a whole document have no table list and get the path alone.
      if (tables.isEmpty()) {
        textBytes += static_cast<std::size_t>(RunTool(program, {path}).size());
      } else {
        for (const QString& table : tables) textBytes += static_cast<std::size_t>(RunTool(program, {path, table}).size());
      }
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * repeated.bytes));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * repeated.files.size()));
  state.counters["text_bytes"] = static_cast<double>(textBytes);
}

// One run of each: 50 MB of samples take long enough to time.
const bool g_viewerFamilies = [] {
  // Runs during static initialization, before main hands control to the library, so these
  // benchmarks can be selected by filter like the others. Visio, for example, gives
  // BM_Viewer_Visio_Extractor and BM_Viewer_Visio_vsd2text.
  for (const auto& [name, family] : Families()) {
    benchmark::RegisterBenchmark(("BM_Viewer_" + name + "_Extractor").c_str(), BM_ViewerFamilyExtractor, name)
        ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
    benchmark::RegisterBenchmark(("BM_Viewer_" + name + "_" + family.tool).c_str(), BM_ViewerFamilyTool, name)
        ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
  }
  // The value only gives the constant something to hold; the registration is the purpose of the
  // initializer.
  return true;
}();

}  // namespace

int main(int argc, char** argv) {
  // Every folder the run writes to lives in a temporary root.
  char pattern[] = "/tmp/ondo-bench-XXXXXX";
  // mkdtemp replaces the X characters in place, which is why the pattern is a writable array and
  // not a pointer to a literal.
  g_root = mkdtemp(pattern);
  for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR", "TMPDIR", "HOME"}) {
    const std::string dir = ondo::platform::JoinPath(g_root, name);
    fs::create_directories(dir);
    // Replaces the mode with access for the owner alone, which the XDG rules demand of the runtime
    // folder.
    fs::permissions(dir, fs::perms::owner_all);
    // Has to come before the application object and the first child process: the children inherit
    // these variables and so write below the temporary root too.
    setenv(name, dir.c_str(), 1);
  }
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code error;
  // The error code overload keeps a failed cleanup from throwing after the results are out.
  fs::remove_all(g_root, error);
  return 0;
}
