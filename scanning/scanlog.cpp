/*
 * Writes the scan logs and forwards usage-log lines and handled exceptions to their own writers. A
 * leveled call compares its level with the one kept for its kind, then WriteScanLog stamps the
 * line and appends it to that kind's file in the data folder. One lock covers file writing and the
 * reading of "db.ini", while the levels are atomics, so a line that is filtered out costs no lock.
 * Until a level is loaded, each kind stands at 1.
 */
#include "scanning/scanlog.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>

#include "core/logs/crashreport.h"
#include "core/text/dates.h"
#include "core/settings/memini.h"
#include "core/logs/usagelog.h"
#include "platform/folders.h"
#include "scanning/scanclock.h"

namespace ondo {

namespace {

constexpr long long kMaxScanLogSize = 1048576;

// The order must match LevelKind: LevelIndex returns a position in this array, WriteAtLevel uses
// the enum, and both index g_levels.
constexpr std::array<const char*, 6> kLevelKinds = {"Email", "Contact", "Calendar", "Notes", "Journal", "Tasks"};
enum LevelKind { kEmail, kContact, kCalendar, kNotes, kJournal, kTasks };

std::array<std::atomic<int>, 6> g_levels = {1, 1, 1, 1, 1, 1};

// Built at the first call, so a line logged during another file's static initialisation finds the
// mutex ready.
std::mutex& ScanLogLock() {
  static std::mutex lock;
  return lock;
}

int LevelIndex(const std::string& kind) {
  for (std::size_t i = 0; i < kLevelKinds.size(); ++i) {
    if (kind == kLevelKinds[i]) return static_cast<int>(i);
  }
  return -1;
}

bool SafeKindByte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '_' ||
         c == '-';
}

std::string DataFolder() { return CurrentUsageLogContext().dataFolder(); }

void WriteAtLevel(LevelKind level, const char* fileKind, const std::string& text, int wanted) {
  // With a kind's level at 1, a line offered at 2 is dropped; a level of 0 also silences the lines
  // offered at the default 1.
  if (g_levels[level].load() < wanted) return;
  WriteScanLog(DataFolder(), fileKind, text);
}

}  // namespace

// Works byte by byte: "a/b.c" becomes "a_b_c", and a two-byte UTF-8 letter becomes "__". Different
// kinds can therefore end up sharing one log.
std::string SafeScanLogKind(const std::string& kind) {
  std::string out = kind;
  for (char& c : out) {
    if (!SafeKindByte(static_cast<unsigned char>(c))) c = '_';
  }
  return out;
}

std::string ScanLogPath(const std::string& folder, const std::string& kind) {
  return platform::JoinPath(folder, SafeScanLogKind(kind) + "scan.log");
}

std::string StampedScanLogLine(const std::string& text) {
  std::ostringstream line;
  line << FormatDateTime(R"(m"/"dd"/"yyyy h":"nn":"ss":"zzz AM/PM)", ScanNow()) << " (" << ::gettid() << ") - "
       << text << "\r\n";
  return line.str();
}

void WriteScanLog(const std::string& folder, const std::string& kind, const std::string& text) {
  try {
    // Taken before the line is stamped, so lines stand in the file in the order they were stamped,
    // and no other thread's write falls between the size check and the append.
    std::lock_guard<std::mutex> hold(ScanLogLock());
    const std::string path = ScanLogPath(folder, kind);
    struct stat st {};
    // A log of exactly 1048576 bytes still takes another line, so a file can end up above the
    // limit by one line. A failed stat, as for a log not yet created, skips the deletion.
    if (::stat(path.c_str(), &st) == 0 && st.st_size > kMaxScanLogSize) ::unlink(path.c_str());
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (!file) return;
    const std::string bytes = StampedScanLogLine(text);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fflush(file);
    std::fclose(file);
  } catch (...) {
    // A line that cannot be made or written is lost; logging never raises.
  }
}

void LoadScanLogDetail(const std::string& folder, const std::string& kind) {
  std::lock_guard<std::mutex> hold(ScanLogLock());
  // Starts from the default rather than the level in force: a missing file, key or usable number
  // puts the kind back to 1.
  int value = 1;
  std::ifstream in(platform::JoinPath(folder, "db.ini"), std::ios::binary);
  if (in) {
    std::stringstream text;
    text << in.rdbuf();
    TMemIniFile ini;
    ini.Parse(text.str());
    if (auto raw = ini.Value("General", kind + "LogDetail")) {
      try {
        std::size_t used = 0;
        const int parsed = std::stoi(*raw, &used);
        // stoi stops at the first character that is no digit, so the whole text must have been
        // used: "2" is accepted, while "2x" leaves 1. Text without a number, or one too large for
        // an int, throws and also leaves 1.
        if (used == raw->size()) value = parsed;
      } catch (...) {
      }
    }
  }
  // For a kind outside the six the value read is dropped, since there is no slot to keep it in.
  const int index = LevelIndex(kind);
  if (index >= 0) g_levels[index].store(value);
}

void ReadScanLogDetail(const std::string& kind) { LoadScanLogDetail(DataFolder(), kind); }

int ScanLogDetail(const std::string& kind) {
  const int index = LevelIndex(kind);
  return index < 0 ? 1 : g_levels[index].load();
}

void ResetScanLogDetails() {
  for (auto& level : g_levels) level.store(1);
}

// The level's name and the file's kind are separate: the "Tasks" level governs "otaskscan.log" and
// the "Notes" level "notescan.log".
void LogEmailScan(const std::string& text, int level) { WriteAtLevel(kEmail, "email", text, level); }
void LogContactScan(const std::string& text, int level) { WriteAtLevel(kContact, "contact", text, level); }
void LogCalendarScan(const std::string& text, int level) { WriteAtLevel(kCalendar, "calendar", text, level); }
void LogNoteScan(const std::string& text, int level) { WriteAtLevel(kNotes, "note", text, level); }
void LogJournalScan(const std::string& text, int level) { WriteAtLevel(kJournal, "journal", text, level); }
void LogTaskScan(const std::string& text, int level) { WriteAtLevel(kTasks, "otask", text, level); }

// A text offered at 2 reaches only the logs whose own level is 2 or more, so the six files need
// not hold the same lines.
void LogAllPimScans(const std::string& text, int level) {
  LogEmailScan(text, level);
  LogContactScan(text, level);
  LogCalendarScan(text, level);
  LogJournalScan(text, level);
  LogNoteScan(text, level);
  LogTaskScan(text, level);
}

// File, IM and named-kind lines pass no level check. That holds for LogScanKind even when its kind
// is "email", which lands in the same file as LogEmailScan but ignores the "Email" level.
void LogFileScan(const std::string& text) { WriteScanLog(DataFolder(), "file", text); }
void LogIMScan(const std::string& text) { WriteScanLog(DataFolder(), "im", text); }
void LogScanKind(const std::string& kind, const std::string& text) { WriteScanLog(DataFolder(), kind, text); }

// Usage-log lines go straight to the usage-log writer and take neither the scan-log lock nor a
// detail level.
void LogUsage(const std::string& text) { WriteLogLine(text, false, kUsageLogName, true, true); }

void LogStampedLine(const std::string& text, bool force, const std::string& fileName) {
  WriteStampedLogLine(text, force, fileName, true, true);
}

void LogRemovalCount(int count, bool later) { LogLargeRemoval(count, later); }

void ReportNonCrashException(const std::string& context, const std::exception& error) {
  ReportException(context, &error, false);
}

}  // namespace ondo
