/*
 * Reads and writes the scheduling settings of a source and turns a due schedule into a scan
 * request. Getters and setters build the same key from database and source, so tabs that show one
 * database share what is stored, while defaults still depend on the tab. A scan is not run here:
 * StartSourceScan only marks the shared scan state, and the scanner has to pick the request up.
 */
#include "scanning/scanschedule.h"

#include <cmath>
#include <exception>

#include "core/settings/adminini.h"
#include "scanning/conduitsettings.h"
#include "scanning/curscanstate.h"
#include "scanning/scanclock.h"
#include "scanning/scannerstate.h"
#include "scanning/varconduit.h"
#include "store/tabs/columnsets.h"
#include "store/scannerkeys.h"
#include "store/tabs/tabtable.h"

namespace ondo {

namespace {

constexpr const char* kGeneral = "General";

std::string ScheduleKey(const char* before, std::int32_t databaseId, std::int32_t source, const char* after) {
  return before + ScannerSettingKey(databaseId, source) + after;
}

// Drops the day count and keeps the time: 45000.25 gives 0.25, which is 06:00.
double DayFraction(double time) { return time - std::floor(time); }

}  // namespace

// The tab table is asked first, and the id ranges decide only for a tab it does not hold. The user
// tab test has to come before the fallback, or a tab that is gone would be taken for one showing
// the All database.
std::int32_t TabDatabase(std::int32_t tab) {
  if (const TabInfoPtr info = LookupTabInfo(0, tab)) return info->DatabaseId;
  if (tab >= kFirstUserTabId) return kNoDatabaseId;
  if (tab >= kCalendarTabId && tab <= kTasksTabId) return tab;
  return kAllDatabaseId;
}

std::int32_t GetIncrementalScanType(std::int32_t databaseId, std::int32_t source) {
  // Sources 12 and 13 are manual here too, so without a settings store a timer tick requests
  // nothing for them.
  if (!StateIni()) return source == 12 || source == 13 ? kManualScanType : kIncrementalScanType;
  return ReadIncrementalScanType(databaseId, source);
}

void SetIncrementalScanType(std::int32_t databaseId, std::int32_t type, std::int32_t source) {
  if (StateIni()) WriteIncrementalScanType(databaseId, type, source);
}

std::int32_t GetIncrementalInterval(std::int32_t tab, std::int32_t source) {
  // The tab picks the default and its database picks the stored value, hence both are passed.
  return IncrementalIntervalMs(tab, TabDatabase(tab), source);
}

void SetIncrementalInterval(std::int32_t tab, std::int32_t milliseconds, std::int32_t source) {
  if (StateIni()) WriteIncrementalInterval(TabDatabase(tab), milliseconds, source);
}

TDateTime GetIncrementalIntervalStart(std::int32_t tab, std::int32_t source) {
  TAdminIni* ini = StateIni();
  if (!ini) return 0;
  return ToDateTime(ini->AdminReadDateTime(kGeneral, ScheduleKey("Incremental", TabDatabase(tab), source, "IntervalStart"),
                                           QDateTime(), false));
}

void SetIncrementalIntervalStart(std::int32_t tab, std::int32_t source, TDateTime time) {
  TAdminIni* ini = StateIni();
  if (!ini) return;
  ini->AdminWriteDateTime(kGeneral, ScheduleKey("Incremental", TabDatabase(tab), source, "IntervalStart"),
                          FromDateTime(time), false);
  ini->UpdateFile();
}

double GetDailyScanTime(std::int32_t tab, std::int32_t source) {
  // The default follows the tab, not the database: with nothing stored, the files tab answers 2 /
  // 24 = 0.083 (02:00) and another tab on the same database answers 0.
  const double def = tab == kFilesTab ? 2.0 / 24.0 : 0.0;
  TAdminIni* ini = StateIni();
  if (!ini) return def;
  const std::int32_t databaseId = TabDatabase(tab);
  const QDateTime value = ini->AdminReadDateTime(kGeneral, ScheduleKey("Daily", databaseId, source, "ScanTime"),
                                                 QDateTime(), true, IndexingOptionsGroupName(databaseId, source),
                                                 "DailyScanTime");
  // The date part of the stored value is ignored, and a missing or unreadable date-time arrives as
  // invalid and gives the default.
  return value.isValid() ? DayFraction(ToDateTime(value)) : def;
}

void SetDailyScanTime(std::int32_t tab, std::int32_t source, double time) {
  TAdminIni* ini = StateIni();
  if (!ini) return;
  const std::int32_t databaseId = TabDatabase(tab);
  // A time of day as a date-time: the fraction on the first day of the scale.
  ini->AdminWriteDateTime(kGeneral, ScheduleKey("Daily", databaseId, source, "ScanTime"),
                          FromDateTime(1 + DayFraction(time)), true, IndexingOptionsGroupName(databaseId, source),
                          "DailyScanTime");
}

TDateTime GetLastDailyScan(std::int32_t tab, std::int32_t source) {
  TAdminIni* ini = StateIni();
  if (!ini) return 0;
  return ToDateTime(
      ini->AdminReadDateTime(kGeneral, ScheduleKey("LastDaily", TabDatabase(tab), source, "Scan"), QDateTime(), false));
}

void SetLastDailyScan(std::int32_t tab, std::int32_t source, TDateTime now) {
  TAdminIni* ini = StateIni();
  if (!ini) return;
  ini->AdminWriteDateTime(kGeneral, ScheduleKey("LastDaily", TabDatabase(tab), source, "Scan"),
                          FromDateTime(now), false);
}

std::string IndexingOptionsGroupName(std::int32_t databaseId, std::int32_t source) {
  return kGeneral + ScannerSettingKey(databaseId, source) + "IndexingOptions";
}

bool IndexingOptionsLocked(std::int32_t databaseId, std::int32_t source) {
  TAdminIni* ini = StateIni();
  return ini && ini->AdminSectionReadOnly(kGeneral, true, IndexingOptionsGroupName(databaseId, source));
}

std::int32_t DefaultIncrementalInterval(std::int32_t tab) {
  constexpr std::int32_t kMinute = 60000;
  if (tab == kFilesTab) return 30 * kMinute;
  if (tab == 2 || tab == 11) return 15 * kMinute;
  return 60 * kMinute;
}

std::int32_t IncrementalIntervalMs(std::int32_t tab, std::int32_t databaseId, std::int32_t source) {
  const std::int32_t def = DefaultIncrementalInterval(tab);
  try {
    return ReadIncrementalInterval(databaseId, source, def);
  } catch (const std::exception&) {
    return def;  // no settings store
  }
}

bool StartSourceScan(std::int32_t databaseId, std::int32_t source) {
  try {
    IScannerVarConduit view = GetScannerVarConduit(true);
    TCurScanState state = view->GetCurScanState(databaseId, source);
    // A scan under way or paused is left untouched, so a timer can neither restart it nor resume
    // what was paused.
    if (state.ScannerState == kScanScanning || state.ScannerState == kScanPaused) return false;
    // The request is marked as not coming from the user before the state is written back; both
    // changes go out in the one write.
    state.SetInitiatedByUser(0);
    state.SetScanState(kScanRequestRun);
    view->WriteCurScanState(state);
    return true;
  } catch (const std::exception&) {
    // The caller gets the same false for a failed lookup as for a busy scanner.
    return false;  // no such scan state: nothing to start
  }
}

bool IncrementalScanTimerTick(std::int32_t databaseId, std::int32_t source) {
  std::int32_t scanType = kIncrementalScanType;  // the default without a settings store
  try {
    scanType = ReadIncrementalScanType(databaseId, source);
  } catch (const std::exception&) {
  }
  // A read that throws leaves the type at its initial incremental value, so the scan is still
  // requested.
  return scanType == kIncrementalScanType && StartSourceScan(databaseId, source);
}

}  // namespace ondo
