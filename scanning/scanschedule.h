#pragma once
// Scheduled scans of the sources: the scheduling settings of each source
// (scan type, incremental interval and its start, daily scan time and the
// last daily scan; section General of the settings store, with the
// administrator's overrides in group "General" + key + "IndexingOptions"),
// the request that starts a source's scan through its shared scan state,
// and the tick of a source's incremental timer. Main thread only.
//
// Sources are named by a database id and a source (client) 1 to 13; the
// helpers that take a tab use the tab's database (the desktop window's tab
// table, else the built-in mapping: tabs 0 to 6 and 11 show the All
// database, 7 to 10 their own, user tabs share their ids). Without a
// settings store the getters return the defaults and the setters do nothing.
#include <cstdint>
#include <string>

#include "core/logs/usagelog.h"
#include "core/text/dates.h"

namespace ondo {

inline constexpr std::int32_t kFilesSource = 11;
inline constexpr std::int32_t kFilesTab = 0;
inline constexpr std::int32_t kManualScanType = 0;
inline constexpr std::int32_t kIncrementalScanType = 1;
inline constexpr std::int32_t kDailyScanType = 2;

// The database a tab shows (kNoDatabaseId for a user tab that is gone).
std::int32_t TabDatabase(std::int32_t tab);

// 0 manual, 1 incremental, 2 daily; -1 stored means 1, but 0 for sources
// 12 and 13. SetIncrementalScanType flushes the settings file.
std::int32_t GetIncrementalScanType(std::int32_t databaseId, std::int32_t source);
void SetIncrementalScanType(std::int32_t databaseId, std::int32_t type, std::int32_t source);
// Milliseconds; none or 0 stored gives the tab's default. Flushes.
std::int32_t GetIncrementalInterval(std::int32_t tab, std::int32_t source);
void SetIncrementalInterval(std::int32_t tab, std::int32_t milliseconds, std::int32_t source);
// Start of the current interval (0: none). Flushes.
TDateTime GetIncrementalIntervalStart(std::int32_t tab, std::int32_t source);
void SetIncrementalIntervalStart(std::int32_t tab, std::int32_t source, TDateTime time);
// The fraction of the day (02:00 for the files tab, 00:00 for the others
// when none is stored); the setter keeps only the fraction (no flush).
double GetDailyScanTime(std::int32_t tab, std::int32_t source);
void SetDailyScanTime(std::int32_t tab, std::int32_t source, double time);
// When the last daily scan was started (0: never); the setter stores `now`
// (no flush).
TDateTime GetLastDailyScan(std::int32_t tab, std::int32_t source);
void SetLastDailyScan(std::int32_t tab, std::int32_t source, TDateTime now);
// "General" + key + "IndexingOptions".
std::string IndexingOptionsGroupName(std::int32_t databaseId, std::int32_t source);
// Whether the administrator fixed the group; false without a settings store.
bool IndexingOptionsLocked(std::int32_t databaseId, std::int32_t source);

// 30 minutes for the files tab, 15 for the e-mail (2) and IM (11) tabs, 60
// for the others.
std::int32_t DefaultIncrementalInterval(std::int32_t tab);
// The stored interval of the source (ms), the tab's default when none is.
std::int32_t IncrementalIntervalMs(std::int32_t tab, std::int32_t databaseId, std::int32_t source);

// Requests a run of the source's scanner unless it is scanning or paused;
// true when it was requested. Nothing when the source has no scan state.
bool StartSourceScan(std::int32_t databaseId, std::int32_t source);
// The incremental timer fired: a scan of the source when its scan type is
// incremental; true when one was requested.
bool IncrementalScanTimerTick(std::int32_t databaseId, std::int32_t source);

}  // namespace ondo
