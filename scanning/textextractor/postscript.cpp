// PostScript, EPS and Illustrator files through Ghostscript's text device,
// run as a child of the extraction process: with -dSAFER (no file access
// beyond its input and output), its own address-space and CPU limits, in a
// private temporary folder that is removed afterwards, and ended when the
// document's time is up.
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QProcess>
#include <QStandardPaths>

#include <filesystem>
#include <fstream>

#include "scanning/extraction/textprotocol.h"
#include "scanning/textextractor/viewerformats.h"

namespace ondo::extractor {
namespace {

constexpr int kInterpreterLimitMs = 15000;
constexpr rlim_t kInterpreterMemory = rlim_t{1} << 30;
constexpr rlim_t kInterpreterCpuSeconds = 15;

// A folder only this user can enter, removed with what it holds.
class PrivateFolder {
 public:
  PrivateFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/ondo-ps-XXXXXX";
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~PrivateFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// The document's own comments that name it: title, creator, author.
std::string HeaderComments(const std::string& bytes) {
  static constexpr std::string_view kNames[] = {"%%Title:", "%%Creator:", "%%For:", "%%Subject:", "%%Keywords:"};
  std::string raw;
  std::string_view rest(bytes.data(), std::min<std::size_t>(bytes.size(), 65536));
  while (!rest.empty()) {
    std::size_t end = rest.find_first_of("\r\n");
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (line.starts_with("%%EndComments")) break;
    for (std::string_view name : kNames) {
      if (!line.starts_with(name)) continue;
      line.remove_prefix(name.size());
      while (!line.empty() && (line.front() == ' ' || line.front() == '(')) line.remove_prefix(1);
      while (!line.empty() && (line.back() == ' ' || line.back() == ')')) line.remove_suffix(1);
      if (!line.empty()) raw.append(line).push_back('\n');
    }
  }
  return TextToUtf8(raw);
}

}  // namespace

Extracted PostScriptText(const std::string& bytes) {
  const QString program = QStandardPaths::findExecutable("gs");
  if (program.isEmpty()) return {{}, kExtractUnsupportedFormat};
  PrivateFolder folder;
  if (folder.Path().empty()) return {{}, kExtractFileOpenFailed};
  const std::string input = folder.Path() + "/document.ps";
  {
    std::ofstream out(input, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) return {{}, kExtractFileOpenFailed};
  }
  Extracted run = RunConverter(
      program.toStdString(),
      {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dNOPROMPT", "-sDEVICE=txtwrite", "-sOutputFile=-", input},
      kInterpreterLimitMs, [&folder](QProcess& interpreter) {
        interpreter.setWorkingDirectory(QString::fromStdString(folder.Path()));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TMPDIR", QString::fromStdString(folder.Path()));
        environment.remove("GS_LIB");
        environment.remove("GS_OPTIONS");
        interpreter.setProcessEnvironment(environment);
        interpreter.setChildProcessModifier([] {
          const rlimit memory{kInterpreterMemory, kInterpreterMemory};
          setrlimit(RLIMIT_AS, &memory);
          const rlimit cpu{kInterpreterCpuSeconds, kInterpreterCpuSeconds};
          setrlimit(RLIMIT_CPU, &cpu);
          const rlimit noCore{0, 0};
          setrlimit(RLIMIT_CORE, &noCore);
        });
      });
  if (run.error) return run;
  std::string text = HeaderComments(bytes);
  AppendText(text, TextToUtf8(run.text));
  return {std::move(text), 0};
}

}  // namespace ondo::extractor
