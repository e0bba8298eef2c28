#pragma once
// The program's event log: an append-only per-user text file that does not
// depend on the data folder, $XDG_STATE_HOME/ondo/events.log (default
// ~/.local/state/ondo/events.log). One entry per line:
//
//   2026-12-27T16:01:40.123Z<TAB>Ondo<TAB>Error<TAB>text
//
// Line breaks and tabs inside the text are written as \n, \r, \t and "\" as
// "\\", so every entry stays one line. Each entry is also sent to syslog.
// Writing never throws; a log that cannot be written is passed over.
#include <string>

namespace ondo::platform {

enum class EventType { Error, Warning, Information };

std::string EventLogPath();

void WriteEventLog(const std::string& source, EventType type, const std::string& text);

// Convenience for the program's own notices: source "Ondo".
inline void LogEvent(EventType type, const std::string& text) { WriteEventLog("Ondo", type, text); }

}  // namespace ondo::platform
