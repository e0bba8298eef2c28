#include "mainwindow/window/memorywatch.h"

#include "core/logs/processmemory.h"
#include "core/logs/usagelog.h"
#include "core/processstate.h"
#include "core/singleinstance.h"
#include "store/database.h"
#include "store/dbaccesslock.h"
#include "store/indexbinding.h"
#include "store/scannerlinks.h"

namespace ondo {
namespace {

void Line(const std::string& line) {
  try {
    WriteLogLine(line);
  } catch (const std::exception&) {
  }
}

}  // namespace

bool TMemoryWatchdog::Check() {
  if (stopped_ || privateBytes_() <= kMemoryDumpThreshold) return false;
  stopped_ = true;
  queueDump_();
  return true;
}

TMemoryDumpSources ProgramMemoryDumpSources(std::uint32_t sessionStartTick) {
  TMemoryDumpSources sources;
  sources.privateBytes = ProcessPrivateBytes;
  sources.workingSet = ProcessWorkingSet;
  sources.sessionStartTick = sessionStartTick;
  sources.nowTick = MonotonicMs;
  sources.dataFolder = Identity().dataFolder;
  return sources;
}

void DumpMemoryUsage(const TMemoryDumpSources& sources) {
  Line("BEGIN MEMORY USAGE DUMP");
  Line("VMSize=" + std::to_string(static_cast<std::uint32_t>(sources.privateBytes())) +
       " MemUsage=" + std::to_string(static_cast<std::uint32_t>(sources.workingSet())));
  Line("StartTime=" + std::to_string(sources.sessionStartTick));
  Line("Now=" + std::to_string(sources.nowTick()));
  try {
    LogDirectoryDump(sources.dataFolder);
  } catch (const std::exception&) {
  }
  // Without the index library there are no databases (nor their lock).
  if (IndexCore()) {
    TDBAccessGuard guard;
    for (int32_t i = 0; i < DatabaseCount(); ++i) {
      TDatabase* db = DatabaseByIndex(i);
      if (!db) continue;
      // The index library says whether it has work left (a failed
      // question counts as idle).
      bool idle = true;
      if (bool answer = true; IndexCore()->WorkStep(&answer) == platform::S_OK && !answer) idle = false;
      const int load = idle ? 0 : 1;
      const auto step = [&idle](bool (TDatabase::*run)(bool&), TDatabase* database) {
        try {
          return (database->*run)(idle) ? 1 : 0;
        } catch (const std::exception&) {
          return 0;
        }
      };
      const int build = step(&TDatabase::BuildStep, db);
      const int merge = step(&TDatabase::MergeStep, db);
      const int flush = step(&TDatabase::FlushStep, db);
      Line("db=" + db->GetCaption() + "(" + std::to_string(db->GetId()) + ") load=" + std::to_string(load) + " build=" +
           std::to_string(build) + " merge=" + std::to_string(merge) + " flush=" + std::to_string(flush));
      if (TScannerServices* scanners = ScannerServices()) {
        for (int32_t n = 1; n <= scanners->ScannerCount(db->GetId()); ++n) {
          if (TScanner* scanner = scanners->FindScanner(db->GetId(), n))
            Line("Scanner" + std::to_string(n) + " state=" + std::to_string(scanner->State()));
        }
      }
    }
  }
  Line("END MEMORY USAGE DUMP");
}

}  // namespace ondo
