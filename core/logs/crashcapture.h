#pragma once
// Capture of the state behind crash reports.
//
// Every C++ exception thrown by the program's own code passes the notifier
// RecordExceptionContext on the throwing thread (the program's throw entry
// point is wrapped), which keeps the throw address and the return addresses
// of the stack that lie in the program's own module or the index library's.
// The record is process-wide: a report shows the last exception raised in any
// thread before it was written. While a report is written the notifier is
// disarmed (TExceptionContextDisarm), so errors inside the report do not
// overwrite what it shows.
//
// Fatal signals (SIGSEGV, SIGBUS, SIGFPE, SIGABRT) are caught by a handler
// that does only async-signal-safe work: it writes a report block to
// "crash.log" through the data folder's descriptor opened in advance, with
// the signal, the thread, the fault and instruction addresses, the stack
// addresses and the registers, and then ends the process with the exit code
// of a shutdown after an unexpected exception.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ondo {

constexpr int kMaxExceptionStack = 32;
// Exit code recorded for a shutdown after an unexpected exception.
constexpr int kUnexpectedExceptionExitCode = 10;

struct TExceptionContext {
  std::uintptr_t address = 0;        // where the last exception was raised
  std::vector<std::uintptr_t> stack;  // up to kMaxExceptionStack return addresses
  bool registersKnown = false;
  std::vector<std::uintptr_t> registers;  // the general registers, in RegisterNames order
};

// The notifier: records the throw address and the current stack. `registers`
// (a ucontext_t*) is only taken for an operating-system exception.
void RecordExceptionContext(std::uintptr_t address, const void* registers, bool osException);

// The last recorded context.
TExceptionContext LastExceptionContext();

// Keeps the notifier from recording while it lives (nestable).
class TExceptionContextDisarm {
 public:
  TExceptionContextDisarm();
  ~TExceptionContextDisarm();
  TExceptionContextDisarm(const TExceptionContextDisarm&) = delete;
  TExceptionContextDisarm& operator=(const TExceptionContextDisarm&) = delete;
};

// Base addresses of the program module and of the index library (0 when it
// is not loaded).
std::uintptr_t ProgramModuleBase();
std::uintptr_t IndexLibraryModuleBase();

// The "Registers: ..." lines of a register record (CR LF between them).
std::string RegisterLines(const std::vector<std::uintptr_t>& registers);

// Whether "crash.log" was already written in this run (the first report of a
// run creates it anew, later ones append); shared by both report writers.
bool CrashLogWrittenThisRun();
void MarkCrashLogWritten();

// Installs the fatal-signal handlers. `dataFolder` is where "crash.log" goes;
// the version text and the log id are formatted into the report head now.
// Call again when they change or when the index library was loaded.
bool InstallFatalSignalHandlers(const std::string& dataFolder, const std::string& versionText,
                                const std::string& logId);

}  // namespace ondo
