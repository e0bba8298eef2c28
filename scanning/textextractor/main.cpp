// ondo-textextractor: the text-extraction process.
//
//   ondo-textextractor <scanner window> <client process id>
//   ondo-textextractor --html [--inverted] <input> <output> [<link base>]
//   ondo-textextractor --text [--inverted] <input> <output> [<link base>]
//
// The second and third forms write the text as HTML or as plain text and end
// (scanning/textextractor/htmlexport.h). Otherwise it
// announces its window to the scanner window and serves one request at a
// time (see scanning/extraction/textprotocol.h). It runs at the lowest priority with a
// memory limit, and before each request its CPU limit is set to the time
// used so far plus a budget per document, so that a document that makes a
// reader run away ends the process instead of hanging it; the client then
// starts a new one. It ends when its client is gone or asks it to close.
// It never writes a core file: one would hold the bytes of the user's
// documents (the client starts it in the private temp folder besides).
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/winbus.h"
#include "scanning/textextractor/htmlexport.h"
#include "scanning/textextractor/session.h"
#include "scanning/extraction/textprotocol.h"

using namespace ondo;
using namespace ondo::platform;

namespace {

// The address space a document may make the process take. Measured with
// the readers as they are: a 100 MB PDF stays near 115 MB resident and a
// 50 MB spreadsheet near 340 MB, while a billion-laughs file, a zip-bomb
// document and a flate-bomb PDF are stopped at 420 to 480 MB resident (they
// then fail as bad files, and the next document is read by a new process).
constexpr rlim_t kMemoryLimit = rlim_t{512} << 20;
constexpr rlim_t kCpuSecondsPerDocument = 15;
constexpr int kReplyLimitMs = 30000;

void NoCoreFiles() {
  const rlimit none{0, 0};
  setrlimit(RLIMIT_CORE, &none);
}

void LimitMemory() {
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0) return;
  const rlim_t cap = limit.rlim_max == RLIM_INFINITY ? kMemoryLimit : std::min(limit.rlim_max, kMemoryLimit);
  limit.rlim_cur = cap;
  setrlimit(RLIMIT_AS, &limit);
}

// The CPU time used so far plus the budget of one document.
void LimitCpuForNextDocument() {
  rusage usage{};
  rlimit limit{};
  if (getrusage(RUSAGE_SELF, &usage) != 0 || getrlimit(RLIMIT_CPU, &limit) != 0) return;
  const rlim_t used = static_cast<rlim_t>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + 1;
  rlim_t wanted = used + kCpuSecondsPerDocument;
  if (limit.rlim_max != RLIM_INFINITY) wanted = std::min(wanted, limit.rlim_max);
  limit.rlim_cur = wanted;
  setrlimit(RLIMIT_CPU, &limit);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && (std::string(argv[1]) == "--html" || std::string(argv[1]) == "--text")) {
    NoCoreFiles();
    LimitMemory();
    LimitCpuForNextDocument();
    const std::vector<std::string> arguments(argv + 2, argv + argc);
    return std::string(argv[1]) == "--html" ? extractor::RunHtmlExport(arguments) : extractor::RunTextExport(arguments);
  }
  if (argc < 3) return 2;
  const HWND scanner = std::strtoull(argv[1], nullptr, 10);
  const pid_t client = static_cast<pid_t>(std::strtol(argv[2], nullptr, 10));
  if (scanner == 0 || client <= 0) return 2;
  NoCoreFiles();
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != client) return 3;  // the client is gone already
  setpriority(PRIO_PROCESS, 0, 19);
  LimitMemory();

  QCoreApplication app(argc, argv);
  extractor::TextSession session;
  MessageWindow* self = nullptr;
  MessageWindow window(ondo::kTextExtractorWindowClass, ondo::kTextExtractorWindowTitle, [&](Msg& msg) {
    if (msg.message == WM_COPYDATA) {
      const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(msg.lParam);
      const std::uint64_t code = cds->dwData & ~kTextRequestInverted;
      const std::string data(static_cast<const char*>(cds->lpData), cds->lpData ? cds->cbData : 0);
      const std::size_t end = data.find('\0');
      if ((code != kTextRequestExtract && code != kTextRequestPlain) || end == std::string::npos || end == 0) {
        msg.result = 0;
        // A posted request gets no answer: the refusal goes as a reply.
        LRESULT ignored = 0;
        if (!SendCopyData(scanner, self->Handle(), kTextReplyRefused, std::string(), kReplyLimitMs, &ignored)) {
          QCoreApplication::quit();
        }
        return true;
      }
      const std::size_t listEnd = data.find('\0', end + 1);
      const std::string list = data.substr(end + 1, listEnd == std::string::npos ? std::string::npos : listEnd - end - 1);
      LimitCpuForNextDocument();
      session.Start(data.substr(0, end), code == kTextRequestPlain, (cds->dwData & kTextRequestInverted) != 0,
                    list.empty() ? "*" : list);
      msg.result = 1;
      return true;
    }
    if (msg.message == WM_TEXT_NEXT_PIECE) {
      std::uint64_t code = 0;
      std::string reply;
      LRESULT answer = 0;
      if (!session.NextBatch(code, reply, kTextBatchLimit)) return true;
      if (!SendCopyData(scanner, self->Handle(), code, reply, kReplyLimitMs, &answer)) {
        QCoreApplication::quit();  // the scanner window is gone
      } else if (answer == kTextAnswerNextPiece) {
        // The client wants the next piece now; it goes out after whatever
        // else waits for this window (a stop, say).
        PostMessage(self->Handle(), WM_TEXT_NEXT_PIECE, 0, 0);
      }
      return true;
    }
    if (msg.message == WM_TEXT_STOP) {
      session.Stop();
      return true;
    }
    if (msg.message == WM_CLOSE) {
      QCoreApplication::quit();
      return true;
    }
    return false;
  });
  self = &window;
  if (!window.Published() || !PostMessage(scanner, WM_TEXT_READY, 0, static_cast<LPARAM>(window.Handle()))) return 4;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [client] {
    if (getppid() != client) QCoreApplication::quit();
  });
  watch.start(2000);
  return app.exec();
}
