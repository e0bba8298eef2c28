#pragma once
// Scheduled scans of the sources: the default incremental interval of a tab,
// the request that starts a source's scan through its shared scan state,
// and the tick of a source's incremental timer. Main thread only.
#include <cstdint>

#include "core/logs/usagelog.h"

namespace ondo {

inline constexpr std::int32_t kFilesSource = 11;
inline constexpr std::int32_t kFilesTab = 0;
inline constexpr std::int32_t kIncrementalScanType = 1;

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

// Until the file source has completed its first full scan, each start of
// the program starts (or resumes) its scan on the scanner thread, so that a
// fresh profile gets its files indexed without being asked; after that, each
// start opens the index (a damaged one is rebuilt at once) and starts the
// directory monitors (TFileScanner::StartWithProgram).
void StartFileScanUntilIndexed();

}  // namespace ondo
