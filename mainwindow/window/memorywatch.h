#pragma once
// The memory watchdog of the desktop main window: every 60 s it compares the
// process's private bytes with 300 MiB; the first time they are above it,
// it stops for good and queues one diagnostic dump to the scanner thread,
// which writes it into "usage.log".
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ondo {

inline constexpr std::uint64_t kMemoryDumpThreshold = 314572800;  // 300 MiB
inline constexpr int kMemoryCheckIntervalMs = 60000;

// The check itself (user-interface thread). Stopped after the dump was
// queued; later checks do nothing.
class TMemoryWatchdog {
 public:
  TMemoryWatchdog(std::function<std::uint64_t()> privateBytes, std::function<void()> queueDump)
      : privateBytes_(std::move(privateBytes)), queueDump_(std::move(queueDump)) {}
  // True when this check queued the dump.
  bool Check();
  bool Stopped() const { return stopped_; }

 private:
  std::function<std::uint64_t()> privateBytes_;
  std::function<void()> queueDump_;
  bool stopped_ = false;
};

// What the dump reads (the program's real sources by default).
struct TMemoryDumpSources {
  std::function<std::uint64_t()> privateBytes;
  std::function<std::uint64_t()> workingSet;
  std::uint32_t sessionStartTick = 0;
  std::function<std::uint32_t()> nowTick;
  std::string dataFolder;
};
// The program's sources, with the session's start tick.
TMemoryDumpSources ProgramMemoryDumpSources(std::uint32_t sessionStartTick);

// Writes the dump into "usage.log" (not forced): "BEGIN MEMORY USAGE DUMP",
// "VMSize=.. MemUsage=..", "StartTime=..", "Now=..", the data folder's
// directory dump (LogDirectoryDump), per database of the database list
// (under the UI database access lock) "db=caption(id) load=.. build=..
// merge=.. flush=..": load 1 when the index library's work step answers
// that work is left (a failed step counts as idle), then each step runs one
// slice with that idle flag; and "Scanner<n> state=<state>" per existing
// scanner, then "END MEMORY USAGE DUMP". Scanner thread.
void DumpMemoryUsage(const TMemoryDumpSources& sources);

}  // namespace ondo
