/*
 * Turns an exception or error message into a report in crash.log and, depending on the edition,
 * the usage log, then offers an upload. The ReportException overloads reduce an exception to text
 * and call ReportError, which posts the report to the main window's thread or, if it cannot, runs
 * HandleCrash directly; posted reports come back through HandleCrashReportMessage. HandleCrash
 * writes one report at a time under g_reportMutex with recording disarmed, and releases both
 * before the upload step. SetCrashReportTarget supplies the window and thread that decide where
 * forms may open.
 */
#include "core/logs/crashreport.h"

#include <dirent.h>
#include <malloc.h>
#include <sys/statvfs.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QString>
#include <QThread>
#include <QSysInfo>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <new>
#include <sstream>
#include <system_error>

#include "core/logs/crashcapture.h"
#include "core/logs/logupload.h"
#include "core/logs/reporthost.h"
#include "core/text/textfiles.h"
#include "core/text/utf8.h"
#include "platform/eventlog.h"
#include "platform/folders.h"
#include "platform/messagebox.h"

namespace ondo {

namespace {

// Guards g_mainWindow and g_uiThread. HandleCrash takes it while holding g_reportMutex, so code
// holding this one must not go on to take g_reportMutex.
std::mutex g_targetMutex;
platform::HWND g_mainWindow = 0;
std::thread::id g_uiThread;
// Recursive so that a report started on a thread that is already inside HandleCrash does not block
// on itself. It also guards g_lastDescription.
std::recursive_mutex g_reportMutex;
// The text last entered in the crash query form. It is kept between reports and written again when
// the form is cancelled.
std::string g_lastDescription;

const char kStars[] = "********************";

void CopyCut(char (&target)[1024], const std::string& text) {
  // At most 1023 bytes are kept, because string::copy adds no terminator and the last byte is
  // needed for it.
  const std::size_t n = Utf8CutLength(text, sizeof target - 1);
  text.copy(target, n);
  target[n] = '\0';
}

std::string Hex8(std::uintptr_t value, bool upper) {
  char text[32];
  // Eight digits is a minimum: 0x1000 gives 00001000, while a 64-bit address prints at its full
  // length.
  std::snprintf(text, sizeof text, upper ? "%.8llX" : "%.8llx", static_cast<unsigned long long>(value));
  return text;
}

// Writes the report's lines to "crash.log" and (unless the portal edition's
// statistics replace it) to "usage.log".
void WriteUsageLineQuietly(TReportHost& host, const std::string& text) {
  // Also called from catch blocks, where a second exception would escape from the error path
  // itself.
  try {
    host.WriteUsageLine(text, true);
  } catch (...) {
  }
}

class TReportWriter {
 public:
  explicit TReportWriter(TReportHost& host) : host_(host) {
    const std::string path = platform::JoinPath(host.DataFolder(), "crash.log");
    // The flag is read before it is set: the first report of a run empties the file and later ones
    // append. Setting it also makes the fatal-signal handler append to this report instead of
    // truncating it.
    const auto mode = CrashLogWrittenThisRun() ? std::ios::app : std::ios::trunc;
    file_.open(path, std::ios::binary | std::ios::out | mode);
    MarkCrashLogWritten();
  }

  // The crash log first; a usage-log line that cannot be written (a full
  // disk, say) is skipped, so the report itself never fails on it.
  void Line(const std::string& text) {
    // Reports go through here line by line, but a text passed in may itself hold several lines
    // joined by CR LF.
    CrashOnly(text);
    if (!host_.PortalFeaturesOn()) WriteUsageLineQuietly(host_, text);
  }

  void CrashOnly(const std::string& text) {
    file_ << text << "\r\n";
    // Flushing after each line hands it to the system, so what is written so far survives if the
    // process dies during the report.
    file_.flush();
  }

 private:
  TReportHost& host_;
  std::ofstream file_;
};

std::string ReadFile(const std::string& path) {
  std::string text;
  ReadWholeFile(path, text);
  return text;
}

// The value after "name<tabs/blanks>:" on the first line that starts with name.
std::string ProcField(const std::string& text, const std::string& name) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    // rfind with position 0 tests for a prefix without searching the line. Asking for "model name"
    // passes over the "model" line, and "cpu MHz\t\t: 2400.000" yields "2400.000".
    if (line.rfind(name, 0) != 0) continue;
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.erase(0, 1);
    return value;
  }
  // An empty result also stands for a missing field; the number conversions of the callers turn it
  // into 0.
  return std::string();
}

double MemInfoMiB(const std::string& meminfo, const std::string& name) {
  // atof stops at the unit, so "16384000 kB" gives 16384000 / 1024 = 16000 MiB.
  return std::atof(ProcField(meminfo, name).c_str()) / 1024.0;  // kB to MiB
}

std::string MiBLine(const char* label, double freeMiB, double totalMiB) {
  char text[128];
  std::snprintf(text, sizeof text, "  %s: %4.0fM Free / %4.0fM Total", label, freeMiB, totalMiB);
  return text;
}

// A slash starts a path only at the start of the text or after one of these characters. This
// leaves "and/or" alone, as well as web addresses, whose slashes follow a colon, another slash or
// a name.
bool IsBoundaryBefore(const std::string& text, std::size_t pos) {
  if (pos == 0) return true;
  const char c = text[pos - 1];
  return c == ' ' || c == '\t' || c == '"' || c == '\'' || c == '(' || c == '=' || c == '[' || c == '<';
}

bool EndsPath(char c) { return c == ' ' || c == '\t' || c == '"' || c == '\'' || c == ')' || c == ']' || c == '>'; }

// Replaces each absolute path with its last component: "open /var/x/a.txt failed" becomes "open
// a.txt failed". A path runs up to the next blank, quote or closing bracket.
std::string CutPosixPaths(std::string text) {
  std::size_t pos = 0;
  while ((pos = text.find('/', pos)) != std::string::npos) {
    if (!IsBoundaryBefore(text, pos)) {
      ++pos;
      continue;
    }
    std::size_t end = pos;
    while (end < text.size() && !EndsPath(text[end])) ++end;
    const std::string path = text.substr(pos, end - pos);
    std::string last = path;
    while (!last.empty() && last.back() == '/') last.pop_back();
    const std::size_t slash = last.rfind('/');
    last = slash == std::string::npos ? last : last.substr(slash + 1);
    text.replace(pos, path.size(), last);
    // Steps past the kept name and the character that ended the path. If the text ends there, pos
    // may exceed its size, and find then returns npos.
    pos += last.size() + 1;
  }
  return text;
}

}  // namespace

void SetCrashReportTarget(platform::HWND mainWindow, std::thread::id uiThread) {
  // Both values change under one lock, so a reader does not pair a new window with an old thread.
  std::lock_guard<std::mutex> guard(g_targetMutex);
  g_mainWindow = mainWindow;
  g_uiThread = uiThread;
}

std::string CutFolderPaths(const std::string& message) {
  std::string text = message;
  std::size_t cut = std::string::npos;
  const std::size_t drive = text.find(":\\");
  // The drive letter sits just before the colon, so a match at position 0 has no letter to cut and
  // falls through to the search for a network path.
  if (drive != std::string::npos && drive >= 1) {
    cut = drive - 1;
  } else {
    cut = text.find("\\\\");
  }
  if (cut != std::string::npos) {
    // Everything from the start of the path to the last backslash or colon goes: "Cannot open
    // C:\Data\a.txt" is cut at 12 and becomes "Cannot open a.txt".
    const std::size_t last = text.find_last_of("\\:");
    text = text.substr(0, cut) + (last == std::string::npos ? text : text.substr(last + 1));
  }
  return CutPosixPaths(text);
}

std::string CrashReportText(const std::string& message) {
  TReportHost& host = ReportHost();
  // Takes one copy, so address, stack and registers come from the same exception even if another
  // thread records a new one meanwhile.
  const TExceptionContext context = LastExceptionContext();
  std::string text = "Version: " + host.VersionText() + "   Date: " + host.TimestampWithSeconds() + "\r\n";
  text += "OndoBase: " + Hex8(ProgramModuleBase() + 4096, false) + "\r\n";
  text += "OndoLibBase: " + Hex8(IndexLibraryModuleBase() + 4096, false) + "\r\n";
  text += message + "\r\n";
  text += "Exception Address: " + Hex8(context.address, true) + "\r\n";
  text += "Stack: ";
  for (std::uintptr_t address : context.stack) text += Hex8(address, true) + " ";
  if (context.registersKnown) text += "\r\n\r\n" + RegisterLines(context.registers);
  return text;
}

std::string MachineDescription() {
  TReportHost& host = ReportHost();
  std::vector<std::string> lines;
  int processes = 0;
  if (DIR* proc = opendir("/proc")) {
    while (dirent* entry = readdir(proc)) {
      // Processes appear in /proc as directories named by their number, so entries starting with a
      // digit are counted.
      processes += entry->d_name[0] >= '0' && entry->d_name[0] <= '9' ? 1 : 0;
    }
    closedir(proc);
  } else {
    lines.push_back("!!! RunningProcessesList failed !!!");
  }
  const std::string cpuinfo = ReadFile("/proc/cpuinfo");
  std::string vendor = ProcField(cpuinfo, "vendor_id"), model = ProcField(cpuinfo, "model name");
  const int mhz = std::atoi(ProcField(cpuinfo, "cpu MHz").c_str());
  if (cpuinfo.empty()) {
    lines.push_back("!!! GetCpuInfo failed !!!");
    vendor = model = "???";
  }
  double diskFree = 0, diskTotal = 0;
  struct statvfs disk {};
  if (statvfs(host.DataFolder().c_str(), &disk) == 0) {
    // The block count is turned into a double before multiplying, so the product cannot overflow
    // an integer. 2621440 blocks of 4096 bytes give 10240 MiB.
    diskFree = static_cast<double>(disk.f_bavail) * disk.f_frsize / 1048576.0;
    diskTotal = static_cast<double>(disk.f_blocks) * disk.f_frsize / 1048576.0;
  } else {
    lines.push_back("!!! GetDiskFreeSpaceEx failed !!!");
  }
  const std::string meminfo = ReadFile("/proc/meminfo");
  lines.push_back("--------   Specs  --------");
  lines.push_back("  " + QSysInfo::prettyProductName().toStdString() + " " +
                  QSysInfo::kernelVersion().toStdString() + " Service Pack: ");
  lines.push_back("  " + vendor.substr(0, 10) + " " + model.substr(0, 48) + " " + std::to_string(mhz) + "MHz");
  lines.push_back("  " + std::to_string(processes) + " processes active");
  const double memFree = MemInfoMiB(meminfo, "MemAvailable"), memTotal = MemInfoMiB(meminfo, "MemTotal");
  // Virtual memory is shown as physical memory plus swap, for both the free and the total figure.
  lines.push_back(MiBLine("Virtual Memory", memFree + MemInfoMiB(meminfo, "SwapFree"),
                          memTotal + MemInfoMiB(meminfo, "SwapTotal")));
  lines.push_back(MiBLine("Physical Memory", memFree, memTotal));
  lines.push_back(MiBLine("Data drive", diskFree, diskTotal));
  if (host.ReportHeapStatusOnCrash()) {
    const struct mallinfo2 heap = mallinfo2();
    lines.push_back("");
    lines.push_back("--------   Heap Status  --------");
    // Blocks that malloc maps separately are not part of arena, so hblkhd is added to each of the
    // sums.
    lines.push_back("Total Address Space: " + std::to_string(heap.arena + heap.hblkhd));
    lines.push_back("Total Committed: " + std::to_string(heap.arena + heap.hblkhd - heap.fordblks));
    lines.push_back("Total Allocated: " + std::to_string(heap.uordblks + heap.hblkhd));
  }
  std::ifstream ini(platform::JoinPath(host.DataFolder(), "state.ini"));
  // The file is opened just to learn whether it exists; none of its content goes into the report.
  if (ini.good()) {
    lines.push_back("-------- INI File --------");
    lines.push_back("INI file information is suppressed");
  }
  lines.push_back(kStars);
  std::string text;
  // The separator goes before each line but the first, so the text has no trailing CR LF; the
  // report writer adds that one.
  for (const std::string& line : lines) text += (text.empty() ? "" : "\r\n") + line;
  return text;
}

std::string LastSubmittedDescription() {
  // Waits while another thread is writing a report, including the time its query form stays open.
  std::lock_guard<std::recursive_mutex> guard(g_reportMutex);
  return g_lastDescription;
}

namespace {

// Whether the caller runs on the user-interface thread: the one named with
// the report target, else the Qt application's thread; with neither, the
// process has no user interface and every thread may show what it must.
bool OnUserInterfaceThread() {
  std::thread::id uiThread;
  {
    // g_targetMutex is not recursive, so callers must not hold it. HandleCrash closes its own
    // locked block before calling this function.
    std::lock_guard<std::mutex> target(g_targetMutex);
    uiThread = g_uiThread;
  }
  // A default-constructed id means that no thread was named.
  if (uiThread != std::thread::id()) return std::this_thread::get_id() == uiThread;
  if (QCoreApplication* app = QCoreApplication::instance()) return app->thread() == QThread::currentThread();
  return true;
}

// The upload decision after a report, with its consent form and its wait for
// the upload thread. Off the user-interface thread it is posted there, so no
// form opens on a worker and the worker never waits for it.
void OfferUploadAfterReport(bool mayAsk) {
  // mayAsk is captured by value because the lambda may run after this function has returned. It
  // catches everything itself, since an exception must not pass into the Qt event loop.
  auto offer = [mayAsk] {
    try {
      UploadUsageLogIfDue(false, true, mayAsk);
      WaitForUploadThread(5000, 250);
    } catch (...) {
      WriteUsageLineQuietly(ReportHost(), "!!! ERROR DUMPING EXCEPTION INFO !!!");
    }
  };
  QCoreApplication* app = QCoreApplication::instance();
  if (OnUserInterfaceThread() || !app) {
    offer();
  } else {
    QMetaObject::invokeMethod(app, offer, Qt::QueuedConnection);
  }
}

}  // namespace

void HandleCrash(const std::string& context, const std::string& message, bool /*outOfResources*/,
                 bool /*windowsError*/, bool offerUpload) {
  // The marker in the context separates logged problems from real crashes. It keeps the report out
  // of the event log written for headless runs and makes the upload offer pass false for mayAsk.
  bool nonCrash = context.find("(NON CRASH)") != std::string::npos;
  bool written = false;
  {
    std::lock_guard<std::recursive_mutex> guard(g_reportMutex);
    TExceptionContextDisarm disarm;
    TReportHost& host = ReportHost();
    bool withMainWindow = false;
    {
      std::lock_guard<std::mutex> target(g_targetMutex);
      withMainWindow = g_mainWindow != 0;
    }
    // The crash query form opens only on the user-interface thread of a
    // known main window; a report written anywhere else describes itself.
    const bool mayShowForm = withMainWindow && OnUserInterfaceThread();
    try {
      // The out-of-resources notice belongs to systems with fixed resource
      // heaps; this one never runs out that way, so every error is reported.
      const std::string cutMessage = CutFolderPaths(message);
      // The report text is complete before the writer opens the file, so an exception while
      // composing it does not truncate crash.log.
      const std::string report = CrashReportText(cutMessage);
      TReportWriter writer(host);
      writer.Line(kStars);
      writer.CrashOnly("LogID: " + host.LogId());
      writer.Line(report);
      if (host.SearchServerListening()) platform::LogEvent(platform::EventType::Error, report);

      std::string description = context;
      const bool closing = host.ProgramClosing();
      // The form is shown just for a report without a context, while the program is neither
      // closing nor in server mode. Otherwise the context serves as the description.
      if (!description.empty() || closing || host.ServerMode() || !mayShowForm) {
        // An error during shutdown is downgraded: the context "Sync" becomes "Sync (NON CRASH)",
        // and an empty one becomes the marker alone.
        if (closing && !nonCrash) {
          description += description.empty() ? "(NON CRASH)" : " (NON CRASH)";
          nonCrash = true;
        }
        writer.Line("Automatically generated description:");
        writer.Line(description);
        // Without a display no one sees a report that shows no form: a
        // crash goes to the event log too (unless it is there already).
        if (!nonCrash && platform::IsHeadless() && !host.SearchServerListening()) {
          platform::LogEvent(platform::EventType::Error, report + "\r\n" + description);
        }
      } else {
        std::string typed, email = host.UserEmail();
        // On cancel the stored email and the previous description stay as they are, and the lines
        // below write those.
        if (host.ShowCrashQuery(cutMessage, typed, email)) {
          host.SetUserEmail(email);
          g_lastDescription = typed;
        }
        writer.Line("User Email: " + host.UserEmail());
        writer.Line("User description:");
        writer.Line(g_lastDescription);
      }
      writer.Line("---End description");
      writer.Line(MachineDescription());
      // Set last, so a report that failed halfway is not offered for upload.
      written = true;
    } catch (...) {
      WriteUsageLineQuietly(host, "!!! ERROR DUMPING EXCEPTION INFO !!!");
    }
  }
  // Outside the report lock: the decision may show its form and waits up to
  // 5 s for the upload, and other reports need not wait for either.
  if (written && offerUpload) OfferUploadAfterReport(!nonCrash);
}

void ReportError(const std::string& context, const std::string& message, bool outOfResources, bool windowsError,
                 bool offerUpload) {
  platform::HWND window = 0;
  std::thread::id uiThread;
  {
    std::lock_guard<std::mutex> guard(g_targetMutex);
    window = g_mainWindow;
    uiThread = g_uiThread;
  }
  // With a window known, reports from other threads are posted to it and the caller goes on
  // without waiting. On the window's own thread, or with no window, the report is written at once.
  if (window != 0 && std::this_thread::get_id() != uiThread) {
    auto info = std::make_unique<TDumpExceptionInfoStruct>();
    // The message carries fixed arrays, so long texts are cut on this path; the direct call below
    // passes them whole.
    CopyCut(info->contextText, context);
    CopyCut(info->messageText, message);
    info->outOfResources = outOfResources;
    info->windowsError = windowsError;
    info->offerUpload = offerUpload;
    // The raw address is taken before the move. Inside the call below, info could already be empty
    // by the time get() ran.
    const auto address = reinterpret_cast<platform::LPARAM>(info.get());
    // If posting fails, control falls through and the report is written on this thread instead of
    // being lost.
    if (platform::PostMessage(window, WM_SHOW_CRASH_REPORT, 0, address, std::move(info))) return;
  }
  HandleCrash(context, message, outOfResources, windowsError, offerUpload);
}

void ReportException(const std::string& context, const std::exception* error, bool offerUpload) {
  // A null error, a null what() and an empty what() all end up as "No message".
  const std::string message = error && error->what() && *error->what() ? error->what() : "No message";
  // dynamic_cast of a null pointer gives null, so an unknown exception simply leaves both flags
  // false.
  const bool outOfResources = dynamic_cast<const std::bad_alloc*>(error) != nullptr;
  const bool systemError = dynamic_cast<const std::system_error*>(error) != nullptr;
  ReportError(context, message, outOfResources, systemError, offerUpload);
}

void ReportException(const std::string& context, std::exception_ptr error, bool offerUpload) {
  if (!error) {
    ReportException(context, static_cast<const std::exception*>(nullptr), offerUpload);
    return;
  }
  try {
    // Rethrowing is the way to reach the object behind an exception_ptr. It does not pass through
    // __cxa_throw, so the recorded context still describes the original throw.
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    // e is valid only inside this handler; that is enough, because its text is copied before the
    // call returns.
    ReportException(context, &e, offerUpload);
  } catch (...) {
    ReportException(context, static_cast<const std::exception*>(nullptr), offerUpload);
  }
}

void ReportUnhandledException(const std::string& context, const std::exception* error) {
  ReportException(context, error, true);
}

void HandleCrashReportMessage(platform::Msg& msg) {
  // A payload of another type, or none, gives null here and the message is left untouched.
  auto* info = dynamic_cast<TDumpExceptionInfoStruct*>(msg.payload.get());
  if (!info) return;
  HandleCrash(info->contextText, info->messageText, info->outOfResources, info->windowsError, info->offerUpload);
  // info points into the payload, so it may be released only after HandleCrash has returned.
  msg.payload.reset();
}

void RunReportingExceptions(const std::string& threadName, const std::function<void()>& work) {
  try {
    work();
  } catch (...) {
    // Catching everything here keeps an exception from leaving the thread function, which would
    // terminate the process. current_exception has to be taken inside the handler.
    ReportException("Unhandled exception in thread " + threadName, std::current_exception(), true);
  }
}

}  // namespace ondo
