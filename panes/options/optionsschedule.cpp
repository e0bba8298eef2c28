#include "panes/options/optionsschedule.h"

#include <cmath>
#include <exception>

#include "core/text/dates.h"
#include "scanning/conduitsettings.h"
#include "scanning/scanschedule.h"
#include "scanning/varconduit.h"

namespace ondo {

namespace {

TScanSchedulingLinks& Links() {
  static TScanSchedulingLinks links;
  return links;
}

std::optional<TCurScanState> ScanStateOf(TScannerVarConduitWrapper& view, int databaseId, int source) {
  if (view.ScanOrderIndexOf(databaseId, source) >= view.ScanOrderCount()) return std::nullopt;
  try {
    return view.GetCurScanState(databaseId, source);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

void ReadRow(TNodeSettings& row, TScannerVarConduitWrapper& view, int databaseId) {
  row.scanType = StoredScanType(databaseId, row.source);
  row.interval = StoredIntervalMinutes(row.tabKind, row.source);
  row.dailyTime = StoredDailyTime(row.tabKind, row.source);
  if (auto state = ScanStateOf(view, databaseId, row.source)) {
    row.postponeMode = state->PostponeEnabled;
    row.postponeMinutes = state->PostponeValue;
    row.hidden = state->Disabled != 0;
  }
}

}  // namespace

void SetScanSchedulingLinks(const TScanSchedulingLinks& links) { Links() = links; }
const TScanSchedulingLinks& ScanSchedulingLinks() { return Links(); }

int StoredScanType(int databaseId, int source) {
  if (Links().getScanType) return Links().getScanType(databaseId, source);
  return ReadIncrementalScanType(databaseId, source);
}

int StoredIntervalMinutes(int tabKind, int source) {
  const int ms = Links().getIntervalMs ? Links().getIntervalMs(tabKind, source)
                                       : IncrementalIntervalMs(tabKind, kOptionsAllDatabase, source);
  return ms / 60000;
}

double StoredDailyTime(int tabKind, int source) {
  return Links().getDailyTime ? Links().getDailyTime(tabKind, source) : 0.0;
}

std::optional<QDateTime> StoredIntervalStart(int tabKind, int source) {
  return Links().getIntervalStart ? Links().getIntervalStart(tabKind, source) : std::nullopt;
}

void InitSourceRows(std::array<TNodeSettings, kOptionRowCount>& rows) {
  auto view = GetScannerVarConduit(true);
  for (auto& row : rows) {
    row.changed = false;
    row.markStates.clear();
    if (!row.HasSource()) continue;
    ReadRow(row, *view, kOptionsAllDatabase);
    row.locked = Links().indexingOptionsLocked && Links().indexingOptionsLocked(kOptionsAllDatabase, row.source);
    if (row.source == 1) row.ignorePublic = view->GetIgnoreEmailPublic();
    if (row.source == 6) row.ignorePublic = view->GetIgnoreContactsPublic();
    if (row.source == kFilesSource) row.realTime = view->GetRealTimeFileScan();
  }
}

void RereadSourceRow(TNodeSettings& row, int databaseId) {
  if (row.changed || !row.HasSource()) return;
  auto view = GetScannerVarConduit(true);
  const bool hidden = row.hidden;
  ReadRow(row, *view, databaseId);
  row.hidden = hidden;
}

void SetPostponeMode(std::array<TNodeSettings, kOptionRowCount>& rows, int mode) {
  for (auto& row : rows) {
    if (!row.HasSource() || row.locked) continue;
    row.postponeMode = mode;
    row.changed = true;
  }
}

bool SetPostponeMinutes(std::array<TNodeSettings, kOptionRowCount>& rows, int minutes) {
  if (minutes == rows[kRowFiles].postponeMinutes) return false;
  for (auto& row : rows) {
    if (!row.HasSource() || row.locked) continue;
    row.postponeMode = 1;
    row.postponeMinutes = minutes;
    row.changed = true;
  }
  return true;
}

void ApplySourceRows(const std::array<TNodeSettings, kOptionRowCount>& rows) {
  const auto& links = Links();
  auto view = GetScannerVarConduit(true);
  for (const auto& row : rows) {
    if (!row.HasSource() || row.locked || !row.changed) continue;
    if (links.setScanType) links.setScanType(kOptionsAllDatabase, row.scanType, row.source);
    if (StoredIntervalMinutes(row.tabKind, row.source) != row.interval) {
      if (links.setIntervalMs) links.setIntervalMs(row.tabKind, row.interval * 60000, row.source);
      if (links.enableIncrementalScanTimer) links.enableIncrementalScanTimer(true, row.tabKind, row.source);
    }
    if (links.setDailyTime) links.setDailyTime(row.tabKind, row.source, row.dailyTime);
    if (auto state = ScanStateOf(*view, kOptionsAllDatabase, row.source)) {
      state->SetPostponeEnabled(static_cast<std::uint8_t>(row.postponeMode));
      state->SetPostponeValue(row.postponeMinutes);
      view->WriteCurScanState(*state);
    }
    if (row.source == 1) view->SetIgnoreEmailPublic(row.ignorePublic);
    if (row.source == 6) view->SetIgnoreContactsPublic(row.ignorePublic);
    if (row.source == kFilesSource) view->SetRealTimeFileScan(row.realTime);
  }
}

QDateTime StoredTimeToQt(double value) {
  DateTimeParts parts;
  if (value == 0 || !DecodeDateTime(value, parts)) return {};
  return QDateTime(QDate(parts.year, parts.month, parts.day),
                   QTime(parts.hour, parts.minute, parts.second, parts.millisecond));
}

}  // namespace ondo
