#pragma once
// The settings held in the scanner var conduit, read from and written to
// the settings store ("state.ini" through StateIni(), with the
// administrator's overrides), and for the two saved passwords from their
// protected credential files. Both directions run on the main thread on a
// locked view of the UI copy; the merge then brings the values to the
// scanner thread.
#include <cstdint>
#include <string>

#include "scanning/scanlinks.h"
#include "scanning/varconduit.h"

namespace ondo {

// "General" + ScannerSettingKey + "PublicFolderOptions".
std::string PublicFolderOptionsSection(std::int32_t databaseId, std::int32_t kind);
// The postpone minutes of a scanner kind when none is stored (or 0 is).
std::int32_t DefaultPostponeMinutes(std::int32_t kind);

// "General"/"Incremental" + infix + "PostponeEnabled" and "...PostponeValue",
// with the administrator section "General" + infix + "IndexingOptions".
std::int32_t ReadIncrementalPostponeEnabled(std::int32_t databaseId, std::int32_t kind);
std::int32_t ReadIncrementalPostponeValue(std::int32_t databaseId, std::int32_t kind);
// "General"/"Incremental" + infix + "ScanType": 0 manual, 1 incremental, 2
// daily; -1 (or none) stored gives 1, but 0 for kinds 12 and 13.
std::int32_t ReadIncrementalScanType(std::int32_t databaseId, std::int32_t kind);
// "General"/"Incremental" + infix + "Interval" in milliseconds; none or 0
// stored gives `def`.
std::int32_t ReadIncrementalInterval(std::int32_t databaseId, std::int32_t kind, std::int32_t def);
// Each write flushes the settings file.
void WriteIncrementalPostponeEnabled(std::int32_t databaseId, std::int32_t value, std::int32_t kind);
void WriteIncrementalPostponeValue(std::int32_t databaseId, std::int32_t value, std::int32_t kind);
void WriteIncrementalScanType(std::int32_t databaseId, std::int32_t value, std::int32_t kind);
void WriteIncrementalInterval(std::int32_t databaseId, std::int32_t milliseconds, std::int32_t kind);

// Whether a folder chosen for the Outlook e-mail (contacts) source lies under
// "Public Folders"; false without such a source.
bool IsOutlookEmailPublicFolderSelected(const TScannerVarConduitWrapper& view);
bool IsOutlookContactsPublicFolderSelected(const TScannerVarConduitWrapper& view);

void LoadConduitSettings(TScannerVarConduitWrapper& view);
void SaveConduitSettings(TScannerVarConduitWrapper& view);
// Points the conduit's settings load and save at the two above.
void LinkConduitSettings(TScanningLinks& links);

}  // namespace ondo
