/*
 * Records where exceptions are thrown and writes a last report when a fatal signal ends the
 * process. The __cxa_throw defined here hands a throw to RecordExceptionContext, which filters the
 * stack down to two modules and stores it in g_context under g_recordMutex; LastExceptionContext
 * copies it out. The signal path shares the stack filter and the register text but takes no lock:
 * InstallFatalSignalHandlers fills g_fatal beforehand, so FatalSignalHandler finds its descriptor,
 * head text and module ranges ready. g_crashLogWritten decides whether the handler appends to
 * crash.log or starts it anew.
 */
#include "core/logs/crashcapture.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <ctime>
#include <mutex>
#include <thread>
#include <typeinfo>

namespace ondo {

namespace {

// --- module ranges --------------------------------------------------------

struct ModuleRange {
  // The range is half open: end is the first address past the module. A default range has begin
  // and end 0 and holds no address, so a module that was not found drops out of the stack filter
  // by itself.
  std::uintptr_t base = 0, begin = 0, end = 0;
  bool Holds(std::uintptr_t address) const { return begin <= address && address < end; }
};

// A non-null suffix decides the search alone and address is then ignored. If nothing matches,
// found stays zero.
struct FindModule {
  std::uintptr_t address = 0;  // find the module holding it, or
  const char* suffix = nullptr;  // the module whose file name ends with it
  ModuleRange found;
};

// Callback for dl_iterate_phdr: returning 1 ends the walk, 0 goes on to the next module. A
// module's range runs from the lowest start to the highest end of its PT_LOAD segments, gaps
// included. Segments at 0x1000 (size 0x500) and 0x3000 (size 0x200) in a module loaded at 0x400000
// give 0x401000 to 0x403200.
int VisitModule(dl_phdr_info* info, size_t, void* data) {
  auto* find = static_cast<FindModule*>(data);
  std::uintptr_t low = UINTPTR_MAX, high = 0;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& header = info->dlpi_phdr[i];
    if (header.p_type != PT_LOAD) continue;
    const std::uintptr_t start = info->dlpi_addr + header.p_vaddr;
    low = std::min(low, start);
    high = std::max(high, static_cast<std::uintptr_t>(start + header.p_memsz));
  }
  // Without a loadable segment low is still UINTPTR_MAX and high 0, so the module is passed over.
  if (low >= high) return 0;
  bool match = false;
  if (find->suffix) {
    const std::size_t nameLength = info->dlpi_name ? std::strlen(info->dlpi_name) : 0;
    const std::size_t suffixLength = std::strlen(find->suffix);
    // The length test must come first: it keeps the pointer passed to strcmp from starting before
    // the name, and it rejects a null name, which counts as length 0.
    match = nameLength >= suffixLength &&
            std::strcmp(info->dlpi_name + nameLength - suffixLength, find->suffix) == 0;
  } else {
    match = low <= find->address && find->address < high;
  }
  if (!match) return 0;
  find->found = {low, low, high};
  return 1;
}

ModuleRange ProgramModule() {
  FindModule find;
  // The address of a function in this code identifies the module it is linked into, so no file
  // name is needed.
  find.address = reinterpret_cast<std::uintptr_t>(&VisitModule);
  dl_iterate_phdr(VisitModule, &find);
  return find.found;
}

ModuleRange IndexLibraryModule() {
  FindModule find;
  // The leading slash makes the whole file name count: a path ending in "/xlibondolib.so" does not
  // match.
  find.suffix = "/libondolib.so";
  dl_iterate_phdr(VisitModule, &find);
  return find.found;
}

// Keeps the stack entries inside the two modules, skipping an address equal
// to the last one kept for the same module.
int FilterStack(void* const* frames, int count, const ModuleRange& program, const ModuleRange& library,
                std::uintptr_t* out) {
  int kept = 0;
  // Each module has its own last address, so entries of the other module in between do not end a
  // run of repeats. With P in the program and L in the library, the frames P, L, P, P give P, L.
  std::uintptr_t lastProgram = 0, lastLibrary = 0;
  for (int i = 0; i < count && kept < kMaxExceptionStack; ++i) {
    const auto address = reinterpret_cast<std::uintptr_t>(frames[i]);
    std::uintptr_t* last = nullptr;
    if (program.Holds(address)) last = &lastProgram;
    else if (library.base && library.Holds(address)) last = &lastLibrary;
    // last is null for a frame in neither module, such as one in the C library; those frames are
    // dropped without touching either last address.
    if (!last || *last == address) continue;
    *last = address;
    out[kept++] = address;
  }
  return kept;
}

// --- the exception record -------------------------------------------------

std::atomic<int> g_disarmed{0};
// Works as a try-lock: whoever turns it from false to true records, and everyone else gives up
// instead of waiting.
std::atomic<bool> g_recording{false};
// Guards g_context, whose vectors must not be copied by a reader while a recording replaces them.
std::mutex g_recordMutex;
TExceptionContext g_context;
std::atomic<bool> g_crashLogWritten{false};

// --- signal-safe text -----------------------------------------------------

struct SafeText {
  char data[12288];
  std::size_t length = 0;

  void Add(const char* text) {
    while (*text && length < sizeof data) data[length++] = *text++;
  }
  void Line(const char* text) {
    Add(text);
    Add("\r\n");
  }
  // Digits are produced lowest first and then copied out in reverse. Zeros pad up to minDigits,
  // and longer values are not cut: 0x1A with minDigits 8 gives 0000001A.
  void Hex(std::uint64_t value, int minDigits, bool upper) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char buffer[17];
    int n = 0;
    do {
      buffer[n++] = digits[value & 15];
      value >>= 4;
    } while (value && n < 16);
    while (n < minDigits && n < 16) buffer[n++] = '0';
    while (n > 0 && length < sizeof data) data[length++] = buffer[--n];
  }
  void Dec(long long value, int minDigits = 1) {
    char buffer[24];
    int n = 0;
    const bool negative = value < 0;
    // Negating in unsigned arithmetic keeps the smallest long long defined, whose positive
    // counterpart does not fit in a long long.
    unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(value) : value;
    do {
      buffer[n++] = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude);
    while (n < minDigits) buffer[n++] = '0';
    if (negative) Add("-");
    while (n > 0 && length < sizeof data) data[length++] = buffer[--n];
  }
};

#if defined(__x86_64__)
constexpr const char* kRegisterNames[] = {"RAX", "RBX", "RCX", "RDX", "RSI", "RDI", "RBP",
                                          "RSP", "RIP", "EFL", "CS",  "GS",  "FS"};
constexpr int kRegisterCount = 13;

// Fills out in the order of kRegisterNames, so both must change together. out needs room for
// kRegisterCount values; the callers pass 16.
int ReadRegisters(const void* context, std::uintptr_t* out) {
  const auto* uc = static_cast<const ucontext_t*>(context);
  const greg_t* g = uc->uc_mcontext.gregs;
  const int order[] = {REG_RAX, REG_RBX, REG_RCX, REG_RDX, REG_RSI, REG_RDI, REG_RBP, REG_RSP, REG_RIP, REG_EFL};
  for (int i = 0; i < 10; ++i) out[i] = static_cast<std::uintptr_t>(g[order[i]]);
  // One saved slot packs the segment registers, 16 bits each: CS lowest, then GS, then FS. A slot
  // of 0x33 therefore gives CS 0033 and zero for the other two.
  const auto segments = static_cast<std::uint64_t>(g[REG_CSGSFS]);
  out[10] = segments & 0xFFFF;
  out[11] = (segments >> 16) & 0xFFFF;
  out[12] = (segments >> 32) & 0xFFFF;
  return kRegisterCount;
}

std::uintptr_t InstructionAddress(const void* context) {
  return static_cast<std::uintptr_t>(static_cast<const ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
}
#else
constexpr const char* kRegisterNames[] = {""};
constexpr int kRegisterCount = 0;
int ReadRegisters(const void*, std::uintptr_t*) { return 0; }
std::uintptr_t InstructionAddress(const void*) { return 0; }
#endif

void AddRegisterLines(SafeText& text, const std::uintptr_t* registers, int count) {
  // A list of another length cannot be paired with the names, so nothing is written. This also
  // covers a context without registers and platforms where the name list is empty.
  if (count != kRegisterCount || count == 0) return;
  // Three lines: six general registers, then the frame, stack and
  // instruction pointers with the flags, then the segment registers.
  const int lineEnds[] = {6, 10, kRegisterCount};
  int index = 0;
  for (int line = 0; line < 3; ++line) {
    if (line > 0) text.Add("\r\n");
    text.Add("Registers: ");
    const bool segments = line == 2;
    for (bool first = true; index < lineEnds[line]; ++index, first = false) {
      if (!first) text.Add(", ");
      text.Add(kRegisterNames[index]);
      text.Add(" ");
      text.Hex(registers[index], segments ? 4 : 2 * static_cast<int>(sizeof(std::uintptr_t)), false);
    }
  }
}

// --- the fatal-signal handler ---------------------------------------------

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGABRT};

// Everything the handler needs that it must not compute itself, since formatting strings, walking
// the modules or asking for the time zone is not allowed inside a signal handler.
struct FatalState {
  int dataFolderFd = -1;
  char head[2048] = {};  // "********************" / "LogID: " / "Version: ...   Date: "
  char bases[256] = {};  // the OndoBase and OndoLibBase lines
  long utcOffsetSeconds = 0;
  ModuleRange program, library;
};
FatalState g_fatal;
std::atomic<bool> g_inFatalHandler{false};

void CopyText(char* target, std::size_t size, const std::string& text) {
  // Text that is too long is cut so that the terminator still fits; the handler reads these
  // buffers as C strings.
  const std::size_t n = std::min(size - 1, text.size());
  std::memcpy(target, text.data(), n);
  target[n] = '\0';
}

// m/dd/yyyy h:nn:ss AM/PM of a local time in seconds, without the C library.
void AddStamp(SafeText& text, long long local) {
  long long days = local / 86400;
  long long seconds = local % 86400;
  // Division rounds toward zero, so times before 1970 need a correction: -1 becomes day -1 and
  // second 86399, that is 12/31/1969 11:59:59 PM.
  if (seconds < 0) {
    seconds += 86400;
    --days;
  }
  // Civil date from a day count since 1970-01-01.
  days += 719468;
  // The year is counted from March, which puts the leap day last, and 146097 is the number of days
  // in 400 years. For local time 0, days is 719468, era 4, yearOfEra 369, dayOfYear 306 and mp 10,
  // which gives 1/01/1970 12:00:00 AM.
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const long long dayOfEra = days - era * 146097;
  const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const long long mp = (5 * dayOfYear + 2) / 153;
  const long long day = dayOfYear - (153 * mp + 2) / 5 + 1;
  const long long month = mp < 10 ? mp + 3 : mp - 9;
  const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  const long long hour = seconds / 3600;
  text.Dec(month);
  text.Add("/");
  text.Dec(day, 2);
  text.Add("/");
  text.Dec(year, 4);
  text.Add(" ");
  text.Dec(hour % 12 == 0 ? 12 : hour % 12);
  text.Add(":");
  text.Dec(seconds / 60 % 60, 2);
  text.Add(":");
  text.Dec(seconds % 60, 2);
  text.Add(hour < 12 ? " AM" : " PM");
}

const char* SignalName(int signal) {
  switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
  }
}

// Builds the whole report in a stack buffer, writes it in one go and leaves through _exit, so no
// destructors or exit handlers run in the damaged process. The exit status is 72: 10 + 999998 =
// 1000008, whose low byte is 72.
void FatalSignalHandler(int signal, siginfo_t* info, void* context) {
  // A second thread that fails meanwhile waits for the first one to end the process.
  if (g_inFatalHandler.exchange(true)) {
    for (;;) pause();
  }
  SafeText text;
  text.Add(g_fatal.head);
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  AddStamp(text, static_cast<long long>(now.tv_sec) + g_fatal.utcOffsetSeconds);
  text.Add("\r\n");
  text.Add(g_fatal.bases);
  text.Add("Fatal signal ");
  text.Dec(signal);
  text.Add(" (");
  text.Add(SignalName(signal));
  text.Add(") in thread ");
  text.Dec(static_cast<long long>(syscall(SYS_gettid)));
  text.Add(" at address ");
  text.Hex(reinterpret_cast<std::uintptr_t>(info ? info->si_addr : nullptr), 8, true);
  text.Add("\r\nException Address: ");
  text.Hex(InstructionAddress(context), 8, true);
  text.Add("\r\nStack: ");
  void* frames[64];
  const int count = backtrace(frames, 64);
  std::uintptr_t stack[kMaxExceptionStack];
  const int kept = FilterStack(frames, count, g_fatal.program, g_fatal.library, stack);
  for (int i = 0; i < kept; ++i) {
    text.Hex(stack[i], 8, true);
    text.Add(" ");
  }
  std::uintptr_t registers[16];
  const int registerCount = ReadRegisters(context, registers);
  if (registerCount > 0) {
    text.Add("\r\n\r\n");
    AddRegisterLines(text, registers, registerCount);
  }
  text.Add("\r\n");
  text.Line("Automatically generated description:");
  text.Line("Fatal signal: the program ends.");
  text.Line("---End description");
  text.Line("********************");

  if (g_fatal.dataFolderFd >= 0) {
    // If a report was already written in this run, the block is appended to it; otherwise O_TRUNC
    // removes what an earlier run left.
    const int flags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | (g_crashLogWritten.load() ? 0 : O_TRUNC);
    const int fd = openat(g_fatal.dataFolderFd, "crash.log", flags, 0600);
    if (fd >= 0) {
      std::size_t done = 0;
      // write may take fewer bytes than asked, so the loop goes on from done. An error ends it, as
      // nothing more can be done here.
      while (done < text.length) {
        const ssize_t n = write(fd, text.data + done, text.length - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
      fsync(fd);
      close(fd);
    }
  }
  // The stored exit code of a shutdown after an unexpected exception reaches
  // the system as its low byte (code + 999998).
  _exit((kUnexpectedExceptionExitCode + 999998) & 0xFF);
}

}  // namespace

void RecordExceptionContext(std::uintptr_t address, const void* registers, bool osException) {
  // The order of the two tests matters: while disarmed, the exchange is skipped and g_recording
  // stays clear. Otherwise this early return would leave it set and block later recordings.
  if (g_disarmed.load() > 0 || g_recording.exchange(true)) return;
  void* frames[64];
  const int count = backtrace(frames, 64);
  std::uintptr_t stack[kMaxExceptionStack];
  // The stack is gathered in local arrays first, so g_recordMutex is held just for the copy.
  const int kept = FilterStack(frames, count, ProgramModule(), IndexLibraryModule(), stack);
  std::uintptr_t regs[16];
  const int registerCount = osException && registers ? ReadRegisters(registers, regs) : 0;
  {
    std::lock_guard<std::mutex> guard(g_recordMutex);
    g_context.stack.assign(stack, stack + kept);
    g_context.registersKnown = registerCount > 0;
    g_context.registers.assign(regs, regs + registerCount);
    g_context.address = address;
  }
  g_recording.store(false);
}

TExceptionContext LastExceptionContext() {
  std::lock_guard<std::mutex> guard(g_recordMutex);
  return g_context;
}

TExceptionContextDisarm::TExceptionContextDisarm() {
  // The count goes up before the wait; the other way round, a new recording could start between
  // the two. A counter rather than a flag lets disarm objects overlap.
  g_disarmed.fetch_add(1);
  while (g_recording.load()) std::this_thread::yield();
}

TExceptionContextDisarm::~TExceptionContextDisarm() { g_disarmed.fetch_sub(1); }

std::uintptr_t ProgramModuleBase() { return ProgramModule().base; }

std::uintptr_t IndexLibraryModuleBase() { return IndexLibraryModule().base; }

std::string RegisterLines(const std::vector<std::uintptr_t>& registers) {
  SafeText text;
  AddRegisterLines(text, registers.data(), static_cast<int>(registers.size()));
  return std::string(text.data, text.length);
}

bool CrashLogWrittenThisRun() { return g_crashLogWritten.load(); }

void MarkCrashLogWritten() { g_crashLogWritten.store(true); }

bool InstallFatalSignalHandlers(const std::string& dataFolder, const std::string& versionText,
                                const std::string& logId) {
  const int fd = open(dataFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const int old = g_fatal.dataFolderFd;
  // The new descriptor is stored before the old one is closed, so a signal in between does not
  // find a closed one. It stays open for the handler's use.
  g_fatal.dataFolderFd = fd;
  if (old >= 0) close(old);
  CopyText(g_fatal.head, sizeof g_fatal.head,
           "********************\r\nLogID: " + logId + "\r\nVersion: " + versionText + "   Date: ");
  g_fatal.program = ProgramModule();
  g_fatal.library = IndexLibraryModule();
  char bases[256];
  // Both bases are printed 4096 above the module's lowest address, as CrashReportText does, so the
  // two kinds of report agree. 0x400000 prints as 00401000.
  std::snprintf(bases, sizeof bases, "OndoBase: %.8llx\r\nOndoLibBase: %.8llx\r\n",
                static_cast<unsigned long long>(g_fatal.program.base + 4096),
                static_cast<unsigned long long>(g_fatal.library.base + 4096));
  CopyText(g_fatal.bases, sizeof g_fatal.bases, bases);
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The handler adds this offset to the UTC clock, so its stamps keep the offset of the latest
  // install call.
  g_fatal.utcOffsetSeconds = local.tm_gmtoff;

  // backtrace loads its unwinder on first use: do that now, not in the handler.
  void* warm[4];
  backtrace(warm, 4);

  // Static because the handler uses it long after this function returns. With SA_ONSTACK it lets
  // the handler run even when the stack of the thread that called sigaltstack is exhausted.
  static char alternateStack[64 * 1024];
  stack_t stack{};
  stack.ss_sp = alternateStack;
  stack.ss_size = sizeof alternateStack;
  sigaltstack(&stack, nullptr);

  struct sigaction action {};
  action.sa_sigaction = FatalSignalHandler;
  // SA_RESETHAND puts back the default action for a signal as its handler starts, so the same
  // signal raised again is not handled here a second time.
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (int signal : kFatalSignals) {
    if (sigaction(signal, &action, nullptr) != 0) return false;
  }
  return true;
}

}  // namespace ondo

// The program's throws pass the notifier on their way to the C++ runtime.
extern "C" [[noreturn]] void __cxa_throw(void* thrown, std::type_info* type, void (*destructor)(void*)) {
  using Throw = void (*)(void*, std::type_info*, void (*)(void*));
  // RTLD_NEXT finds the definition after this one, the runtime's own; a plain call by name would
  // come back here. The static keeps the lookup to the first throw.
  static const Throw real = reinterpret_cast<Throw>(dlsym(RTLD_NEXT, "__cxa_throw"));
  // The return address lies just behind the throw in the calling code and serves as the exception
  // address. No ucontext_t exists here, so no registers are recorded.
  ondo::RecordExceptionContext(reinterpret_cast<std::uintptr_t>(__builtin_return_address(0)), nullptr, false);
  if (!real) std::abort();
  real(thrown, type, destructor);
  __builtin_unreachable();
}
