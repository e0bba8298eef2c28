#pragma once
// The incremental scan of a user tab's rows: the tab's scanner
// (TGenericScanner / TTabDataScanner) asks the user-interface thread to open
// the tab's data source (a growing tab-separated file, or a data source over
// TCP), reads rows in slices of at most kScanSliceMs on the scanner thread,
// inserts, updates and deletes index items by the tab's unique field, and
// keeps the read position in the settings section "Tab" + id + "Scan"
// (`byte`, `lastGoodByte`, `lastId`, and the data file's stamp `day`, `mon`,
// `year`, `hour`, `min`), so the next scan goes on after the last row taken.
//
// Threads: the scanner runs on the scanner thread; everything that touches
// the settings or the timers runs on the user-interface thread, reached by
// messages to the desktop main window that carry the tab id (each handler
// looks the tab up again; a tab removed meanwhile is skipped). Lock order:
// tab table, then tab data, then the database.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/winbus.h"
#include "scanning/scanner.h"
#include "store/tabs/tabdata.h"

namespace ondo {

struct TTabInfo;

// Messages to the desktop main window. WM_TABDATA_OPEN: wParam the tab id,
// open its data source. WM_TABDATA_SAVE_POSITION: a TTabDataIniValues
// payload, store it. WM_TABDATA_CONTINUE: lParam the tab id, a socket tab
// caught up: switch its scan timer on again.
inline constexpr std::uint32_t WM_TABDATA_OPEN = 1530;
inline constexpr std::uint32_t WM_TABDATA_SAVE_POSITION = 1531;
inline constexpr std::uint32_t WM_TABDATA_CONTINUE = 1538;

// The kind of a tab's scan log (scanning/scanlog.h: "Tab" + id, the file
// "Tab<id>scan.log"), written whatever the usage log's setting: its data
// source's diagnostics (a bad port, a source that cannot be opened, a data
// file shorter than its position; of a TCP source a dropped connection, an
// over-long line, an unknown verb).
std::string TabScanLogKind(int32_t tabId);

inline constexpr std::uint32_t kScanSliceMs = 55;
// A scan timer fires after this until an interval is set; an open socket
// tab's after kSocketTimerIntervalMs.
inline constexpr int kDefaultScanTimerMs = 1000;
inline constexpr int kSocketTimerIntervalMs = 60000;
inline constexpr const char* kConnectingStatus = "Connecting; next attempt in ";

// Positions to store for a tab (the payload of WM_TABDATA_SAVE_POSITION).
struct TTabDataIniValues : platform::MessagePayload {
  int32_t TabId = 0;
  int64_t Position = 0;
  bool LastGood = false;
  int32_t LastId = 0;
};

// What the build bookkeeping and the scan scheduling answer; the defaults
// record nothing, need no rescan and store nothing. Set before use.
struct TTabScanHooks {
  std::function<void(int32_t tabId)> markScannedAtVersion;
  std::function<bool(int32_t tabId)> rescanNeededForVersion;
  std::function<void(int32_t databaseId, int32_t client, int32_t type)> setIncrementalScanType;
};
void SetTabScanHooks(TTabScanHooks hooks);

class TGenericScanner : public TScannerBase {
 public:
  // Scanner thread. Names "Source" + n, "Client" + n and n as text.
  TGenericScanner(int32_t databaseId, int32_t client);
  // A tab that is gone completes the scan quietly.
  void OnScanStart() override;
  void OnScanIdle(bool& idle) override;
  void OnScanStop() override;
};

class TTabDataScanner : public TGenericScanner {
 public:
  // Disabled at once when asked.
  TTabDataScanner(int32_t databaseId, bool disable, int32_t client);
};

// The settings section of a tab's scan positions, and one of its integers
// (0 when missing or not a number). User-interface thread.
std::string TabScanSection(int32_t tabId);
int64_t ReadScanPosition(int32_t tabId, const char* key);

// Asks the user-interface thread to open the tab's source; true when it was
// asked (the tab exists, its data file exists or it is socket-fed, and a
// socket tab is not on a dial-up connection).
bool RequestOpenSource(TTabData& data);
// User-interface thread: when an open is requested (RequestOpenSource, and
// no CloseDataSource since), opens the source at the stored position (from
// 0 after an erase with no source open; a file shorter than the stored
// position is a new file: the tab is reset and read from 0), stamps the file
// and switches the scan timer off. A source that is at its end at once or
// cannot be made is dropped. Without a request it does nothing.
void OpenDataSource(TTabData& data, const TTabInfo& tab);
// Scanner thread: one slice of rows; true when the source is caught up.
bool ScanStep(TTabData& data, TScannerBase& scanner, bool& idle);
// Under the lock: a requested open is called off; with an open source, its
// positions are posted (not a complete pass), the source freed and the row
// values emptied.
void CloseDataSource(TTabData& data);
// Posts the positions of the open source (fromSource) or the saved ones as a
// complete pass; without a source the data file's size and last id 0.
void PostScanPositions(TTabData& data, bool fromSource);
// User-interface thread: writes `byte`, `lastGoodByte` (when last good) and
// `lastId`; nothing for a tab that is gone.
void StoreScanPositions(const TTabDataIniValues& values);
// User-interface thread: the data file's local last-write time as `day`,
// `mon`, `year`, `hour`, `min`, and the build the tab was scanned with.
void StoreFileStamp(TTabData& data);
// Whether the tab's data file changed since its stamp (or a new build needs
// a rescan); false for a missing or server-search tab or a missing file.
bool TabFileChanged(int32_t tabId);
// User-interface thread (asserted): scan timer 1 of the tab on or off.
void EnableTabScanTimer(int32_t tabId, bool on);
// Scanner thread (asserted): the tab's index erased ("Reset," + id), zero
// positions stored and kept, the scanner's progress reset.
void ResetTabData(TTabData& data);
// Scanner thread: ResetTabData when the tab exists; with restart, its scan
// begins again afterwards (a pass under way is stopped first).
void ResetTabDataById(int32_t tabId, bool restart = false);
// Queues ResetTabDataById to the scanner thread.
void QueueResetTabData(int32_t tabId, bool restart = false);
// Scanner thread: the tab's own scanner (made for a user tab) is destroyed.
void DestroyTabDataScanner(int32_t databaseId);

// Row operations (scanner thread, under the tab data's lock). AddRow and
// UpdateRow: 0 taken, else not taken (the index takes no updates now).
int32_t AddRow(TTabData& data);
int32_t FindItemByUnique(TTabData& data, int32_t uniqueField);
void DeleteByUnique(TTabData& data, int32_t uniqueField, int32_t replacement = -1);
int32_t UpdateRow(TTabData& data, int32_t uniqueField);

// Installs the tab data store in the running program: every tab data made
// gets its timers and scanner, and the main window handles
// WM_TABDATA_OPEN, WM_TABDATA_SAVE_POSITION and WM_TABDATA_CONTINUE.
void InstallTabDataStore();

}  // namespace ondo
