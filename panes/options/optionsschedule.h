#pragma once
// The options dialog's source rows against the scan scheduling settings and
// the shared scan states: reading them at creation, the postpone choice of
// the Indexing page, and Apply of the changed rows. Main thread only.
//
// The scheduling settings belong to the main window's scan scheduling; until
// it is built they come through TScanSchedulingLinks. A read that is not set
// falls back to the stored settings of scanning/conduitsettings.h (scan
// type, interval) or to a plain default (daily time 0, no interval start,
// not locked); a write that is not set does nothing.
#include <QDateTime>

#include <functional>
#include <optional>

#include "panes/options/optionsrows.h"

namespace ondo {

inline constexpr int kOptionsAllDatabase = 100;

struct TScanSchedulingLinks {
  std::function<int(int databaseId, int source)> getScanType;
  std::function<void(int databaseId, int type, int source)> setScanType;
  std::function<int(int tabKind, int source)> getIntervalMs;
  std::function<void(int tabKind, int milliseconds, int source)> setIntervalMs;
  std::function<double(int tabKind, int source)> getDailyTime;
  std::function<void(int tabKind, int source, double time)> setDailyTime;
  std::function<std::optional<QDateTime>(int tabKind, int source)> getIntervalStart;
  std::function<bool(int databaseId, int source)> indexingOptionsLocked;
  // Restarts the source's incremental timer.
  std::function<void(bool on, int tabKind, int source)> enableIncrementalScanTimer;
};

void SetScanSchedulingLinks(const TScanSchedulingLinks& links);
const TScanSchedulingLinks& ScanSchedulingLinks();

int StoredScanType(int databaseId, int source);
int StoredIntervalMinutes(int tabKind, int source);
double StoredDailyTime(int tabKind, int source);
std::optional<QDateTime> StoredIntervalStart(int tabKind, int source);

// Fills every row that has a source from the settings, the scan state of
// (database 100, source) on the UI conduit (postpone values, the disabled
// flag as hidden) and the conduit's ignore-public and real-time settings;
// clears the changed flags and the mark states. A source without a scan
// state keeps postpone 0 and is not hidden.
void InitSourceRows(std::array<TNodeSettings, kOptionRowCount>& rows);
// Re-reads one row unless it is changed (after a search client changed the
// scanner's settings).
void RereadSourceRow(TNodeSettings& row, int databaseId);

// The Indexing page's postpone choice: every unlocked row with a source
// takes the mode (and, when given, the minutes) and is marked changed. The
// minutes change nothing when they equal the Files row's; false then.
void SetPostponeMode(std::array<TNodeSettings, kOptionRowCount>& rows, int mode);
bool SetPostponeMinutes(std::array<TNodeSettings, kOptionRowCount>& rows, int minutes);

// Writes every row that has a source, is not locked and is changed: scan
// type, interval (and the timer restart) when it differs from the stored
// one, daily time, the postpone values into the scan state, and the
// ignore-public (sources 1, 6) and real-time (source 11) settings.
void ApplySourceRows(const std::array<TNodeSettings, kOptionRowCount>& rows);

// A stored date-time (0: none) as a local QDateTime; invalid for 0.
QDateTime StoredTimeToQt(double value);

}  // namespace ondo
