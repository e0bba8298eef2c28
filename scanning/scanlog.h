#pragma once
// Scan logs: one plain-text log per kind of source in the data folder
// ("emailscan.log", "filescan.log", ... and, for records an external scanner
// hands in, one named after that scanner's source), and the facade through
// which every scanner writes its log lines, usage-log lines and the
// exceptions the program survives.
//
// A line is the local time as m/dd/yyyy h:nn:ss:zzz AM/PM, " (", the writing
// thread's id, ") - ", the text, CR LF. A log above 1048576 bytes is deleted
// before the next line (it starts again, no older copy is kept). Every write
// of every kind, and every read of "db.ini", happens under one lock; a line
// that cannot be written is lost silently: logging never raises.
//
// The kind names the file. Kind names that come from outside are reduced to
// letters, digits, blanks, "_" and "-" (every other byte becomes "_"), so a
// log always lands in the given folder.
//
// Detail levels: the six personal-information kinds "Email", "Contact",
// "Calendar", "Notes", "Journal" and "Tasks" have a level each (1 at start,
// read from "db.ini" [General] <Kind>LogDetail); a line offered at level L is
// written when the kind's level is at least L.
#include <exception>
#include <string>

namespace ondo {

// The file-name part of a kind: the kind with unsafe bytes replaced.
std::string SafeScanLogKind(const std::string& kind);
// Folder + kind + "scan.log".
std::string ScanLogPath(const std::string& folder, const std::string& kind);

// One line as every scan log writes it: stamp, thread id, text, CR LF.
std::string StampedScanLogLine(const std::string& text);

// Appends one stamped line to the kind's log in `folder`.
void WriteScanLog(const std::string& folder, const std::string& kind, const std::string& text);

// Reads the level of `kind` from folder/"db.ini" (default 1) and keeps it
// when the kind is exactly one of the six level names (case-sensitive).
void LoadScanLogDetail(const std::string& folder, const std::string& kind);
// The same from the data folder.
void ReadScanLogDetail(const std::string& kind);
// The level of one of the six kinds (1 for any other name).
int ScanLogDetail(const std::string& kind);
// All six back to 1 (a fresh start, tests).
void ResetScanLogDetails();

// The facade: every call writes to the data folder.
void LogEmailScan(const std::string& text, int level = 1);
void LogContactScan(const std::string& text, int level = 1);
void LogCalendarScan(const std::string& text, int level = 1);
void LogNoteScan(const std::string& text, int level = 1);
void LogJournalScan(const std::string& text, int level = 1);
void LogTaskScan(const std::string& text, int level = 1);
// Each of email, contact, calendar, journal, note, otask, by its own level.
void LogAllPimScans(const std::string& text, int level = 1);
void LogFileScan(const std::string& text);
void LogIMScan(const std::string& text);
// The log of an external scanner's source (or any other kind).
void LogScanKind(const std::string& kind, const std::string& text);

// "usage.log" with its header and scan counts allowed, not forced.
void LogUsage(const std::string& text);
// The usage-log writer's stamped form with header and scan counts allowed.
void LogStampedLine(const std::string& text, bool force, const std::string& fileName);
// Hands a number of removed items to the usage log's large-removal line.
void LogRemovalCount(int count, bool later);
// Reports a handled exception to the crash reporter; the program goes on.
// Contexts end in "(NON CRASH)" by convention.
void ReportNonCrashException(const std::string& context, const std::exception& error);

}  // namespace ondo
